#include "engine/exp_engine.h"

// Value rules that many exports share. Each reads the current record through its bound
// column; a missing field reads as the empty text.

XString ExpEngine::RuleText(const BoundColumn& column) {
  return GetSingleLineString(column.field);
}

XString ExpEngine::RuleDate(const BoundColumn& column) {
  return GetDate(column.field).Format(kDateFormat);
}

XString ExpEngine::RuleDateTime(const BoundColumn& column) {
  return GetDateTime(column.field).Format(kDateTimeFormat);
}

XString ExpEngine::RuleZeroBlank(const BoundColumn& column) {
  return ZeroBlank(RuleText(column));
}

XString ExpEngine::RuleZipWithExtension(const BoundColumn& column) {
  const XString zip = RuleText(column);
  const XString extension = GetSingleLineString(column.partner);
  return extension.IsEmpty() ? zip : zip + "-" + extension;
}

XString ExpEngine::RulePhoneWithExtension(const BoundColumn& column) {
  return FormatPhoneWithExtension(column.field, column.partner);
}

XString ExpEngine::RuleConstant(const BoundColumn& column) {
  return column.constant;
}
