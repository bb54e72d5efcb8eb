/*
 * A read-only connection to an Access file that copies tables on demand into an in-memory SQLite
 * database and runs rewritten SQL there. Open parses the connection string, checks the file's
 * database password, and keeps the existing copy only while the file's identity (path, device,
 * inode, size, modification time) is unchanged. Execute rewrites the SQL into SQLite's dialect;
 * Prepare compiles it under a read-only authorizer, and on "no such table" copies that table from
 * the file and tries again. copied_ holds the upper-cased names of the tables copied so far and is
 * emptied with each new copy. Close drops the file but keeps the copy for the next Open.
 */
#include "dataaccess/access/access_connection.h"

#include <sys/stat.h>

#include <cctype>

#include "dataaccess/access/access_error.h"
#include "dataaccess/access/access_record_set.h"
#include "dataaccess/access/access_sql_functions.h"
#include "dataaccess/access/access_sql_rewriter.h"
#include "dataaccess/access/access_table_copy.h"
#include "dataaccess/query/access_file_target.h"
#include "foundation/x_exception.h"

namespace {

std::string Upper(std::string text) {
  // Goes through unsigned char so that bytes above 127 are valid input to toupper; names in
  // copied_ are compared in this upper-cased form.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// While the bridge's own SQL is compiled, only reading is allowed: no changes to the copy,
// no ATTACH (which would create files), no PRAGMA.
int OnlyReading(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

const char* StateOf(const std::string& message) {
  // For example, "no such column: X" becomes kNoSuchColumn; any other message falls back to
  // kSyntax.
  if (message.rfind("no such table", 0) == 0) return AccessError::kNoSuchTable;
  if (message.rfind("no such column", 0) == 0) return AccessError::kNoSuchColumn;
  return AccessError::kSyntax;
}

}  // namespace

AccessConnection::AccessConnection() = default;

AccessConnection::~AccessConnection() {
  // The file is released before the SQLite database is closed.
  file_.reset();
  if (db_ != nullptr) sqlite3_close(db_);
}

bool AccessConnection::Handles(const XString& connectionString) {
  return AccessFileTarget::Parse(connectionString).has_value();
}

void AccessConnection::ResetCopy() {
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
  copied_.clear();
  // sqlite3_open_v2 may hand back a handle even when it fails, so the message is read from it and
  // the handle is closed before throwing.
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const XString message(db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    AccessError::Throw("SQLDriverConnect", AccessError::kGeneral, message);
  }
  // SQL functions belong to one SQLite connection, so each new in-memory database gets them again.
  AccessSqlFunctions::Register(db_);
}

void AccessConnection::Open(const XString& connectionString) {
  Close();
  const std::optional<AccessFileTarget> target = AccessFileTarget::Parse(connectionString);
  if (!target)
    AccessError::Throw("SQLDriverConnect", AccessError::kGeneral, "Not an Access file connection string.");
  const std::string path = target->file.ToStd();
  auto file = std::make_unique<JetFile>(path);
  // A file without a database password accepts any given password; otherwise the given one must
  // match exactly.
  if (!file->DatabasePassword().empty() && file->DatabasePassword() != target->password.ToStd()) {
    AccessError::Throw("SQLDriverConnect", AccessError::kNotAuthorized, "Not a valid password.");
  }
  struct stat info {};
  FileIdentity identity;
  // When stat fails, the identity stays default-constructed.
  if (stat(path.c_str(), &info) == 0) {
    identity = {path,
                static_cast<uint64_t>(info.st_dev),
                static_cast<uint64_t>(info.st_ino),
                static_cast<uint64_t>(info.st_size),
                static_cast<int64_t>(info.st_mtim.tv_sec),
                static_cast<int64_t>(info.st_mtim.tv_nsec)};
  }
  // For example, the same path rewritten overnight has a new size or time, so a fresh copy is made
  // and no table copied from the old file is served.
  if (db_ == nullptr || !(identity == identity_)) {
    ResetCopy();
    identity_ = identity;
  }
  file_ = std::move(file);
  dbmsName_ = XString("ACCESS");
}

void AccessConnection::Close() {
  file_.reset();
  dbmsName_ = XString();
}

sqlite3_stmt* AccessConnection::Prepare(const std::string& sql) {
  for (;;) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    sqlite3_set_authorizer(db_, OnlyReading, nullptr);
    const int prepared = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    // The authorizer is removed right after compiling, so the table copy below, which writes into
    // db_, is not refused.
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    if (prepared == SQLITE_OK) {
      const std::string rest = tail != nullptr ? std::string(tail) : std::string();
      // Only one statement per call: after the first, only blanks and semicolons may follow, so
      // "SELECT 1; SELECT 2" is refused.
      if (rest.find_first_not_of(" \t\r\n;") != std::string::npos) {
        sqlite3_finalize(stmt);
        AccessError::Throw("SQLExecDirect", AccessError::kSyntax,
                           "Characters found after end of SQL statement.");
      }
      // SQLite answers no statement for text that is empty or holds only comments.
      if (stmt == nullptr)
        AccessError::Throw("SQLExecDirect", AccessError::kSyntax, "Invalid SQL statement.");
      return stmt;
    }
    const std::string message = sqlite3_errmsg(db_);
    const int code = sqlite3_extended_errcode(db_);
    // A table the file has that is not copied yet: copy it and try again.
    const std::string prefix = "no such table: ";
    if (message.rfind(prefix, 0) == 0) {
      const std::optional<std::string> table = file_->FindTable(message.substr(prefix.size()));
      // The loop ends: each table is copied once, so a second "no such table" for it falls through
      // to the throw.
      if (table && copied_.count(Upper(*table)) == 0) {
        AccessTableCopy::Copy(*file_, *table, db_);
        copied_.insert(Upper(*table));
        continue;
      }
    }
    AccessError::Throw("SQLExecDirect", StateOf(message), XString::FromStd(message), code);
  }
}

std::unique_ptr<RecordSet> AccessConnection::Execute(const XString& sql, RecordSet::Cursor cursor) {
  // Checks the file, not db_, which stays open after Close.
  if (!IsOpen()) throw XException("The connection is not open.");
  sqlite3_stmt* stmt = Prepare(AccessSqlRewriter::ToSQLite(sql.ToStd()));
  // The connection is read-only: only statements that leave the data as it is may run
  // (the authorizer of Prepare has refused the rest already; this keeps the promise).
  if (!sqlite3_stmt_readonly(stmt)) {
    sqlite3_finalize(stmt);
    AccessError::Throw("SQLExecDirect", AccessError::kGeneral, "The database is opened read-only.");
  }
  return std::make_unique<AccessRecordSet>(stmt, cursor);
}
