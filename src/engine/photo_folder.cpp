/*
 * Reads the folder once into a vector of its files. Each lookup scans that vector with the folder
 * iterator's own pattern match.
 */
#include "engine/photo_folder.h"

#include "foundation/x_folder_iterator.h"

PhotoFolder::PhotoFolder(const XFileSpec& folder) {
  XFolderIterator files(folder, "*.*", 0);
  XFileSpec file;
  for (bool more = files.First(file); more; more = files.Next(file)) {
    if (!file.IsFolder()) m_Files.push_back(file);
  }
}

XFileSpec PhotoFolder::Find(const XString& number) const {
  // Number 1234 gives the pattern "1234.*", so 1234.jpg matches while 12345.jpg does not.
  const XString pattern = number + ".*";
  for (const XFileSpec& file : m_Files) {
    if (XFolderIterator::Matches(pattern, file.Name())) return file;
  }
  return XFileSpec();
}
