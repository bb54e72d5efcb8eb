#pragma once

#include <sql.h>

#include <cstdint>

#include "foundation/x_string.h"

//! The automation data-type numbers and names the schema listing shows for a column,
//! and the descriptions of field status values used in field error texts.
class AdoDataType {
 public:
  //! The automation data-type number of an ODBC SQL type; -1 for a type without one.
  static int32_t FromSqlType(SQLSMALLINT sqlType);
  //! The name of an automation data-type number ("Integer", "VarChar" ...); "UNKNOWN!"
  //! for any number without a name.
  static XString Name(int32_t adoType);
  //! "<status name> - <description>" of a field status; "Undefined field status." for
  //! any other value.
  static XString FieldStatusText(int32_t status);
};
