#pragma once

#include "foundation/x_string.h"

//! Texts from the database that become part of a file name (photo numbers, person keys).
//! Such a text must name one file inside its folder and nothing else: no folder step,
//! no way up, no wildcard that the folder search would expand.
class FileNameGuard {
 public:
  //! True when text is not empty and holds no "/", no backslash, no "..", no "*" or "?"
  //! and no control character (bytes below 0x20 and 0x7F). Other bytes, UTF-8 included,
  //! pass unchanged.
  static bool IsPlainName(const XString& text);
  //! text for a log line: every control character written as "\x" and two hex digits, so
  //! that a line break or a tab in the database cannot split or forge the line.
  static XString Printable(const XString& text);
};
