#include "dataaccess/odbc_value.h"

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
