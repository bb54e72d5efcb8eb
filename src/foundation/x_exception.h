#pragma once

#include <cstdint>
#include <exception>

#include "foundation/x_string.h"

//! The one failure type of the foundation: a ready-to-log message and a code, which is
//! the operating-system error number where there is one and 0 otherwise.
class XException : public std::exception {
 public:
  //! message: the text to log; code: errno or 0.
  explicit XException(const XString& message, int32_t code = 0) : message_(message), code_(code) {}
  //! An exception whose message is printf-formatted from format, cut at 1 024 bytes.
  static XException Formatted(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
  //! The message bytes.
  const char* what() const noexcept override { return message_.CStr(); }
  //! The message.
  const XString& Message() const { return message_; }
  //! errno of the failed call, or 0.
  int32_t Code() const { return code_; }
  //! A second value kept for callers that carry one; the foundation always leaves it 0.
  int32_t Extra() const { return extra_; }

 private:
  XString message_;
  int32_t code_ = 0;
  int32_t extra_ = 0;
};
