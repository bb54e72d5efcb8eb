/*
 * Builds the SqlError family. ThrowError copies SQLite's message, formats the log text and picks
 * the class from the result code, and SqlError keeps each piece as an owned copy.
 */
#include "sqlitewrapper/sql_error.h"

#include <sqlite3.h>

namespace sqlite {

namespace {

// Null becomes the empty text, so the getters never read a null pointer.
XString OwnedText(const char* text) { return text ? XString(text) : XString(); }

}  // namespace

SqlError::SqlError(const XString& message, int32_t code, const char* where, const char* sqliteMessage,
                   const char* detail)
    : XException(message, code), where_(OwnedText(where)), sqliteMessage_(OwnedText(sqliteMessage)),
      detail_(OwnedText(detail)) {}

SqlError::~SqlError() = default;
PermError::~PermError() = default;
AbortError::~AbortError() = default;
BusyError::~BusyError() = default;
IOError::~IOError() = default;
DataTypeMismatchError::~DataTypeMismatchError() = default;

void ThrowError(int32_t code, sqlite3* db, const char* where, const char* detail) {
  // Copy SQLite's message at once: the connection's next call overwrites it.
  const XString sqliteMessage = db ? XString(sqlite3_errmsg(db)) : XString();
  // With a null where or detail, the empty text is put in its place in the message.
  char* text = sqlite3_mprintf("Sql Error: %s (%s) (%s)", sqliteMessage.CStr(), detail ? detail : "",
                               where ? where : "");
  const XString message(text);
  sqlite3_free(text);
  // Without a connection the error's SqliteMessage stays empty.
  const char* sqliteText = db ? sqliteMessage.CStr() : nullptr;
  // Extended codes keep the primary code in the low 8 bits: SQLITE_IOERR_READ is 266, and 266 &
  // 0xff is 10, so it throws IOError while Code() still returns 266.
  switch (code & 0xff) {
    case SQLITE_PERM:
      throw PermError(message, code, where, sqliteText, detail);
    case SQLITE_ABORT:
      throw AbortError(message, code, where, sqliteText, detail);
    case SQLITE_BUSY:
      throw BusyError(message, code, where, sqliteText, detail);
    case SQLITE_IOERR:
      throw IOError(message, code, where, sqliteText, detail);
    case SQLITE_MISMATCH:
      throw DataTypeMismatchError(message, code, where, sqliteText, detail);
    default:
      throw SqlError(message, code, where, sqliteText, detail);
  }
}

}  // namespace sqlite
