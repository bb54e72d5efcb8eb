#include "foundation/x_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/x_exception.h"

XFile::~XFile() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (...) {
    // Nothing may leave a destructor; the bytes were already given up on.
  }
  ::close(fd_);
}

void XFile::Fail(const char* format, int error) const {
  throw XException::Formatted(error, format, spec_.Path().CStr());
}

void XFile::Open(const XFileSpec& spec, int32_t mode, bool buffered) {
  if (fd_ >= 0) {
    try {
      Flush();
    } catch (...) {
      // Opening another file replaces this one; as before, its close is not reported.
    }
    ReleaseHandle();
  }
  spec_ = spec;
  mode_ = mode;
  if (spec.IsFolder()) throw XException::Formatted(0, "Can't open non-file: %s", spec.Path().CStr());
  const XFileSpec parent = spec.Parent();
  if (!parent.IsEmpty()) parent.Create();

  const bool reads = (mode & kModeRead) != 0;
  const bool writes = (mode & (kModeWrite | kModeAppend)) != 0;
  int flags = O_CLOEXEC | O_CREAT;
  flags |= reads && writes ? O_RDWR : (writes ? O_WRONLY : O_RDONLY);
  if (mode == kModeWrite) flags |= O_TRUNC;
  const int fd = ::open(spec.Path().CStr(), flags, 0666);
  if (fd < 0) {
    const int error = errno;
    throw XException::Formatted(error, "Could not open file ( %d ): %s", error, spec.Path().CStr());
  }
  fd_ = fd;
  struct stat info {};
  end_ = fstat(fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
  // Appending writes at the end, so that is where our own position starts.
  position_ = (mode & kModeAppend) != 0 ? end_ : 0;
  if (buffered) buffer_ = std::make_unique<char[]>(kBufferSize);
}

// The fuzzers learn nothing from the bookkeeping of a character read, which runs for every
// byte of every input they try: it is left out of their coverage.
#if defined(__clang__)
#define ILVANE_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define ILVANE_NO_COVERAGE
#endif

bool XFile::FillBuffer() {
  ssize_t got;
  do {
    got = ::pread(fd_, buffer_.get(), kBufferSize, position_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail("Error reading from file: %s", errno);
  bufferStart_ = position_;
  bufferLength_ = static_cast<int32_t>(got);
  return got > 0;
}

int32_t XFile::Read(void* buffer, int32_t bytes) {
  Flush();
  auto* out = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < bytes) {
    const int32_t want = bytes - done;
    if (ReadBufferHoldsPosition()) {
      const auto offset = static_cast<int32_t>(position_ - bufferStart_);
      const int32_t take = std::min(want, bufferLength_ - offset);
      std::memcpy(out + done, buffer_.get() + offset, static_cast<size_t>(take));
      done += take;
      position_ += take;
      continue;
    }
    if (buffer_ && want <= kBufferSize) {
      if (!FillBuffer()) break;
      continue;
    }
    const ssize_t got = ::pread(fd_, out + done, static_cast<size_t>(want), position_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("Error reading from file: %s", errno);
    if (got == 0) break;
    done += static_cast<int32_t>(got);
    position_ += got;
  }
  return done;
}

ILVANE_NO_COVERAGE bool XFile::ReadChar(char& c) {
  // The XML and text readers take a file a character at a time: serve those straight from
  // the read buffer while it covers the position and nothing waits to be written.
  if (writeLength_ == 0 && ReadBufferHoldsPosition()) {
    c = buffer_[static_cast<size_t>(position_ - bufferStart_)];
    ++position_;
    return true;
  }
  return Read(&c, 1) == 1;
}

void XFile::StepBack() {
  if (position_ > 0) --position_;
}

void XFile::WriteThrough(const char* bytes, int32_t count, int64_t at) {
  int32_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(fd_, bytes + done, static_cast<size_t>(count - done), at + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) Fail("Error writing to file: %s", put < 0 ? errno : EIO);
    done += static_cast<int32_t>(put);
  }
}

void XFile::Write(const void* bytes, int32_t count) {
  const auto* in = static_cast<const char*>(bytes);
  if (count <= 0) return;
  if (!writeBuffer_) {
    WriteThrough(in, count, position_);
  } else {
    if (fd_ < 0) Fail("Error writing to file: %s", EBADF);
    // Seeks and reads empty the buffer first, so what it holds always ends at the position.
    if (writeLength_ + count > kWriteBufferSize) Flush();
    if (count >= kWriteBufferSize) {
      WriteThrough(in, count, position_);
    } else {
      if (writeLength_ == 0) writeStart_ = position_;
      std::memcpy(writeBuffer_.get() + writeLength_, in, static_cast<size_t>(count));
      writeLength_ += count;
    }
  }
  position_ += count;
  bufferLength_ = 0;  // whatever the read buffer held may now be stale
  end_ = std::max(end_, position_);
}

void XFile::BufferWrites() {
  if (fd_ >= 0 && !writeBuffer_) writeBuffer_ = std::make_unique_for_overwrite<char[]>(kWriteBufferSize);
}

void XFile::Flush() {
  if (writeLength_ == 0) return;
  const int32_t length = writeLength_;
  // Emptied first: a failure is reported once, not again by every later call.
  writeLength_ = 0;
  WriteThrough(writeBuffer_.get(), length, writeStart_);
}

void XFile::Write(const char* text) {
  if (text != nullptr) Write(text, static_cast<int32_t>(std::strlen(text)));
}

int64_t XFile::Position() const {
  if (fd_ < 0) Fail("Error getting file position: %s", EBADF);
  return position_;
}

int64_t XFile::Seek(int64_t distance, Origin origin) {
  Flush();
  const int64_t base = origin == Origin::kStart ? 0 : (origin == Origin::kCurrent ? position_ : end_);
  if (fd_ < 0 || base + distance < 0) Fail("Error getting file position: %s", fd_ < 0 ? EBADF : EINVAL);
  position_ = base + distance;
  return position_;
}

void XFile::Sync() {
  if (fd_ < 0) Fail("Error syncing file: %s", EBADF);
  Flush();
  int result = 0;
  do {
    result = ::fsync(fd_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail("Error syncing file: %s", errno);
}

int XFile::ReleaseHandle() {
  const int error = ::close(fd_) != 0 ? errno : 0;
  fd_ = -1;
  buffer_.reset();
  bufferLength_ = 0;
  writeBuffer_.reset();
  writeLength_ = 0;
  return error;
}

void XFile::Close() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (...) {
    // The handle goes whatever happened to the last bytes; their failure is the one to report.
    ReleaseHandle();
    throw;
  }
  const int error = ReleaseHandle();
  if (error != 0) Fail("Error closing file: %s", error);
}
