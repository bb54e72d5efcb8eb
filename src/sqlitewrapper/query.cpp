/*
 * Wraps one sqlite3_stmt held in a QueryImp. The constructor or Prepare compiles the text. Step
 * walks the rows, and StringColumn reads them by name through FindColumn. BindText and Execute run
 * one statement again and again with new values. Every public method first checks that a statement
 * is held, and every failure leaves through Check or ThrowError as an SqlError, which takes
 * SQLite's message from the owning Database's connection.
 */
#include "sqlitewrapper/query.h"

#include <sqlite3.h>

#include "sqlitewrapper/database.h"

namespace sqlite {

namespace {
// The detail text for every call made while no statement is held.
constexpr const char* kNoStatement = "No prepared statement";
}  // namespace

Query::Query(Database& db, const XString& sql) : imp_(std::make_unique<QueryImp>(db)) {
  // An empty text skips prepare, so an unprepared query can be built even before the database is
  // open; a non-empty text throws in that case.
  if (!sql.IsEmpty()) imp_->prepare(sql);
}

Query::~Query() = default;

void Query::RequireStatement(const char* where) const {
  // Code -1 with no connection: the error carries no SQLite message, only where and this detail.
  Check(imp_->statement != nullptr, -1, nullptr, where, kNoStatement);
}

void Query::Prepare(const XString& sql) {
  const bool prepared = imp_->prepare(sql);
  // A text holding only whitespace or comments prepares nothing, and code 101 (SQLITE_DONE) marks
  // that case.
  Check(prepared, SQLITE_DONE, nullptr, "sqlite::Query::Prepare", "no statement to prepare");
}

void Query::PrepareFormatted(const char* pattern, ...) {
  va_list args;
  // FormatSql consumes args, so va_end follows it and comes before Prepare.
  va_start(args, pattern);
  const XString sql = Database::FormatSql(pattern, args);
  va_end(args);
  Prepare(sql);
}

bool Query::Step() {
  RequireStatement("sqlite::Query::Step");
  // A sqlite3_step after SQLITE_DONE can start the statement over, so the done flag keeps
  // answering false until Reset, Execute or finalize clears it.
  if (imp_->done) return false;
  const int rc = sqlite3_step(imp_->statement);
  Check(rc == SQLITE_ROW || rc == SQLITE_DONE, rc, imp_->db.Handle(), "sqlite::Query::Step", "failed");
  imp_->done = rc == SQLITE_DONE;
  return rc == SQLITE_ROW;
}

void Query::Finalize() {
  RequireStatement("sqlite::Query::Finalize");
  imp_->finalize();
}

int32_t Query::FindColumn(const XString& name) {
  RequireStatement("sqlite::Query::FindColumn");
  const int count = sqlite3_column_count(imp_->statement);
  // Linear and case-insensitive: "id" finds a column named "ID", and when two columns share a name
  // the lower index wins.
  for (int i = 0; i < count; ++i) {
    const char* columnName = sqlite3_column_name(imp_->statement, i);
    if (sqlite3_stricmp(columnName ? columnName : "", name.CStr()) == 0) return i;
  }
  // The text is kept on the query; ThrowError copies it into the error as its detail, with code
  // -1.
  imp_->errorText = XString("Request for non-existent column \"") + name + "\"";
  ThrowError(-1, nullptr, "sqlite::Query::FindColumn", imp_->errorText.CStr());
}

std::optional<XString> Query::StringColumn(const XString& name) {
  return StringColumnAt(FindColumn(name));
}

std::optional<XString> Query::StringColumnAt(int32_t index) {
  RequireStatement("sqlite::Query::StringColumnAt");
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(imp_->statement, index));
  if (!text) return std::nullopt;
  // The length comes from sqlite3_column_bytes, called after the text call, so a value with
  // embedded NUL bytes keeps its full size.
  return XString(text, sqlite3_column_bytes(imp_->statement, index));
}

void Query::BindTextNoCopy(int32_t index, const XString& value) {
  RequireStatement("sqlite::Query::BindTextNoCopy");
  // SQLITE_STATIC lets SQLite read value's buffer in place, which is why value must outlive the
  // run.
  const int rc = sqlite3_bind_text(imp_->statement, index, value.CStr(), value.Length(), SQLITE_STATIC);
  Check(rc == SQLITE_OK, rc, imp_->db.Handle(), "sqlite::Query::BindTextNoCopy", "failed");
}

void Query::BindText(int32_t index, const XString& value) {
  RequireStatement("sqlite::Query::BindText");
  // SQLITE_TRANSIENT makes SQLite take its own copy before the call returns.
  const int rc = sqlite3_bind_text(imp_->statement, index, value.CStr(), value.Length(), SQLITE_TRANSIENT);
  Check(rc == SQLITE_OK, rc, imp_->db.Handle(), "sqlite::Query::BindText", "failed");
}

int32_t Query::Execute() {
  RequireStatement("sqlite::Query::Execute");
  sqlite3_stmt* statement = imp_->statement;
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    // Take the message before the reset, then rewind so that no lock outlives the failure.
    try {
      ThrowError(rc, imp_->db.Handle(), "sqlite::Query::Execute", sqlite3_errmsg(imp_->db.Handle()));
    } catch (...) {
      sqlite3_reset(statement);
      throw;
    }
  }
  // Read before the reset; it counts the last completed INSERT, UPDATE or DELETE on the
  // connection.
  const int32_t changes = sqlite3_changes(imp_->db.Handle());
  sqlite3_reset(statement);
  // Cleared so that Step can run the statement again after an Execute.
  imp_->done = false;
  return changes;
}

void Query::Reset() {
  RequireStatement("sqlite::Query::Reset");
  sqlite3_reset(imp_->statement);
  imp_->done = false;
}

}  // namespace sqlite
