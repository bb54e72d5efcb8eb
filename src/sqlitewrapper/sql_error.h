#pragma once

#include <cstdint>

#include "foundation/x_exception.h"
#include "foundation/x_string.h"

struct sqlite3;

namespace sqlite {

//! A failed SQLite call or wrapper precondition. The message is the full ready-to-log
//! text "Sql Error: <SQLite's message> (<detail>) (<where>)"; Code() is the SQLite result
//! code with its extended bits, or the wrapper's own -1 (precondition) and 101 (nothing
//! to prepare).
class SqlError : public XException {
 public:
  //! where/sqliteMessage/detail may be null; a null text reads back as empty.
  SqlError(const XString& message, int32_t code, const char* where, const char* sqliteMessage, const char* detail);
  ~SqlError() override;
  //! The failing operation, "sqlite::Database::Open" and the like.
  const XString& Where() const { return where_; }
  //! SQLite's own message for the connection at the time of the failure (empty when none).
  const XString& SqliteMessage() const { return sqliteMessage_; }
  //! What the wrapper was doing: the path, "failed", "db not open" ...
  const XString& Detail() const { return detail_; }

 private:
  XString where_;
  XString sqliteMessage_;
  XString detail_;
};

//! SQLITE_PERM (3).
class PermError : public SqlError {
 public:
  using SqlError::SqlError;
  ~PermError() override;
};
//! SQLITE_ABORT (4).
class AbortError : public SqlError {
 public:
  using SqlError::SqlError;
  ~AbortError() override;
};
//! SQLITE_BUSY (5): the file stayed locked past the busy timeout.
class BusyError : public SqlError {
 public:
  using SqlError::SqlError;
  ~BusyError() override;
};
//! SQLITE_IOERR (10) and every extended I/O code.
class IOError : public SqlError {
 public:
  using SqlError::SqlError;
  ~IOError() override;
};
//! SQLITE_MISMATCH (20).
class DataTypeMismatchError : public SqlError {
 public:
  using SqlError::SqlError;
  ~DataTypeMismatchError() override;
};

//! Throws the SqlError class chosen by the low 8 bits of code. db (may be null) supplies
//! SQLite's current message; where and detail may be null.
[[noreturn]] void ThrowError(int32_t code, sqlite3* db, const char* where, const char* detail);

//! Does nothing when ok holds; otherwise ThrowError.
inline void Check(bool ok, int32_t code, sqlite3* db, const char* where, const char* detail) {
  if (!ok) ThrowError(code, db, where, detail);
}

}  // namespace sqlite
