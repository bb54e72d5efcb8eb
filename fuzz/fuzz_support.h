#pragma once

// Helpers shared by the fuzz targets.

#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "log/log_sink.h"

namespace ilvane::fuzz {

//! Ends the run with a finding: libFuzzer keeps the input that got here.
#define ILVANE_FUZZ_CHECK(condition) \
  do {                               \
    if (!(condition)) abort();       \
  } while (0)

//! Toolkit warnings of the parsers go nowhere; printing them would only slow the run.
inline void SilenceToolkit() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

//! Defines the fuzzer's set-up as SilenceToolkit.
#define ILVANE_FUZZ_QUIET_TOOLKIT()                    \
  extern "C" int LLVMFuzzerInitialize(int*, char***) { \
    ilvane::fuzz::SilenceToolkit();                    \
    return 0;                                          \
  }

//! A log that keeps nothing: the code under test logs, the fuzzer only cares that it returns.
class QuietSink : public LogSink {
 public:
  void Log(int, const XString&, const XString&) override {}
};

//! A file in memory whose path the file readers can open: the input is written into it
//! for every run without touching the disk.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("ilvane-fuzz", 0)) {}
  ~MemoryFile() { close(fd_); }
  //! Replaces the content by the bytes; answers the path to read it by.
  QString Write(const uint8_t* data, size_t size) {
    ILVANE_FUZZ_CHECK(ftruncate(fd_, 0) == 0);
    ILVANE_FUZZ_CHECK(pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
    return QStringLiteral("/proc/self/fd/") + QString::number(fd_);
  }

 private:
  int fd_;
};

//! Where a target's scratch folder goes: memory when the machine offers it, so that the
//! writers' syncs and renames cost little.
inline QString ScratchFolderTemplate() {
  const QString memory = QStringLiteral("/dev/shm");
  return (QDir(memory).exists() ? memory : QDir::tempPath()) + QStringLiteral("/ilvane-fuzz-XXXXXX");
}

}  // namespace ilvane::fuzz
