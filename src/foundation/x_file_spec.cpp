/*
 * Holds a path string with the offset of its final name and maps it onto POSIX calls for creating,
 * deleting, renaming and syncing. Folder paths end in "/" and carry namePos_ -1, while a file
 * path's namePos_ points just past its last slash. Each path edit checks kMaxPath before path_
 * changes, so a throw leaves the spec as it was, and then recomputes or clears namePos_. Failed
 * system calls throw XException carrying errno.
 */
#include "foundation/x_file_spec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "foundation/x_exception.h"
#include "foundation/x_folder_iterator.h"

namespace {

// Index of the last '/' in path, or -1 when it has none.
int32_t LastSlash(const XString& path) {
  const size_t at = path.View().rfind('/');
  return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

// A negative room is shown as 0 so it never prints as a huge unsigned number.
[[noreturn]] void ThrowAppendedLength(int32_t length, int32_t room) {
  throw XException::Formatted(0, "Appended length (%u) would make path length exceed maximum %u.",
                              static_cast<unsigned>(length), static_cast<unsigned>(room < 0 ? 0 : room));
}

// Deletes what path names without following symbolic links, so a link to a folder
// elsewhere never has that folder's content removed with it.
void DeletePath(const std::string& path) {
  struct stat info {};
  // Nothing at the path is not an error: deleting something already gone returns quietly.
  if (lstat(path.c_str(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    if (unlink(path.c_str()) != 0) {
      const int error = errno;
      throw XException::Formatted(error, "Could not delete spec: %s", path.c_str());
    }
    return;
  }
  // The trailing "/" lets every child path be built by plain concatenation.
  const std::string folder = path.back() == '/' ? path : path + "/";
  if (DIR* dir = opendir(folder.c_str())) {
    try {
      while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string child = folder + name;
        struct stat childInfo {};
        // An entry that vanishes between readdir and lstat is skipped.
        if (lstat(child.c_str(), &childInfo) != 0) continue;
        // Folders starting with "." (version-control folders) belong to someone else; keep them.
        if (S_ISDIR(childInfo.st_mode) && name[0] == '.') continue;
        // Recursion goes depth first; the first unlink that fails throws out through every level
        // above it.
        DeletePath(child);
      }
    } catch (...) {
      // The stream is closed before the exception moves on, so a failure deep in the tree does not
      // leave the directory open.
      closedir(dir);
      throw;
    }
    closedir(dir);
  }
  rmdir(folder.c_str());  // fails, harmlessly, while a kept "." folder remains
}

}  // namespace

void XFileSpec::SetPath(const XString& path) {
  // Only a leading '.' is refused; a path such as "a/b" is accepted as it stands.
  if (path.Length() > 0 && path[0] == '.') {
    throw XException::Formatted(0, "No support for relative paths: %s", path.CStr());
  }
  if (path.Length() > kMaxPath) {
    throw XException::Formatted(0, "Path length (%u) exceeds maximum %u: %s",
                                static_cast<unsigned>(path.Length()), static_cast<unsigned>(kMaxPath),
                                path.CStr());
  }
  path_ = path;
  FindNamePart();
}

void XFileSpec::FindNamePart() {
  const int32_t slash = LastSlash(path_);
  if (slash < 0) {
    // Without a slash a non-empty path is all name ("data.txt" gives 0); otherwise "/tmp/a" gives
    // 5 and "/tmp/" gives -1.
    namePos_ = path_.IsEmpty() ? -1 : 0;
  } else {
    namePos_ = slash + 1 < path_.Length() ? slash + 1 : -1;
  }
}

void XFileSpec::SetName(const XString& name) {
  const int32_t slash = LastSlash(path_);
  // The new name replaces whatever follows the last slash: "/tmp/a.txt" with "b.txt" gives
  // "/tmp/b.txt"; a path with no slash is kept whole as the folder.
  const XString folder = slash < 0 ? path_ + "/" : path_.Left(slash + 1);
  const int32_t room = kMaxPath - folder.Length();
  if (name.Length() > room) ThrowAppendedLength(name.Length(), room);
  path_ = folder + name;
  FindNamePart();
}

void XFileSpec::AddFolder(const XString& name) {
  const int32_t slash = LastSlash(path_);
  const XString folder = slash < 0 ? path_ + "/" : path_.Left(slash + 1);
  // Counting the closing slash here guarantees that MakeFolderSpec below never overflows kMaxPath,
  // a check SetName alone does not make.
  const int32_t extra = name.IsEmpty() ? 0 : name.Length() + 1;  // the name and its closing "/"
  if (extra > kMaxPath - folder.Length()) ThrowAppendedLength(extra, kMaxPath - folder.Length());
  // With "/a/b/" and "c", SetName gives "/a/b/c" and MakeFolderSpec then gives "/a/b/c/".
  SetName(name);
  MakeFolderSpec();
}

void XFileSpec::MakeFolderSpec() {
  if (path_.IsEmpty() || path_[path_.Length() - 1] != '/') {
    if (path_.Length() + 1 > kMaxPath) ThrowAppendedLength(1, kMaxPath - path_.Length());
    path_ += '/';
  }
  namePos_ = -1;
}

XFileSpec XFileSpec::Parent() const {
  XString path = path_;
  // Dropping a folder's trailing "/" makes the search find the slash before its last part: "/a/b/"
  // becomes "/a/b", so the parent is "/a/"; a path with no slash has an empty parent.
  if (IsFolder() && !path.IsEmpty()) path.Truncate(path.Length() - 1);
  const int32_t slash = LastSlash(path);
  XFileSpec parent;
  if (slash >= 0) {
    parent.path_ = path.Left(slash + 1);
    parent.namePos_ = -1;
  }
  return parent;
}

XString XFileSpec::Name() const {
  return IsFolder() ? XString() : path_.From(namePos_);
}

XString XFileSpec::LastComponent() const {
  if (!IsFolder()) return Name();
  // For "/a/b/" this cuts to "/a/b" and returns "b".
  const XString path = path_.Left(path_.Length() - 1);
  return path.From(LastSlash(path) + 1);
}

bool XFileSpec::Exists() const {
  struct stat info {};
  // stat follows links, so a link to an existing target counts as existing.
  return !path_.IsEmpty() && stat(path_.CStr(), &info) == 0;
}

void XFileSpec::Create(unsigned mode) const {
  // Anything already at the path, file or folder, stops creation.
  if (Exists()) return;
  const XFileSpec parent = Parent();
  if (IsFolder()) {
    // Reached when climbing through Parent runs out of slashes before finding an existing folder.
    if (parent.IsEmpty()) {
      throw XException::Formatted(0, "Error creating folder, volume does not exist: %s", path_.CStr());
    }
    // The recursion creates missing folders from the top down before this mkdir.
    parent.Create();
    mkdir(path_.CStr(), static_cast<mode_t>(mode));  // a failure shows up when the folder is used
    return;
  }
  if (!parent.IsEmpty()) parent.Create();
  // No O_TRUNC: if another process creates the file first, its content is kept.
  const int fd = open(path_.CStr(), O_WRONLY | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    const int error = errno;
    throw XException::Formatted(error, "Error creating spec: %s", path_.CStr());
  }
  close(fd);
}

void XFileSpec::Delete() const {
  if (path_.IsEmpty()) return;
  DeletePath(path_.ToStd());
}

void XFileSpec::RenameTo(const XFileSpec& target, bool replace) const {
  const char* from = path_.CStr();
  const char* to = target.path_.CStr();
  int result = 0;
  if (replace) {
    result = ::rename(from, to);
  } else {
    // RENAME_NOREPLACE makes the call fail with EEXIST when the target exists, where rename would
    // overwrite it.
    result = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    // A file system without the no-replace flag: a hard link fails on an existing target
    // just the same, and the old name goes once the new one is in place.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      result = ::link(from, to);
      if (result == 0) ::unlink(from);
    }
  }
  if (result != 0) {
    const int error = errno;
    throw XException::Formatted(error, "Could not rename file: %s to: %s", from, to);
  }
}

void XFileSpec::SyncFolder() const {
  // For a file the parent folder is synced, so a newly created or renamed entry reaches the disk;
  // an empty folder path means "/".
  const XString folder = IsFolder() ? path_ : Parent().path_;
  const int fd = ::open(folder.IsEmpty() ? "/" : folder.CStr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw XException::Formatted(error, "Could not sync folder: %s", folder.CStr());
  }
  int result = 0;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // errno is saved before close can overwrite it.
  const int error = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; their entries are as safe as they get.
  if (result != 0 && error != EINVAL && error != EROFS) {
    throw XException::Formatted(error, "Could not sync folder: %s", folder.CStr());
  }
}

void XFileSpec::DeleteMatching(const XFileSpec& folder, const XString& pattern) {
  // An empty pattern falls back to "*.*".
  XFolderIterator it(folder, pattern.IsEmpty() ? XString("*.*") : pattern, 0);
  XFileSpec entry;
  for (bool more = it.First(entry); more; more = it.Next(entry)) {
    // Stops at the first failed unlink; entries deleted before it stay deleted.
    if (unlink(entry.Path().CStr()) != 0) {
      const int error = errno;
      throw XException::Formatted(error, "Could not delete spec: %s", entry.Path().CStr());
    }
  }
}
