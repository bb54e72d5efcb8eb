/*
 * Joins two texts, adding the separator only when both are non-empty.
 */
#include "dataaccess/formatters/join_non_empty.h"

XString JoinNonEmpty(const XString& a, const XString& b, const char* separator) {
  if (b.IsEmpty()) return a;
  if (a.IsEmpty()) return b;
  return a + separator + b;
}
