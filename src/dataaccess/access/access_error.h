#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! The failures of the Access file reader, thrown as OdbcException so that the layer
//! formats them like the failures of an ODBC driver (one diagnostic record: SQLSTATE,
//! native error number, and the message behind the reader's name).
class AccessError {
 public:
  //! SQLSTATEs the reader reports.
  static constexpr const char* kGeneral = "HY000";
  static constexpr const char* kFileNotFound = "HY024";
  static constexpr const char* kNotAuthorized = "28000";
  static constexpr const char* kSyntax = "42000";
  static constexpr const char* kNoSuchTable = "42S02";
  static constexpr const char* kNoSuchColumn = "42S22";

  //! Throws OdbcException for call with one record: sqlState, native, "[Access file] " + message.
  [[noreturn]] static void Throw(const char* call, const char* sqlState, const XString& message,
                                 int32_t native = 0);
};
