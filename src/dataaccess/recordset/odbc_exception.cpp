/*
 * Turns ODBC diagnostic records into exceptions. Check tests a return code, collects the handle's
 * records through ReadDiagnostics and throws an OdbcException. The constructor stores the
 * multi-line text from Format as the XException message, and Summary gives a single-line form for
 * the console log.
 */
#include "dataaccess/recordset/odbc_exception.h"

#include <sqlext.h>

#include <utility>

namespace {

// Each formatted piece is capped the way the original fixed 1000-character buffers
// capped it, so one runaway driver message cannot flood the log.
constexpr int32_t kPieceLimit = 1000;

// The cap applies to each piece, not the whole text, so the full message grows with the number of
// records.
XString Capped(const XString& piece) {
  XString text = piece;
  if (text.Length() > kPieceLimit) text.Truncate(kPieceLimit);
  return text;
}

}  // namespace

OdbcException::OdbcException(const XString& call, std::vector<OdbcDiagRecord> records)
    : XException(Format(call, records)), call_(call), records_(std::move(records)) {}

XString OdbcException::SqlState() const {
  return records_.empty() ? XString("HY000") : records_.front().sqlState;
}

XString OdbcException::Format(const XString& call, const std::vector<OdbcDiagRecord>& records) {
  XString text;
  for (const OdbcDiagRecord& record : records) {
    // The native error is written in hex here but in decimal in Summary.
    text += Capped(XString::Printf("Error number: %x\t%s\r\n", static_cast<unsigned>(record.nativeError),
                                   record.message.CStr()));
  }
  // HY000, ODBC's general error state, stands in when the driver gave no records.
  XString state = records.empty() ? XString("HY000") : records.front().sqlState;
  XString meaning =
      records.empty() ? XString("No diagnostic information from the driver") : records.front().message;
  text += Capped(XString::Printf("COM Error Code = %s, Code Meaning = %s\r\nSource = %s, Description = %s",
                                 state.CStr(), meaning.CStr(), call.CStr(), meaning.CStr()));
  return text;
}

XString OdbcException::Summary() const {
  if (records_.empty()) return XString("SQLSTATE HY000: no diagnostic information from the driver");
  XString text;
  for (const OdbcDiagRecord& record : records_) {
    if (!text.IsEmpty()) text += " / ";
    XString message = record.message;
    message.TrimRight(" \t\r\n");
    text += Capped(XString::Printf("SQLSTATE %s, native error %d: %s", record.sqlState.CStr(),
                                   static_cast<int>(record.nativeError), message.CStr()));
  }
  // Drivers end their messages with line breaks and some put tabs inside; either would
  // split the console's log line.
  for (char c : {'\t', '\r', '\n'}) text.ReplaceChar(c, ' ');
  return text;
}

std::vector<OdbcDiagRecord> OdbcException::ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::vector<OdbcDiagRecord> records;
  if (handle == SQL_NULL_HANDLE) return records;
  // Record numbers start at 1; the loop ends at the first failing call, including SQL_NO_DATA
  // after the last record.
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // A null buffer with size 0 returns only the message length, which sizes the buffer for the
    // second call.
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, i, state, &native, nullptr, 0, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    // Ask for the length first: driver messages have no fixed upper bound.
    std::vector<SQLCHAR> message(static_cast<size_t>(length) + 1, 0);
    rc = SQLGetDiagRec(handleType, handle, i, state, &native, message.data(),
                       static_cast<SQLSMALLINT>(message.size()), &length);
    if (!SQL_SUCCEEDED(rc)) break;
    records.push_back({XString(reinterpret_cast<const char*>(state)), static_cast<int32_t>(native),
                       XString(reinterpret_cast<const char*>(message.data()))});
  }
  return records;
}

void OdbcException::Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* call) {
  // SQL_SUCCESS_WITH_INFO counts as success, and SQL_NO_DATA, such as a fetch past the last row,
  // is not an error.
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  std::vector<OdbcDiagRecord> records = ReadDiagnostics(handleType, handle);
  // An invalid handle can hold no diagnostics, so a record is made up to keep SqlState and the
  // message meaningful.
  if (records.empty() && rc == SQL_INVALID_HANDLE) {
    records.push_back({XString("HY000"), 0, XString("Invalid handle")});
  }
  throw OdbcException(XString(call), std::move(records));
}
