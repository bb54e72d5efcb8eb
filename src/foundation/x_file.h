#pragma once

#include <cstdint>
#include <memory>

#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

//! An unbuffered file over POSIX calls that keeps its own position. Reading may go
//! through a 1 024-byte buffer; writing may collect in a buffer once BufferWrites is called.
//! Every failure throws XException with the errno as code.
class XFile {
 public:
  //! Open mode bits.
  static constexpr int32_t kModeRead = 1;
  static constexpr int32_t kModeWrite = 2;
  static constexpr int32_t kModeAppend = 4;
  static constexpr int32_t kBufferSize = 1024;
  static constexpr int32_t kWriteBufferSize = 64 * 1024;

  //! Seek origins.
  enum class Origin { kStart, kCurrent, kEnd };

  XFile() = default;
  XFile(const XFile&) = delete;
  XFile& operator=(const XFile&) = delete;
  //! Writes what the write buffer holds and closes the file; errors at this point are dropped.
  virtual ~XFile();

  //! Opens spec (closing any open file first), creating missing parent folders. Mode
  //! kModeWrite alone creates or truncates; every other mode opens, creating a missing file.
  //! buffered: reads go through the read buffer. Throws XException "Can't open non-file: ..."
  //! for a folder spec and "Could not open file ( errno ): path" on failure.
  virtual void Open(const XFileSpec& spec, int32_t mode, bool buffered = false);
  //! True while open.
  bool IsOpen() const { return fd_ >= 0; }
  //! The spec last opened.
  const XFileSpec& Spec() const { return spec_; }

  //! Reads up to bytes into buffer; returns the count read, 0 at the end. Throws on error.
  int32_t Read(void* buffer, int32_t bytes);
  //! Reads one byte; false at the end of the file.
  bool ReadChar(char& c);
  //! Moves the position back one byte (pushes back the last byte read).
  void StepBack();
  //! Writes exactly the bytes given; throws "Error writing to file: path" on failure.
  void Write(const void* bytes, int32_t count);
  //! Writes the bytes of a NUL-terminated text; nullptr writes nothing.
  void Write(const char* text);
  //! Writes the bytes of text.
  void Write(const XString& text) { Write(text.CStr(), text.Length()); }
  //! From here until the file is closed or opened again, writes collect in a buffer of
  //! kWriteBufferSize bytes that goes to the file when full and before any read, seek,
  //! sync or close: one system call for many lines of a large file. A failure to write the
  //! buffer is thrown by the call that writes it ("Error writing to file: %s"); a write to
  //! a file that is not open still fails at once. Does nothing on a closed file.
  void BufferWrites();
  //! Writes what the write buffer holds to the file. Throws "Error writing to file: %s".
  void Flush();

  //! The current position in bytes from the start.
  int64_t Position() const;
  //! Moves the position; returns the new position. Throws for a negative result.
  int64_t Seek(int64_t distance, Origin origin);
  //! The larger of the size at opening and the furthest position written.
  int64_t Size() const { return end_; }
  //! True when the position is at or past the end.
  bool AtEnd() const { return position_ >= end_; }

  //! Writes what the file holds through to the disk (fsync), so that it survives a power cut
  //! from here on. Throws "Error syncing file: path" when the system reports a failure.
  void Sync();

  //! Releases the handle and the read buffer; throws "Error closing file: path" when the
  //! system reports a failure. Closing a closed file does nothing.
  void Close();

 protected:
  [[noreturn]] void Fail(const char* format, int error) const;

 private:
  bool FillBuffer();
  void WriteThrough(const char* bytes, int32_t count, int64_t at);
  // Closes the handle and drops both buffers; answers the close's errno, or 0.
  int ReleaseHandle();
  //! Whether the read buffer holds the byte at the position.
  bool ReadBufferHoldsPosition() const {
    return buffer_ && position_ >= bufferStart_ && position_ < bufferStart_ + bufferLength_;
  }

  int fd_ = -1;
  XFileSpec spec_;
  int32_t mode_ = 0;
  int64_t position_ = 0;
  int64_t end_ = 0;
  std::unique_ptr<char[]> buffer_;
  int64_t bufferStart_ = 0;
  int32_t bufferLength_ = 0;
  std::unique_ptr<char[]> writeBuffer_;  // bytes for the file from writeStart_ on
  int64_t writeStart_ = 0;
  int32_t writeLength_ = 0;
};
