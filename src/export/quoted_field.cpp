#include "export/quoted_field.h"

XString QuotedField(const XString& value) {
  XString field("\"");
  for (int32_t i = 0; i < value.Length(); ++i) {
    const char c = value[i];
    if (c == '"') {
      field += "\"\"";
    } else {
      // Fields are tab-separated and lines end in CR LF, quoted or not.
      field += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
  }
  field += '"';
  return field;
}
