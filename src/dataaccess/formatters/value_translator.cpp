/*
 * Converts an ODBC value of some variant kind into text, integer, floating, truth and date results
 * for the field readers, with one switch per target type over the value's kind. Kinds a switch
 * does not list give the empty value. Out-of-range floating and decimal values are clamped rather
 * than cast. An Oracle ODBC decimal holding a negative whole number is reported at log level 4
 * through the optional sink.
 */
#include "dataaccess/formatters/value_translator.h"

#include <cmath>
#include <limits>

#include "dataaccess/query/database_type.h"
#include "log/log_sink.h"

namespace {

// Keeps the low 32 bits and reads them as signed: 4294967297 gives 1, and 4294967295 gives -1.
int32_t Low32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Truncates toward zero. A value outside the 32-bit range (an amount column, a
// bad decimal) is held at the nearest bound and NaN reads as 0: a plain cast of
// such a value is undefined.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

XString ValueTranslator::TrimmedReal(double value) {
  XString text(value, 4);
  text.TrimRight("0");
  text.TrimRight(".");
  return text;
}

// True only for an Oracle ODBC connection, a decimal kind, and a text of at least two characters
// that starts with '-' and has no '.', such as "-5". Each true result writes one log line.
bool ValueTranslator::IsOracleWholeNegative(const OdbcValue& value) const {
  if (type_ != DatabaseType::kOracleOdbc || value.GetKind() != OdbcValue::VT_DECIMAL) return false;
  const XString& digits = value.TextValue();
  if (digits.Length() < 2 || digits[0] != '-' || digits.Find(".") != XString::npos) return false;
  if (sink_ != nullptr) sink_->Log(4, "Possibly wrong type trying as Int", "ODBCDataAccess::TranslateInt");
  return true;
}

XString ValueTranslator::ToText(const OdbcValue& value) const {
  switch (value.GetKind()) {
    case OdbcValue::VT_I2:
    case OdbcValue::VT_I4:
    case OdbcValue::VT_INT:
    case OdbcValue::VT_UI1:
    case OdbcValue::VT_UI2:
    case OdbcValue::VT_UI4:
    case OdbcValue::VT_I8:
      return XString(value.IntegerValue());
    case OdbcValue::VT_UI8:
      // Unsigned 64-bit values are written from their low 32 bits read as signed, so 4294967295
      // prints as "-1".
      return XString(Low32(value.IntegerValue()));
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8:
      return TrimmedReal(value.RealValue());
    case OdbcValue::VT_DATE:
      return ToDateTime(value).Format("YYYY/MM/DD HH:NN:SS");
    case OdbcValue::VT_BSTR:
      return value.TextValue();
    case OdbcValue::VT_BOOL:
      return XString(value.IntegerValue() != 0 ? "True" : "False");
    case OdbcValue::VT_DECIMAL:
      // A matching Oracle decimal prints as a truncated, clamped integer; every other decimal goes
      // through TrimmedReal.
      if (IsOracleWholeNegative(value)) return XString(TruncateToInt32(value.DecimalValue()));
      return TrimmedReal(value.DecimalValue());
    default:
      return XString();
  }
}

int32_t ValueTranslator::ToInt(const OdbcValue& value) const {
  switch (value.GetKind()) {
    case OdbcValue::VT_I2:
    case OdbcValue::VT_I1:
      // Both the 8-bit and the 16-bit signed kinds take the low 16 bits, read as signed.
      return static_cast<int16_t>(value.IntegerValue());
    case OdbcValue::VT_I4:
    case OdbcValue::VT_UI4:
    case OdbcValue::VT_I8:
    case OdbcValue::VT_UI8:
    case OdbcValue::VT_INT:
      return Low32(value.IntegerValue());
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8:
      return TruncateToInt32(value.RealValue());
    case OdbcValue::VT_BSTR: {
      const XString& text = value.TextValue();
      // Only all-digit text is converted, so "-5" and "12.0" read as 0.
      return text.IsAllDigits() ? text.ToInt() : 0;
    }
    case OdbcValue::VT_BOOL:
      return value.IntegerValue() != 0 ? 1 : 0;
    case OdbcValue::VT_DECIMAL:
      // Called only for its log line; the value is truncated and clamped the same way whatever
      // this returns.
      IsOracleWholeNegative(value);
      return TruncateToInt32(value.DecimalValue());
    case OdbcValue::VT_UI1:
      return static_cast<uint8_t>(value.IntegerValue());
    case OdbcValue::VT_UI2:
      return static_cast<uint16_t>(value.IntegerValue());
    default:
      return 0;
  }
}

double ValueTranslator::ToDouble(const OdbcValue& value) const {
  switch (value.GetKind()) {
    case OdbcValue::VT_I2:
    case OdbcValue::VT_I1:
      return static_cast<int16_t>(value.IntegerValue());
    case OdbcValue::VT_I4:
    case OdbcValue::VT_INT:
      return static_cast<double>(Low32(value.IntegerValue()));
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8:
      return value.RealValue();
    case OdbcValue::VT_CY:
      // Currency is stored as the amount times 10000, so 123456 gives 12.3456.
      return static_cast<double>(value.IntegerValue()) / 10000.0;
    case OdbcValue::VT_BSTR: {
      const XString& text = value.TextValue();
      return text.IsDecimalNumber() ? text.ToDouble() : 0.0;
    }
    case OdbcValue::VT_BOOL:
      return value.IntegerValue() != 0 ? 1.0 : 0.0;
    case OdbcValue::VT_DECIMAL:
      IsOracleWholeNegative(value);
      return value.DecimalValue();
    case OdbcValue::VT_UI1:
      return static_cast<uint8_t>(value.IntegerValue());
    case OdbcValue::VT_UI2:
      return static_cast<uint16_t>(value.IntegerValue());
    default:
      return 0.0;
  }
}

float ValueTranslator::ToFloat(const OdbcValue& value) const {
  if (value.GetKind() == OdbcValue::VT_CY) return 0.0f;
  return static_cast<float>(ToDouble(value));
}

bool ValueTranslator::ToBool(const OdbcValue& value) const {
  switch (value.GetKind()) {
    case OdbcValue::VT_I2:
    case OdbcValue::VT_BOOL:
    case OdbcValue::VT_I1:
    case OdbcValue::VT_UI1:
    case OdbcValue::VT_UI2:
    case OdbcValue::VT_I4:
    case OdbcValue::VT_UI4:
    case OdbcValue::VT_INT:
    case OdbcValue::VT_I8:
    case OdbcValue::VT_UI8:
      return value.IntegerValue() != 0;
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8:
      return value.RealValue() != 0.0;
    case OdbcValue::VT_BSTR:
      // Empty text and "0" are false; any other text, "False" included, is true.
      return !value.TextValue().IsEmpty() && value.TextValue() != "0";
    case OdbcValue::VT_DECIMAL:
      return value.DecimalValue() != 0.0;
    default:
      return false;
  }
}

// Only the date kind converts, from its automation day count. Every other kind gives the null
// date, and ToDateTime and ToTime do the same.
XDate ValueTranslator::ToDate(const OdbcValue& value) const {
  return value.GetKind() == OdbcValue::VT_DATE ? XDate::FromAutomation(value.RealValue()) : XDate();
}

XDateTime ValueTranslator::ToDateTime(const OdbcValue& value) const {
  return value.GetKind() == OdbcValue::VT_DATE ? XDateTime::FromAutomation(value.RealValue()) : XDateTime();
}

XTime ValueTranslator::ToTime(const OdbcValue& value) const {
  return value.GetKind() == OdbcValue::VT_DATE ? XTime::FromAutomation(value.RealValue()) : XTime();
}
