#include "sqlitewrapper/database.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <cstdarg>
#include <cstring>

namespace sqlite {

DatabaseKey DatabaseKey::FromPassPhrase(const XString& passPhrase) {
  DatabaseKey key;
  if (passPhrase.IsEmpty()) return key;
  const QByteArray digest = QCryptographicHash::hash(QByteArrayView(passPhrase.CStr(), passPhrase.Length()),
                                                     QCryptographicHash::Md5);
  std::memcpy(key.bytes.data(), digest.constData(), key.bytes.size());
  key.length = static_cast<int32_t>(key.bytes.size());
  return key;
}

void Database::PrepareLibrary() {
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

Database::Database() = default;

Database::~Database() {
  try {
    Close();
  } catch (...) {
    // A destructor must not throw; Close has released the connection anyway.
  }
}

void Database::Open(const XString& path, const XString& passPhrase, int32_t flags) {
  DatabaseKey key = DatabaseKey::FromPassPhrase(passPhrase);
  Open(path, key, flags);
  key.bytes.fill(0);
}

void Database::Open(const XString& path, const DatabaseKey& key, int32_t flags) {
  if (IsOpen()) return;
  path_ = path;
  flags_ = flags;

  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.CStr(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when the open fails; it must go.
    sqlite3_close(handle);
    ThrowError(rc, nullptr, "sqlite::Database::Open", path.CStr());
  }
  handle_ = handle;
  sqlite3_extended_result_codes(handle_, 1);
  sqlite3_busy_timeout(handle_, kBusyTimeoutMs);

#ifdef ILVANE_CACHE_CODEC
  const int keyRc = sqlite3_key(handle_, key.bytes.data(), key.length);
  Check(keyRc == SQLITE_OK, keyRc, handle_, "sqlite::Database::Open", "Unable to decrypt database.");
#else
  // Without a codec the file is plain SQLite: the empty key is accepted as it is, but a
  // real key is refused rather than leaving data the caller meant to protect unencrypted.
  Check(key.length == 0, SQLITE_MISUSE, nullptr, "sqlite::Database::Open", "Unable to decrypt database.");
#endif
}

void Database::Close() {
  if (!IsOpen()) return;
  sqlite3* handle = handle_;
  const int rc = sqlite3_close(handle);
  if (rc == SQLITE_OK) {
    handle_ = nullptr;
    return;
  }
  // Statements still open keep the plain close from succeeding. Report it, but do not
  // leak the connection: close_v2 lets SQLite finish it when the last statement is gone.
  try {
    ThrowError(rc, handle, "sqlite::Database::Close", "failed");
  } catch (...) {
    sqlite3_close_v2(handle);
    handle_ = nullptr;
    throw;
  }
}

int32_t Database::Execute(const XString& sql) {
  Check(IsOpen(), -1, nullptr, "sqlite::Database::Execute", "db not open");
  char* message = nullptr;
  const int rc = sqlite3_exec(handle_, sql.CStr(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    const XString detail(message ? message : "failed");
    sqlite3_free(message);
    ThrowError(rc, handle_, "sqlite::Database::Execute", detail.CStr());
  }
  return sqlite3_changes(handle_);
}

int32_t Database::ExecuteFormatted(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  const XString sql = FormatSql(pattern, args);
  va_end(args);
  return Execute(sql);
}

XString Database::FormatSql(const char* pattern, va_list args) {
  char* text = sqlite3_vmprintf(pattern, args);
  const XString sql(text);
  sqlite3_free(text);
  return sql;
}

int32_t Database::Changes() const {
  return IsOpen() ? sqlite3_changes(handle_) : 0;
}

bool Database::InTransaction() const {
  return IsOpen() && sqlite3_get_autocommit(handle_) == 0;
}

void Database::SetBusyTimeout(int32_t milliseconds) {
  if (IsOpen()) sqlite3_busy_timeout(handle_, milliseconds);
}

}  // namespace sqlite
