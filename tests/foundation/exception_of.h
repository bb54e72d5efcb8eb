#pragma once

#include <functional>
#include <string>

#include "foundation/x_exception.h"

//! What run threw: the XException's message and code, or "<no exception>" and -1.
struct Thrown {
  std::string message;
  int32_t code;
};

inline Thrown ExceptionOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const XException& e) {
    return {e.Message().ToStd(), e.Code()};
  }
  return {"<no exception>", -1};
}
