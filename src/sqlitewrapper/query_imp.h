#pragma once

#include <cstdint>

#include "foundation/x_string.h"

struct sqlite3_stmt;

namespace sqlite {

class Database;

//! The state behind a Query: the statement, its SQL text and how far that text has been
//! prepared. Only Query uses it.
class QueryImp {
 public:
  //! db must outlive the query.
  explicit QueryImp(Database& db);
  //! Finalizes a held statement, swallowing a failure.
  virtual ~QueryImp();
  QueryImp(const QueryImp&) = delete;
  QueryImp& operator=(const QueryImp&) = delete;

  //! Replaces the SQL text (empty: none) and prepares its first statement. Returns whether a
  //! statement was prepared; throws when there is no connection or SQLite rejects the text.
  bool prepare(const XString& sql);
  //! Releases a held statement; throws when SQLite reports a failure.
  void finalize();

  Database& db;
  sqlite3_stmt* statement = nullptr;
  XString errorText;
  XString sql;
  int32_t tail = 0;
  //! Set once Step reported the end, so that a further Step does not restart the statement.
  bool done = false;
};

}  // namespace sqlite
