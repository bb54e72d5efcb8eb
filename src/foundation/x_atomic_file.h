#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! Writes a whole file so that its name only ever shows complete contents: the bytes go
//! to a temporary file beside it, which is renamed to the name once written and synced.
//! Meant for files that are never written again once present, where a half-written
//! file would stay broken.
class XAtomicFile {
 public:
  //! The suffix of the temporary file: path + kPartSuffix, in the same folder.
  static constexpr const char* kPartSuffix = ".part";

  //! Writes count bytes to path (replacing a file of that name). On any failure the
  //! temporary file is removed, path is left as it was, and XException is thrown:
  //! "Could not open file ( errno ): path", "Error writing to file: path" or
  //! "Could not rename file ( errno ): path". The path is not limited to 259 bytes.
  static void Write(const XString& path, const void* bytes, int64_t count);
};
