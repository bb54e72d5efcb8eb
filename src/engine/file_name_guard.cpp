/*
 * Checks whether text is a plain file name, and renders text with control characters shown as hex
 * escapes for display.
 */
#include "engine/file_name_guard.h"

namespace {
bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes below 0x20 and 0x7F count as control characters. Bytes of 0x80 and above do not.
  return u < 0x20 || u == 0x7F;
}
}  // namespace

bool FileNameGuard::IsPlainName(const XString& text) {
  // Empty text and any ".." anywhere are rejected. For example, "a..b" fails even though it holds
  // no separator.
  if (text.IsEmpty() || text.Find("..") != XString::npos) return false;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char c = text[i];
    // Both slash kinds, the wildcards * and ?, and control characters each make the name fail.
    if (c == '/' || c == '\\' || c == '*' || c == '?' || IsControl(c)) return false;
  }
  return true;
}

XString FileNameGuard::Printable(const XString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char c = text[i];
    if (!IsControl(c)) {
      shown += c;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    shown += "\\x";
    // Each control byte becomes \x followed by two uppercase hex digits. For example, byte 0x1B
    // gives high nibble 1 and low nibble B, so it is shown as "\x1B".
    shown += kHex[u >> 4];
    shown += kHex[u & 0x0F];
  }
  return XString::FromStd(shown);
}
