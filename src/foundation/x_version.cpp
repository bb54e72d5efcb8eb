/*
 * Parse splits the text at dots into at most four numbers and packs them into packed_; Format
 * reads the parts back through the accessors and joins them with dots.
 */
#include "foundation/x_version.h"

#include <algorithm>

void XVersion::Parse(const XString& text) {
  uint32_t parts[4] = {0, 0, 0, 0};
  int index = 0;
  int32_t start = 0;
  // Using <= lets text that ends in a dot still read one more part; a fifth part and any later
  // ones are ignored.
  while (index < 4 && start <= text.Length()) {
    int32_t dot = text.Find(".", start);
    if (dot == XString::npos) dot = text.Length();
    parts[index++] = static_cast<uint32_t>(text.Mid(start, dot).ToInt());
    start = dot + 1;
  }
  packed_ = (parts[0] << 27) | (((parts[1] << 6) & 0x7FF) << 16) | ((parts[2] & 0x3F) << 16) | (parts[3] & 0xFFFF);
}

XString XVersion::Format(int parts) const {
  const int values[4] = {Major(), Minor(), Revision(), Build()};
  parts = std::clamp(parts, 1, 4);
  XString out(static_cast<int32_t>(values[0]));
  for (int i = 1; i < parts; ++i) out += "." + XString(static_cast<int32_t>(values[i]));
  return out;
}
