/*
 * Holds the statement behind a Query and is the one place that prepares or finalizes it; each
 * prepare begins by finalizing any statement still held.
 */
#include "sqlitewrapper/query_imp.h"

#include <sqlite3.h>

#include "sqlitewrapper/database.h"

namespace sqlite {

QueryImp::QueryImp(Database& database) : db(database) {}

QueryImp::~QueryImp() {
  if (statement) sqlite3_finalize(statement);
}

void QueryImp::finalize() {
  if (!statement) return;
  sqlite3_stmt* held = statement;
  // Cleared before sqlite3_finalize, so a throwing finalize leaves no pointer for the destructor
  // to free a second time.
  statement = nullptr;
  done = false;
  const int rc = sqlite3_finalize(held);
  Check(rc == SQLITE_OK, rc, db.Handle(), "sqlite::QueryImp::finalize", "failed");
}

bool QueryImp::prepare(const XString& text) {
  finalize();
  sql = text;
  tail = 0;
  Check(db.IsOpen(), -1, nullptr, "sqlite::QueryImp::prepare", "No database");
  if (sql.IsEmpty()) return false;
  const char* start = sql.CStr() + tail;
  const char* next = nullptr;
  const int rc = sqlite3_prepare_v2(db.Handle(), start, -1, &statement, &next);
  Check(rc == SQLITE_OK, rc, db.Handle(), "sqlite::QueryImp::prepare", "failed");
  // tail is the byte offset where the unprepared rest of sql begins; for "SELECT 1; SELECT 2" it
  // points just after the first semicolon.
  tail = static_cast<int32_t>(next - sql.CStr());
  return statement != nullptr;
}

}  // namespace sqlite
