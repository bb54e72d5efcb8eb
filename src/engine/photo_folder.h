#pragma once

#include <vector>

#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

//! The pictures of a photo folder, listed once for a whole photo step. Looking a photo
//! number up in the listing gives the same file as a folder search of its own would,
//! without reading the folder again for every person of a school.
class PhotoFolder {
 public:
  //! Lists the files (not the subfolders) of folder in the folder iterator's order; a
  //! folder that is missing or cannot be read lists nothing.
  explicit PhotoFolder(const XFileSpec& folder);

  //! The first listed file whose name matches number + ".*" (letter case ignored), or an
  //! empty spec. number must be a plain name (FileNameGuard): it is matched as a pattern.
  XFileSpec Find(const XString& number) const;
  //! Number of files listed.
  int32_t Count() const { return static_cast<int32_t>(m_Files.size()); }

 private:
  std::vector<XFileSpec> m_Files;
};
