// Table files and update-file sections fed hostile values (tabs, line breaks, quotes,
// NUL bytes, invalid UTF-8): every record stays one line with one field per column.
#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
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

// The one update file of the folder, read and removed (the next run may have the same stamp).
QByteArray TakeUpdateFile(const QString& folder) {
  const QStringList names = QDir(folder).entryList({"Update *.PDU"}, QDir::Files);
  ILVANE_FUZZ_CHECK(names.size() == 1);
  QFile file(folder + "/" + names.first());
  ILVANE_FUZZ_CHECK(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  file.close();
  ILVANE_FUZZ_CHECK(file.remove());
  return text;
}

// The section of the table in an update file: its title, the header, the records and "*".
QByteArray SectionRecords(const QByteArray& text, size_t records) {
  const QByteArray title = "// Fuzz\r\n";
  qsizetype start = text.indexOf(title);
  ILVANE_FUZZ_CHECK(start >= 0);
  start = text.indexOf("\r\n", start + title.size()) + 2;  // past the header line
  qsizetype end = start;
  for (size_t r = 0; r < records; ++r) {
    end = text.indexOf("\r\n", end);
    ILVANE_FUZZ_CHECK(end >= 0);
    end += 2;
  }
  ILVANE_FUZZ_CHECK(text.mid(end, 3) == "*\r\n");
  return text.mid(start, end - start);
}

}  // namespace

ILVANE_FUZZ_QUIET_TOOLKIT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir folder(ilvane::fuzz::ScratchFolderTemplate());
  FuzzedDataProvider input(data, size);
  const bool update = input.ConsumeBool();
  const int columns = input.ConsumeIntegralInRange<int>(1, 6);
  const size_t count = input.ConsumeIntegralInRange<size_t>(0, 8);

  RecordsWriter writer;
  writer.SetImportFolder(XFileSpec(XString::FromQString(folder.path() + "/")));
  XTextFile updateFile('\t');
  if (update) writer.StartUpdate(updateFile);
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
  if (update) {
    writer.FinishTable();
    writer.EndUpdate();
    CheckLines(SectionRecords(TakeUpdateFile(folder.path()), count), columns, count);
    return 0;
  }
  QFile table(folder.path() + "/Fuzz.pef");
  ILVANE_FUZZ_CHECK(table.open(QIODevice::ReadOnly));
  CheckLines(table.readAll(), columns, count);
  return 0;
}
