// SchoolConfig.xml files of any content: every reader answers, and a damaged file
// reads as no settings rather than as an error.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "export/school_config.h"
#include "fuzz_support.h"

ILVANE_FUZZ_QUIET_TOOLKIT()

using ilvane::fuzz::QuietSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Created once per process and reused for every input, so each run rewrites the same file in the
  // same folder.
  static QTemporaryDir folder(ilvane::fuzz::ScratchFolderTemplate());
  static const XFileSpec importFolder(XString::FromQString(folder.path() + "/"));
  QFile file(folder.path() + "/" + SchoolConfig::kFileName);
  // Truncate matters because the folder persists: a shorter input must not leave bytes from the
  // previous run behind.
  ILVANE_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ILVANE_FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                    static_cast<qint64>(size));
  file.close();

  // Results are discarded; each reader only has to return, whatever the file holds.
  SchoolConfig::ReadUpdateDate(importFolder);
  SchoolConfig::ReadUpdateDateTime(importFolder);
  SchoolConfig::ReadOverlapInDays(importFolder);
  SchoolConfig::ReadGlobalFolder(importFolder);
  SchoolConfig config;
  config.Read(importFolder);
  // However damaged the file, Read must never hold more items than kSettingCount.
  ILVANE_FUZZ_CHECK(config.Items().size() <= static_cast<size_t>(SchoolConfig::kSettingCount));
  QuietSink sink;
  BridgeConfigValues current;
  // Gives Changed one set value to compare the file against.
  current.schoolNumber = "1";
  SchoolConfig compare;
  compare.Changed(importFolder, current, sink);
  return 0;
}
