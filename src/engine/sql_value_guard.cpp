#include "engine/sql_value_guard.h"

bool SqlValueGuard::IsPlainNumber(const XString& value) {
  if (value.IsEmpty()) return false;
  for (int32_t i = 0; i < value.Length(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  return true;
}
