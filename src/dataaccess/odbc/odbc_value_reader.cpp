/*
 * Maps each column's ODBC SQL type to a value kind and reads the value with SQLGetData in the C
 * type that kind needs: 64-bit integers, doubles, time or timestamp structures, or text. Integer,
 * real and date kinds go through FetchFixed, which reads into one fixed-size target. Decimals and
 * text go through FetchText, which gathers the value in chunks. A NULL indicator from either
 * helper becomes a VT_NULL value, and binary columns are never fetched.
 */
#include "dataaccess/odbc/odbc_value_reader.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dataaccess/recordset/odbc_exception.h"

namespace {

// These SQLSTATEs mark a date or time value the driver could not convert; Read turns them into
// NULL instead of throwing.
bool IsUnconvertibleDate(const OdbcException& e) {
  const XString state = e.SqlState();
  return state == "22007" || state == "22008" || state == "22018";
}

template <typename T>
bool FetchFixed(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, T* target) {
  // The indicator is what tells NULL apart from a real value; the value itself lands in target.
  SQLLEN indicator = 0;
  OdbcException::Check(SQLGetData(stmt, column, cType, target, sizeof(T), &indicator), SQL_HANDLE_STMT, stmt,
                       "SQLGetData");
  return indicator != SQL_NULL_DATA;
}

// Text of unknown length: keep reading while the driver reports truncation (01004),
// which it also does when it cannot tell the total (SQL_NO_TOTAL).
bool FetchText(SQLHSTMT stmt, SQLUSMALLINT column, std::string* text) {
  char buffer[4096];
  for (;;) {
    SQLLEN indicator = 0;
    // Each call continues where the previous one stopped; SQL_NO_DATA means nothing more is left,
    // so the text gathered so far is complete.
    SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) return true;
    OdbcException::Check(rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
    if (indicator == SQL_NULL_DATA) return false;
    // With a 4096-byte buffer the driver writes at most 4095 characters plus a null, so an
    // indicator of 4096 or more, or no total, means more remains.
    const bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                           (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer));
    if (!truncated) {
      // A final chunk holds exactly indicator bytes, not counting the null.
      text->append(buffer, static_cast<size_t>(indicator));
      return true;
    }
    // A full chunk holds 4095 bytes, because the last buffer byte is the terminating null.
    text->append(buffer, sizeof buffer - 1);
  }
}

}  // namespace

OdbcValue::Kind OdbcValueReader::KindForSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_SMALLINT:
      return OdbcValue::VT_I2;
    case SQL_INTEGER:
      return OdbcValue::VT_I4;
    case SQL_BIGINT:
      return OdbcValue::VT_I8;
    case SQL_TINYINT:
      return OdbcValue::VT_UI1;
    case SQL_BIT:
      return OdbcValue::VT_BOOL;
    case SQL_REAL:
      return OdbcValue::VT_R4;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return OdbcValue::VT_R8;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return OdbcValue::VT_DECIMAL;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
      return OdbcValue::VT_DATE;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      // Binary columns give an empty value and are not read at all.
      return OdbcValue::VT_EMPTY;
    default:
      // Every other type, including character and GUID columns, is read as text.
      return OdbcValue::VT_BSTR;
  }
}

OdbcValue OdbcValueReader::Read(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT sqlType) {
  const OdbcValue::Kind kind = KindForSqlType(sqlType);
  switch (kind) {
    case OdbcValue::VT_EMPTY:
      return OdbcValue();
    case OdbcValue::VT_I2:
    case OdbcValue::VT_I4:
    case OdbcValue::VT_I8:
    case OdbcValue::VT_UI1:
    case OdbcValue::VT_BOOL: {
      // All integer kinds and bit are read as a signed 64-bit value; for bit, any non-zero value
      // is true.
      SQLBIGINT value = 0;
      if (!FetchFixed(stmt, column, SQL_C_SBIGINT, &value)) return OdbcValue::Null();
      return kind == OdbcValue::VT_BOOL ? OdbcValue::Bool(value != 0) : OdbcValue::Integer(kind, value);
    }
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8: {
      SQLDOUBLE value = 0;
      if (!FetchFixed(stmt, column, SQL_C_DOUBLE, &value)) return OdbcValue::Null();
      return OdbcValue::Real(kind, value);
    }
    case OdbcValue::VT_DATE: {
      try {
        if (sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME) {
          SQL_TIME_STRUCT t{};
          if (!FetchFixed(stmt, column, SQL_C_TYPE_TIME, &t)) return OdbcValue::Null();
          // A time of day becomes a fraction of a day; for example, 12:00:00 gives 43200 / 86400 =
          // 0.5.
          return OdbcValue::Date((t.hour * 3600 + t.minute * 60 + t.second) / 86400.0);
        }
        // Date and timestamp columns are both read into a timestamp structure.
        SQL_TIMESTAMP_STRUCT ts{};
        if (!FetchFixed(stmt, column, SQL_C_TYPE_TIMESTAMP, &ts)) return OdbcValue::Null();
        // The fraction is in nanoseconds; a date-time keeps its milliseconds.
        const int millisecond = static_cast<int>(std::min<SQLUINTEGER>(ts.fraction / 1000000U, 999));
        return OdbcValue::Date(
            OdbcValue::AutomationDate(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, millisecond));
      } catch (const OdbcException& e) {
        // A date the driver cannot read is treated like an overflowing date: no value.
        if (IsUnconvertibleDate(e)) return OdbcValue::Null();
        throw;
      }
    }
    case OdbcValue::VT_DECIMAL:
    default: {
      std::string text;
      if (!FetchText(stmt, column, &text)) return OdbcValue::Null();
      // The byte count is passed explicitly rather than relying on a terminating null.
      const XString bytes(text.data(), static_cast<int32_t>(text.size()));
      return kind == OdbcValue::VT_DECIMAL ? OdbcValue::Decimal(bytes) : OdbcValue::Text(bytes);
    }
  }
}
