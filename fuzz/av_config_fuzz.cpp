// AVConfig.xml files of any content: read, refused or parsed, never a crash or a hang.
#include <QDomDocument>
#include <cstddef>
#include <cstdint>

#include "app/av_config_reader.h"
#include "fuzz_support.h"

ILVANE_FUZZ_QUIET_TOOLKIT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ilvane::fuzz::MemoryFile file;
  QDomDocument document;
  const AVConfigReader::Result result = AVConfigReader::Load(file.Write(data, size), &document);
  // A document is only accepted with the importer's root element.
  if (result.ok) ILVANE_FUZZ_CHECK(document.documentElement().tagName() == QLatin1String("AVSchoolConfFile"));
  ILVANE_FUZZ_CHECK(result.ok || !result.logText.isEmpty());
  return 0;
}
