/*
 * Lists one folder's matching entries as specs. First reads the whole folder with readdir, keeps
 * the names that pass the folder filter and Matches, sorts them, builds one spec per name in
 * entries_ and hands out the first. Next then walks entries_ through next_. Each First call starts
 * over, so the list shows the folder as it was at that call.
 */
#include "foundation/x_folder_iterator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/x_pattern_run.h"

XFolderIterator::XFolderIterator(const XFileSpec& folder, const XString& pattern, int32_t filter)
    : folder_(folder), pattern_(pattern), filter_(filter) {
  folder_.MakeFolderSpec();
}

bool XFolderIterator::Matches(const XString& pattern, const XString& name) {
  if (pattern.IsEmpty() || pattern == "*.*" || pattern == "*") return true;
  // Iterative wildcard match: on a mismatch, let the last "*" swallow one more byte.
  int32_t p = 0;
  int32_t n = 0;
  int32_t star = -1;
  int32_t resume = 0;
  // Worked case: "a*c" against "abxc" matches 'a' and records the star at 1 with resume 1. On each
  // mismatch of 'c', resume moves to 2 and then 3. 'c' then matches at the end and the result is
  // true.
  while (n < name.Length()) {
    if (p < pattern.Length() && (pattern[p] == '?' || UpperByte(pattern[p]) == UpperByte(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.Length() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star >= 0) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.Length() && pattern[p] == '*') ++p;
  return p == pattern.Length();
}

bool XFolderIterator::First(XFileSpec& entry) {
  entries_.DeleteAll();
  next_ = 0;
  DIR* dir = opendir(folder_.Path().CStr());
  if (dir == nullptr) return false;
  struct Found {
    XString name;
    bool folder;
  };
  std::vector<Found> found;
  while (const dirent* item = readdir(dir)) {
    const XString name(item->d_name);
    if (name == "." || name == "..") continue;
    struct stat info {};
    const XString path = folder_.Path() + name;
    // stat follows links; an entry whose stat fails is dropped instead of being guessed as a file
    // or a folder.
    if (stat(path.CStr(), &info) != 0) continue;
    const bool isFolder = S_ISDIR(info.st_mode);
    if (isFolder && ((filter_ & kFolders) == 0 || name[0] == '.')) continue;
    if (!Matches(pattern_, name)) continue;
    found.push_back({name, isFolder});
  }
  closedir(dir);
  // Case-blind order comes first, then byte order breaks ties such as "a" and "A", so the result
  // does not depend on the order readdir gives.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    const int c = a.name.CompareNoCase(b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  for (const Found& f : found) {
    // Names that would pass the path limit cannot be handed on as specs; skip them.
    if (folder_.Path().Length() + f.name.Length() + (f.folder ? 1 : 0) > XFileSpec::kMaxPath) continue;
    // The limit check above counts 1 for the "/" that AddFolder appends to a folder spec.
    auto* spec = new XFileSpec(folder_);
    if (f.folder) spec->AddFolder(f.name);
    else spec->SetName(f.name);
    entries_.Append(spec);
  }
  return Next(entry);
}

bool XFolderIterator::Next(XFileSpec& entry) {
  if (next_ >= entries_.Count()) return false;
  entry = *entries_.At(next_++);
  return true;
}
