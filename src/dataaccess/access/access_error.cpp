/*
 * Builds one diagnostic record, with the message behind the reader's name, and throws it as
 * OdbcException for call.
 */
#include "dataaccess/access/access_error.h"

#include <vector>

#include "dataaccess/recordset/odbc_exception.h"

void AccessError::Throw(const char* call, const char* sqlState, const XString& message, int32_t native) {
  std::vector<OdbcDiagRecord> records{{XString(sqlState), native, XString("[Access file] ") + message}};
  throw OdbcException(XString(call), std::move(records));
}
