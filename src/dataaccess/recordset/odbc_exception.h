#pragma once

#include <sql.h>

#include <cstdint>
#include <vector>

#include "foundation/x_exception.h"
#include "foundation/x_string.h"

//! One diagnostic record of a failed ODBC call.
struct OdbcDiagRecord {
  XString sqlState;     //!< five-character SQLSTATE, e.g. "IM002"
  int32_t nativeError;  //!< the driver's own error number
  XString message;      //!< the driver's message text
};

//! A failed ODBC call. Its message is the formatted error text (see Format), so a
//! caller that only logs what() still shows every diagnostic record.
class OdbcException : public XException {
 public:
  //! Builds the exception for the named ODBC call from its diagnostic records.
  OdbcException(const XString& call, std::vector<OdbcDiagRecord> records);

  //! The ODBC function that failed, e.g. "SQLConnect".
  const XString& Call() const { return call_; }
  //! The diagnostic records, in the order the driver manager reported them.
  const std::vector<OdbcDiagRecord>& Records() const { return records_; }
  //! The SQLSTATE of the first record, "HY000" when there is none.
  XString SqlState() const;

  //! The error text: one "Error number: <native, hex>\t<message>\r\n" line per
  //! record, then "COM Error Code = <SQLSTATE>, Code Meaning = <driver text>\r\n
  //! Source = <call>, Description = <driver text>". Each piece is cut at 1000 characters.
  static XString Format(const XString& call, const std::vector<OdbcDiagRecord>& records);

  //! The records on one line, for a log entry: "SQLSTATE <state>, native error <n>:
  //! <message>" per record, joined by " / "; "SQLSTATE HY000: no diagnostic information
  //! from the driver" without records. Tabs and line ends become spaces (a log line is
  //! one tab-separated line on the console); each record is cut at 1000 characters.
  XString Summary() const;

  //! Reads every diagnostic record of the handle (none for a null handle).
  static std::vector<OdbcDiagRecord> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

  //! The one checked-call helper: returns when rc is SQL_SUCCESS, SQL_SUCCESS_WITH_INFO
  //! or SQL_NO_DATA, otherwise throws an OdbcException with the handle's diagnostics.
  static void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* call);

 private:
  XString call_;
  std::vector<OdbcDiagRecord> records_;
};
