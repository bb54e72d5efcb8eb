#pragma once

#include <cstdint>
#include <optional>

#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

class LogSink;

//! Builds the connection string of a database type, from a data source and
//! credentials or from a database file and a workgroup file, and hides passwords in
//! copies that are logged.
class ConnectionStringBuilder {
 public:
  //! The string for source (a data source name, for SQL Server optionally followed by
  //! ";" and a database name) and the credentials; std::nullopt means the caller did
  //! not supply the value. dataSourceText is the layer's data source text (type 1).
  //! Logs at level 8. Throws XException (logged at level 8) for types without a form.
  static XString Build(int32_t type, const XString& source, const std::optional<XString>& user,
                       const std::optional<XString>& password, const XString& dataSourceText, LogSink& sink);

  //! The string for a database file and a workgroup file. Logs the string at levels 9
  //! and 8, both masked. Throws XException (logged at level 8) for types without a form.
  static XString BuildFromFile(int32_t type, const XFileSpec& file, const XFileSpec& securityFile,
                               const XString& user, const XString& password, LogSink& sink);

  //! Replaces, in place, the value after the first of "Password=", "PASSWORD=", "PWD=",
  //! "Pwd=" that occurs (tested in that order, case-sensitively) by one "*" per
  //! character, up to the next ";" or double quote or the end. Only that occurrence
  //! is masked; a text without any marker is unchanged.
  static void MaskPassword(XString& text);

  //! A copy of text with MaskPassword applied.
  static XString Masked(const XString& text);
};
