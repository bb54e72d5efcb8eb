#pragma once

#include <sql.h>

#include <cstdint>

#include "dataaccess/recordset/odbc_value.h"

//! Reads one column of the fetched row into an OdbcValue. The ODBC SQL type of the
//! column decides the value kind:
//!
//!   SQL_SMALLINT                      -> VT_I2
//!   SQL_INTEGER                       -> VT_I4
//!   SQL_BIGINT                        -> VT_I8
//!   SQL_TINYINT                       -> VT_UI1
//!   SQL_BIT                           -> VT_BOOL
//!   SQL_REAL                          -> VT_R4
//!   SQL_FLOAT, SQL_DOUBLE             -> VT_R8
//!   SQL_DECIMAL, SQL_NUMERIC          -> VT_DECIMAL (fetched as text)
//!   SQL_TYPE_DATE/TIME/TIMESTAMP      -> VT_DATE (automation date number)
//!   SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR,
//!   SQL_WLONGVARCHAR, SQL_GUID and any type not named here
//!                                     -> VT_BSTR (SQL_C_CHAR bytes, UTF-8)
//!   SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY
//!                                     -> VT_EMPTY (not fetched)
//!   a NULL (SQL_NULL_DATA) of any type -> VT_NULL
class OdbcValueReader {
 public:
  //! The value kind a column of the given ODBC SQL type is read as.
  static OdbcValue::Kind KindForSqlType(SQLSMALLINT sqlType);

  //! Reads column (1-based) of the current row of stmt with SQLGetData. Columns must
  //! be read left to right, each once. A date the driver cannot convert (SQLSTATE
  //! 22007/22008/22018) reads as VT_NULL; other failures throw OdbcException.
  static OdbcValue Read(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT sqlType);
};
