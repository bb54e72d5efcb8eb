#pragma once

#include <cstdint>

#include "dataaccess/recordset/odbc_value.h"
#include "foundation/x_date.h"
#include "foundation/x_date_time.h"
#include "foundation/x_string.h"
#include "foundation/x_time.h"

class LogSink;

//! Translates a column value into text, numbers, truth values and dates by its value
//! kind. The rules are fixed: exports depend on the exact texts (a double 3.0 is "3",
//! a text "007" reads as the integer 7, "-5" as 0). For the Oracle (ODBC) type a
//! negative whole DECIMAL is read as an integer, with a level 4 entry to sink.
class ValueTranslator {
 public:
  //! sink may be null (then the Oracle entry is not logged); type is the database type.
  ValueTranslator(int32_t type, LogSink* sink) : type_(type), sink_(sink) {}

  //! Text of the value; kinds without a text (NULL, EMPTY, CY, I1 ...) give the empty text.
  XString ToText(const OdbcValue& value) const;
  //! 32-bit integer; kinds without a number give 0.
  int32_t ToInt(const OdbcValue& value) const;
  //! Double; VT_CY is the amount (scaled value / 10000); kinds without a number give 0.
  double ToDouble(const OdbcValue& value) const;
  //! Float; as ToDouble except that VT_CY gives 0.
  float ToFloat(const OdbcValue& value) const;
  //! Truth value; kinds without one give false.
  bool ToBool(const OdbcValue& value) const;
  //! The date of a VT_DATE; any other kind gives the null date.
  XDate ToDate(const OdbcValue& value) const;
  //! The date and time of a VT_DATE; any other kind gives the null value.
  XDateTime ToDateTime(const OdbcValue& value) const;
  //! The time of a VT_DATE; any other kind gives the null time.
  XTime ToTime(const OdbcValue& value) const;

  //! Fixed-point text with 4 decimals, trailing "0"s and then a trailing "." removed.
  static XString TrimmedReal(double value);

 private:
  bool IsOracleWholeNegative(const OdbcValue& value) const;

  int32_t type_;
  LogSink* sink_;
};
