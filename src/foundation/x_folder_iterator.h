#pragma once

#include <cstdint>

#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"
#include "foundation/x_vector.h"

//! Lists the entries of one folder that match a wildcard pattern ("*" and "?", letter case
//! ignored, "*.*" matches every name). Files are always listed; folders only when the
//! filter holds kFolders and their name does not start with ".". Entries come sorted by
//! name, ignoring case, so that runs over the same folder are repeatable.
class XFolderIterator {
 public:
  //! Filter bit that admits folders.
  static constexpr int32_t kFolders = 16;

  //! folder: a folder spec; pattern: empty means "*.*"; filter: 0 or kFolders.
  XFolderIterator(const XFileSpec& folder, const XString& pattern = "*.*", int32_t filter = 0);

  //! Reads the folder and yields its first entry (a file spec or a folder spec); false when
  //! there is none or the folder cannot be read.
  bool First(XFileSpec& entry);
  //! The next entry; false at the end.
  bool Next(XFileSpec& entry);

  //! True when name matches a wildcard pattern, ignoring ASCII letter case; "*.*" and an
  //! empty pattern match every name.
  static bool Matches(const XString& pattern, const XString& name);

 private:
  XFileSpec folder_;
  XString pattern_;
  int32_t filter_;
  XVector<XFileSpec> entries_;
  int32_t next_ = 0;
};
