#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! One column value of the current record, tagged with the automation (VARIANT)
//! type the field readers translate from. The connection decides the kind from the
//! column's ODBC SQL type (see OdbcValueReader); the readers never look at ODBC types.
class OdbcValue {
 public:
  //! The value kinds, numbered as the automation VARIANT types they stand for.
  enum Kind : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
  };

  //! An empty value (VT_EMPTY).
  OdbcValue() = default;

  //! A NULL (VT_NULL).
  static OdbcValue Null();
  //! An integer of one of the integer kinds (VT_I1 ... VT_INT, VT_BOOL); the value
  //! is stored as 64 bits and narrowed by the readers as each kind demands.
  static OdbcValue Integer(Kind kind, int64_t value);
  //! A VT_R4 or VT_R8 value.
  static OdbcValue Real(Kind kind, double value);
  //! A VT_BOOL value.
  static OdbcValue Bool(bool value);
  //! A VT_DATE value: days since 30 December 1899, the fraction being the time of day.
  static OdbcValue Date(double automationDate);
  //! The automation date number of a calendar date and time of day (days since
  //! 30 December 1899; before that day the fraction still counts forward in time).
  //! millisecond (0-999) is part of the time of day.
  static double AutomationDate(int year, int month, int day, int hour, int minute, int second,
                               int millisecond = 0);
  //! A VT_BSTR value holding the UTF-8 bytes unchanged.
  static OdbcValue Text(const XString& text);
  //! A VT_DECIMAL value from its decimal text as the driver gave it ("-12.50").
  static OdbcValue Decimal(const XString& digits);
  //! A VT_CY value: the amount times 10000, as the currency type stores it.
  static OdbcValue Currency(int64_t scaledBy10000);

  //! The kind of the value.
  Kind GetKind() const { return kind_; }
  //! True for VT_NULL.
  bool IsNull() const { return kind_ == VT_NULL; }
  //! The stored integer (integer kinds, VT_BOOL as 0/1, VT_CY scaled by 10000).
  int64_t IntegerValue() const { return integer_; }
  //! The stored floating value (VT_R4, VT_R8, VT_DATE).
  double RealValue() const { return real_; }
  //! The stored text (VT_BSTR, and the decimal text of VT_DECIMAL).
  const XString& TextValue() const { return text_; }
  //! The numeric value of a VT_DECIMAL (0 when its text does not parse).
  double DecimalValue() const;

 private:
  Kind kind_ = VT_EMPTY;
  int64_t integer_ = 0;
  double real_ = 0.0;
  XString text_;
};
