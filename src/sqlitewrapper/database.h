#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>

#include "foundation/x_string.h"
#include "sqlitewrapper/sql_error.h"

struct sqlite3;

namespace sqlite {

//! The key handed to the file codec of a keyed build: 0 or 16 bytes.
struct DatabaseKey {
  int32_t length = 0;
  std::array<unsigned char, 16> bytes{};

  //! An empty pass phrase gives length 0 and zero bytes; any other gives its MD5 digest
  //! (length 16).
  static DatabaseKey FromPassPhrase(const XString& passPhrase);
};

//! One open SQLite database file. Every failure is thrown as SqlError (or a subclass)
//! carrying a ready-to-log message.
class Database {
 public:
  //! A locked file is retried this long before BusyError.
  static constexpr int32_t kBusyTimeoutMs = 30000;

  //! Sets SQLite up for the process; call it once at start, before anything opens a
  //! database (the SIS driver may use the same SQLite). Turns off SQLite's memory
  //! statistics: they put every allocation of every connection behind one global lock,
  //! and the attendance cache, filled on a thread of its own, would take turns on it with
  //! the reading of the SIS. Too late (SQLite already in use), it changes nothing.
  static void PrepareLibrary();

  //! A closed database with no path and flags 0.
  Database();
  //! Closes an open connection; a failing close is swallowed.
  virtual ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  //! Opens path with the SQLite open flags (SQLITE_OPEN_*), turns on extended result codes,
  //! sets the busy timeout and hands the key to the codec. Does nothing when already open.
  //! Throws when the file cannot be opened (the object stays closed) or the key is refused
  //! (the object stays open). The key is not kept.
  void Open(const XString& path, const DatabaseKey& key, int32_t flags);
  //! Open with the key built from passPhrase (empty: no key).
  void Open(const XString& path, const XString& passPhrase, int32_t flags);
  //! Closes an open connection; does nothing when closed. Throws when SQLite refuses; the
  //! connection is released either way (SQLite finishes it when the last statement goes).
  void Close();
  //! True while a connection is held.
  bool IsOpen() const { return handle_ != nullptr; }
  //! Runs every statement of sql, collecting no rows. Returns the rows changed by the most
  //! recent INSERT, UPDATE or DELETE on the connection. Throws when closed or on failure.
  int32_t Execute(const XString& sql);
  //! Execute of the text built by SQLite's printf (%q and %Q quote values).
  int32_t ExecuteFormatted(const char* pattern, ...);
  //! The text built by SQLite's printf from pattern and args; empty when that fails.
  static XString FormatSql(const char* pattern, va_list args);
  //! Rows changed by the most recent completed INSERT, UPDATE or DELETE; 0 when closed.
  int32_t Changes() const;
  //! True while a transaction begun on the connection is open (not yet committed or rolled
  //! back, by the caller or by SQLite after an error); false when closed.
  bool InTransaction() const;
  //! Replaces the busy timeout set by Open (milliseconds); does nothing when closed.
  void SetBusyTimeout(int32_t milliseconds);

  //! The SQLite connection, null while closed.
  sqlite3* Handle() const { return handle_; }
  //! The path given to the latest Open (empty before).
  const XString& Path() const { return path_; }
  //! The flags given to the latest Open (0 before).
  int32_t Flags() const { return flags_; }

 private:
  sqlite3* handle_ = nullptr;
  XString path_;
  int32_t flags_ = 0;
};

}  // namespace sqlite
