#include "foundation/x_atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "foundation/x_exception.h"

namespace {
// Removes the temporary file unless it was renamed; closes it when still open.
struct PartFile {
  XString path;
  int fd = -1;
  bool renamed = false;
  ~PartFile() {
    if (fd >= 0) ::close(fd);
    if (!renamed) ::unlink(path.CStr());
  }
};

bool WriteAll(int fd, const char* bytes, int64_t count) {
  while (count > 0) {
    const ssize_t wrote = ::write(fd, bytes, static_cast<size_t>(count));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    count -= wrote;
  }
  return true;
}
}  // namespace

void XAtomicFile::Write(const XString& path, const void* bytes, int64_t count) {
  PartFile part{path + kPartSuffix};
  part.fd = ::open(part.path.CStr(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (part.fd < 0) {
    const int error = errno;
    throw XException::Formatted(error, "Could not open file ( %d ): %s", error, part.path.CStr());
  }
  // The data must be on disk before the name points at it: after a crash the name then
  // shows the whole file or nothing, never an empty or partial one.
  int error = 0;
  if (!WriteAll(part.fd, static_cast<const char*>(bytes), count) || ::fdatasync(part.fd) != 0) {
    error = errno != 0 ? errno : EIO;
  }
  if (::close(part.fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  part.fd = -1;
  if (error != 0) throw XException::Formatted(error, "Error writing to file: %s", path.CStr());
  if (::rename(part.path.CStr(), path.CStr()) != 0) {
    const int renameError = errno;
    throw XException::Formatted(renameError, "Could not rename file ( %d ): %s", renameError, path.CStr());
  }
  part.renamed = true;
}
