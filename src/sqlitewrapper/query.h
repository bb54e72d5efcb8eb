#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/x_string.h"
#include "sqlitewrapper/query_imp.h"

namespace sqlite {

class Database;

//! One prepared statement on an open Database: stepped row by row and read by column
//! name, or bound and run again and again. Only the first statement of a text is ever
//! prepared. Failures are thrown as SqlError. A query must not outlive its database.
class Query {
 public:
  //! Prepares the first statement of sql at once when sql is not empty; a text without any
  //! statement leaves the query unprepared. Throws as Prepare does.
  explicit Query(Database& db, const XString& sql = XString());
  //! Finalizes a held statement, swallowing a failure.
  virtual ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  //! Finalizes a held statement and prepares the first statement of sql. Throws when the
  //! database is closed, SQLite rejects the text, or there is no statement in it (code 101).
  void Prepare(const XString& sql);
  //! Prepare of the text built by SQLite's printf (the empty text when that fails).
  void PrepareFormatted(const char* pattern, ...);
  //! Runs one step: true when a row is available, false when done (and on every later call
  //! until the statement is reset or finalized). Throws without a statement or on failure.
  bool Step();
  //! Releases the statement. Throws when none is held.
  void Finalize();
  //! Index of the result column whose name equals name ignoring case. Throws when none.
  int32_t FindColumn(const XString& name);
  //! The current row's value of the named column as text; std::nullopt for an SQL NULL.
  std::optional<XString> StringColumn(const XString& name);
  //! The current row's value of column index (0-based, see FindColumn) as text;
  //! std::nullopt for an SQL NULL or an index outside the result. Throws without a statement.
  std::optional<XString> StringColumnAt(int32_t index);
  //! The SQL text given to the query, empty when none.
  const XString& Sql() const { return imp_->sql; }
  //! True while a prepared statement is held.
  bool IsPrepared() const { return imp_->statement != nullptr; }

  //! Binds value as text to the 1-based parameter index (the value is copied).
  void BindText(int32_t index, const XString& value);
  //! Binds value as text without copying it: value must stay alive and unchanged until the
  //! statement has run, and be bound again before the statement runs another time. For
  //! statements run many times with values that live through the run.
  void BindTextNoCopy(int32_t index, const XString& value);
  //! Runs the bound statement to its end and makes it ready to run again, keeping the
  //! bindings. Returns the rows it changed. Throws with SQLite's message as detail.
  int32_t Execute();
  //! Rewinds the statement so that the next Step starts over; bindings are kept.
  void Reset();

 private:
  void RequireStatement(const char* where) const;

  std::unique_ptr<QueryImp> imp_;
};

}  // namespace sqlite
