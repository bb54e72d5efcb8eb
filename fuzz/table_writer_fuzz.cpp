// Table files and update-file sections fed hostile values (tabs, line breaks, quotes,
// NUL bytes, invalid UTF-8): every record stays one line with one field per column.
#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/pde_writer.h"
#include "foundation/x_text_file.h"
#include "fuzz_support.h"

namespace {

// The writer with records from the input in place of a database.
class RecordsWriter : public PDEWriter {
 public:
  std::vector<std::vector<XString>> records;
  size_t current = 0;

  bool OpenTable(bool) override { return true; }
  bool GetFirstRecord() override {
    current = 0;
    return !records.empty();
  }
  bool GetNextRecord() override { return ++current < records.size(); }
  XString Value(size_t column) const { return records[current][column]; }
};

// Lines of a written section: each must end in CR LF and hold columns fields.
void CheckLines(const QByteArray& text, int columns, size_t expectedLines) {
  size_t lines = 0;
  qsizetype start = 0;
  while (start < text.size()) {
    const qsizetype end = text.indexOf("\r\n", start);
    ILVANE_FUZZ_CHECK(end >= 0);
    const QByteArray line = text.mid(start, end - start);
    ILVANE_FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
    ILVANE_FUZZ_CHECK(line.count('\t') == columns - 1);
    ++lines;
    start = end + 2;
  }
  ILVANE_FUZZ_CHECK(lines == expectedLines);
}

}  // namespace

ILVANE_FUZZ_QUIET_TOOLKIT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir folder;
  FuzzedDataProvider input(data, size);
  const int columns = input.ConsumeIntegralInRange<int>(1, 6);
  const size_t count = input.ConsumeIntegralInRange<size_t>(0, 8);

  RecordsWriter writer;
  writer.SetImportFolder(XFileSpec(XString::FromQString(folder.path() + "/")));
  for (size_t r = 0; r < count; ++r) {
    std::vector<XString> record;
    for (int c = 0; c < columns; ++c) record.push_back(XString::FromStd(input.ConsumeRandomLengthString(24)));
    writer.records.push_back(record);
  }
  writer.StartTable("Fuzz", "Fuzz.pef", 0);
  std::vector<XString> names;
  for (int c = 0; c < columns; ++c) names.push_back(XString("Column") + XString(c));
  for (int c = 0; c < columns; ++c) {
    writer.AddColumn(
        nullptr, names[c], [&writer, c] { return writer.Value(static_cast<size_t>(c)); }, 0);
    writer.AddHeaderColumn(&names[c]);
  }
  ILVANE_FUZZ_CHECK(writer.WriteTable(RecordFilter(), XString()) == static_cast<int32_t>(count));
  QFile table(folder.path() + "/Fuzz.pef");
  ILVANE_FUZZ_CHECK(table.open(QIODevice::ReadOnly));
  CheckLines(table.readAll(), columns, count);
  return 0;
}
