#pragma once

#include <string_view>

#include "foundation/x_string.h"

//! Byte-wise ordering of 8-bit texts (unsigned bytes, shorter first on a common prefix),
//! the order every sorted look-up list of the run uses, independent of the locale.
struct ByteOrder {
  //! The bytes of text as a view; valid while text lives unchanged.
  static std::string_view View(const XString& text) {
    return std::string_view(text.CStr(), static_cast<size_t>(text.Length()));
  }
  //! True when a sorts before b.
  static bool Less(const XString& a, const XString& b) { return View(a) < View(b); }
};
