#pragma once

#include <QFileInfo>
#include <QString>

namespace ilvane::test {

//! The libfaketime library in its usual Debian places, preloaded into runs whose clock is
//! pinned; empty when it is not installed. Header-only, so that the benchmarks, which are
//! built without the test support library, find it the same way.
inline QString fakeTimeLibrary() {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
                          "/usr/lib/faketime", "/usr/local/lib/faketime"}) {
    const QString lib = QString::fromLatin1(dir) + "/libfaketime.so.1";
    if (QFileInfo::exists(lib)) return lib;
  }
  return QString();
}

}  // namespace ilvane::test
