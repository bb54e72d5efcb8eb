/*
 * Formats an XException message into a stack buffer; vsnprintf cuts longer text at kMaxMessage
 * bytes, and a formatting error leaves it empty.
 */
#include "foundation/x_exception.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int kMaxMessage = 1024;
}

XException XException::Formatted(int32_t code, const char* format, ...) {
  char buffer[kMaxMessage + 1];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written < 0) buffer[0] = '\0';
  return XException(XString(buffer), code);
}
