/*
 * Both checks go byte by byte over ASCII ranges, and the empty text fails both.
 */
#include "engine/sql_value_guard.h"

bool SqlValueGuard::IsPlainNumber(const XString& value) {
  if (value.IsEmpty()) return false;
  for (int32_t i = 0; i < value.Length(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  return true;
}

bool SqlValueGuard::IsColumnName(const XString& value) {
  if (value.IsEmpty() || value.Length() > 64) return false;
  for (int32_t i = 0; i < value.Length(); ++i) {
    const char c = value[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    // Digits pass only after the first byte: "_a1" passes, while "1a" fails at index 0.
    if (!letter && (i == 0 || c < '0' || c > '9')) return false;
  }
  return true;
}
