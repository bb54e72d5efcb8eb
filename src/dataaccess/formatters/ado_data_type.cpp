/*
 * Maps ODBC SQL type codes to automation data-type numbers, and maps those numbers and field
 * status values to display texts. Two fixed tables are searched linearly. FromSqlType picks the
 * number with a switch, Name looks it up in the type-name table, and FieldStatusText looks a
 * status up in the status table. Each lookup falls back to a fixed text when the value has no row.
 */
#include "dataaccess/formatters/ado_data_type.h"

#include <sqlext.h>

namespace {

// One row of a lookup table: a number and the static text shown for it.
struct NamedValue {
  int32_t value;
  const char* name;
};

// Type names by automation number. The numbers are sparse: 1, 15 and 22 to 63, among others, have
// no row. Any number without a row, including the -1 from FromSqlType, makes Name return
// "UNKNOWN!".
const NamedValue kTypeNames[] = {
    {0, "Empty"},
    {2, "SmallInt"},
    {3, "Integer"},
    {4, "Single"},
    {5, "Double"},
    {6, "Currency"},
    {7, "Date"},
    {8, "BSTR"},
    {9, "Dispatch"},
    {10, "Error"},
    {11, "Boolean"},
    {12, "Variant"},
    {13, "Unknown"},
    {14, "Decimal"},
    {16, "TinyInt"},
    {17, "UnsignedTinyInt"},
    {18, "UnsignedSmallInt"},
    {19, "UnsignedInt"},
    {20, "Big Int"},
    {21, "UnsignedBigInt"},
    {64, "File Time"},
    {72, "GUID"},
    {128, "Binary"},
    {129, "Char"},
    {130, "WChar"},
    {131, "Numeric"},
    {132, "User Defined"},
    {133, "DBDate"},
    {134, "DBTime"},
    {135, "DBTimeStamp"},
    {136, "Chapter"},
    {138, "Prop Variant"},
    {139, "Var Numeric"},
    {200, "VarChar"},
    {201, "LongVarChar"},
    {202, "VarWChar"},
    {203, "LongVarWChar"},
    {204, "VarBinary"},
    {205, "LongVarBinary"},
    {8192, "Array"},
};

// Status descriptions. 1 and 14 have no row, so they give "Undefined field status." like any other
// unlisted value.
const NamedValue kFieldStatus[] = {
    {0, "adFieldOK - OK."},
    {2, "adFieldCantConvertValue - The field cannot be retrieved or stored without loss of data."},
    {3, "adFieldIsNull - A null value was returned."},
    {4, "adFieldTruncated - Variable-length data was truncated when reading from the data source."},
    {5,
     "adFieldSignMismatch - The value returned by the provider was signed but the field's type is unsigned."},
    {6, "adFieldDataOverflow - The value returned by the provider overflowed the field's data type."},
    {7, "adFieldCantCreate - The field could not be added because the provider exceeded a limitation."},
    {8, "adFieldUnavailable - The provider could not determine the value when reading from the data source."},
    {9, "adFieldPermissionDenied - The field cannot be modified because it is defined as read-only."},
    {10,
     "adFieldIntegrityViolation - The field cannot be modified because it is a calculated or derived "
     "entity."},
    {11, "adFieldSchemaViolation - The value violated the data source schema constraint for the field."},
    {12, "adFieldBadStatus - An invalid status value was sent to the provider."},
    {13, "adFieldDefault - The default value for the field was used when setting data."},
    {15, "adFieldIgnore - The field was skipped when setting data values in the source."},
    {16, "adFieldDoesNotExist - The field does not exist."},
    {17, "adFieldInvalidURL - The data source URL contains invalid characters."},
    {18, "adFieldResourceLocked - The data source is locked by another process."},
    {19, "adFieldResourceExists - An object already exists at the destination URL."},
    {20, "adFieldCannotComplete - The server could not complete the operation."},
    {21, "adFieldVolumeNotFound - The provider could not locate the storage volume."},
    {22, "adFieldOutOfSpace - The provider could not obtain enough storage space."},
    {23, "adFieldCannotDeleteSource - The provider could not delete the source during a move."},
    {24, "adFieldReadOnly - The field in the data source is defined as read-only."},
    {25,
     "adFieldResourceOutOfScope - The source or destination URL is outside the scope of the current record."},
    {26, "adFieldAlreadyExists - The field already exists."},
};

// Linear scan that returns the first row whose value matches, or null. N is deduced from the
// array, so each table is searched over exactly its own rows.
template <size_t N>
const char* Lookup(const NamedValue (&table)[N], int32_t value) {
  for (const NamedValue& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return nullptr;
}

}  // namespace

// Several SQL codes share one number. SQL_FLOAT and SQL_DOUBLE both give 5, and the older and
// newer date, time and timestamp codes give 133, 134 and 135. SQL_TINYINT maps to 17, the unsigned
// tiny-int row.
int32_t AdoDataType::FromSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_SMALLINT:
      return 2;
    case SQL_INTEGER:
      return 3;
    case SQL_REAL:
      return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return 5;
    case SQL_BIT:
      return 11;
    case SQL_DECIMAL:
      return 14;
    case SQL_TINYINT:
      return 17;
    case SQL_BIGINT:
      return 20;
    case SQL_GUID:
      return 72;
    case SQL_BINARY:
      return 128;
    case SQL_CHAR:
      return 129;
    case SQL_WCHAR:
      return 130;
    case SQL_NUMERIC:
      return 131;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return 133;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return 134;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return 135;
    case SQL_VARCHAR:
      return 200;
    case SQL_LONGVARCHAR:
      return 201;
    case SQL_WVARCHAR:
      return 202;
    case SQL_WLONGVARCHAR:
      return 203;
    case SQL_VARBINARY:
      return 204;
    case SQL_LONGVARBINARY:
      return 205;
    // Any other code gives -1, which has no row in kTypeNames.
    default:
      return -1;
  }
}

XString AdoDataType::Name(int32_t adoType) {
  const char* name = Lookup(kTypeNames, adoType);
  return XString(name != nullptr ? name : "UNKNOWN!");
}

XString AdoDataType::FieldStatusText(int32_t status) {
  const char* text = Lookup(kFieldStatus, status);
  return XString(text != nullptr ? text : "Undefined field status.");
}
