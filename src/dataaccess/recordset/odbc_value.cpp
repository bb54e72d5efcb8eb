#include "dataaccess/recordset/odbc_value.h"

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date (civil-from-days inverse).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

OdbcValue OdbcValue::Null() {
  OdbcValue v;
  v.kind_ = VT_NULL;
  return v;
}

OdbcValue OdbcValue::Integer(Kind kind, int64_t value) {
  OdbcValue v;
  v.kind_ = kind;
  v.integer_ = value;
  return v;
}

OdbcValue OdbcValue::Real(Kind kind, double value) {
  OdbcValue v;
  v.kind_ = kind;
  v.real_ = value;
  return v;
}

OdbcValue OdbcValue::Bool(bool value) {
  return Integer(VT_BOOL, value ? 1 : 0);
}

OdbcValue OdbcValue::Date(double automationDate) {
  return Real(VT_DATE, automationDate);
}

OdbcValue OdbcValue::Text(const XString& text) {
  OdbcValue v;
  v.kind_ = VT_BSTR;
  v.text_ = text;
  return v;
}

OdbcValue OdbcValue::Decimal(const XString& digits) {
  OdbcValue v;
  v.kind_ = VT_DECIMAL;
  v.text_ = digits;
  return v;
}

OdbcValue OdbcValue::Currency(int64_t scaledBy10000) {
  return Integer(VT_CY, scaledBy10000);
}

double OdbcValue::DecimalValue() const {
  // Drivers hand DECIMAL/NUMERIC over as plain text ("-12.50") with "." as the decimal
  // point whatever the user's locale; the string's conversion reads it in the C locale.
  return text_.ToDouble();
}

double OdbcValue::AutomationDate(int year, int month, int day, int hour, int minute, int second,
                                 int millisecond) {
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                       DaysFromCivil(1899, 12, 30);
  const double fraction = ((hour * 3600 + minute * 60 + second) * 1000.0 + millisecond) / 86400000.0;
  // The automation format keeps the time of day positive: -1.25 is 29 December 1899, 06:00.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}
