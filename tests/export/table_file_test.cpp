/*
 * Checks the bytes, return values, log entries and failure messages of the table writer when it
 * exports records to a tab-separated file. Most tests point a RowWriter (or a bare PDEWriter) at a
 * fresh ImportFolder, call StartTable and then add columns with AddColumn. They then write with
 * WriteTable, WriteGeneratedTable or WriteOwnFile and read the file back. Value columns are
 * lambdas that read the record the writer is on through Value or current, while command columns
 * carry a code and a text instead. Parameterised case tables drive the byte-exact and failure
 * checks, and SignalRecorder captures log entries and progress where those are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/pde_writer.h"
#include "export_test_support.h"
#include "foundation/x_exception.h"
#include "foundation/x_text_file.h"

using export_test::ImportFolder;
using export_test::RowWriter;
using export_test::SignalRecorder;

namespace {

// A column of a case: a record value by index, or a command with its text.
struct Col {
  int value;  // index into the record, or -1 for a command column
  // Command code of a command column; V leaves it 0. The cases show 1 writing the text, 2 ending
  // the line inside a record, and 3 and 4 writing nothing.
  int32_t command;
  // Text written by a command-1 column; value columns leave it empty.
  const char* text;
};
Col V(int index) {
  return {index, 0, ""};
}
// The value of -1 makes AddColumns pass command and text to AddColumn with no formatter.
Col Cmd(int32_t command, const char* text = "") {
  return {-1, command, text};
}

// Which record filter MakeFilter builds for a case.
enum class Filter { kNone, kRejectAll, kEvenRecords };

// One byte-exact case: rows are the records RowWriter walks, columns the layout, firstLine a line
// written before any record (empty for none), and expected the exact file contents.
struct TableCase {
  const char* name;
  std::vector<std::vector<std::string>> rows;
  std::vector<Col> columns;
  Filter filter;
  const char* firstLine;
  std::string expected;
  // WriteTable's return counts records that passed the filter, not lines: command_2_splits_record
  // writes four lines but expects 2.
  int32_t expectedCount;
};
// Lets gtest name a failing case instead of printing its bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.name;
}

void AddColumns(RowWriter& writer, const std::vector<Col>& columns) {
  for (const Col& col : columns) {
    if (col.value >= 0) {
      const size_t index = static_cast<size_t>(col.value);
      // index is captured by value because col is a loop reference; writer is captured by
      // reference, so it must outlive the table write.
      writer.AddColumn(
          nullptr, "", [&writer, index] { return writer.Value(index); }, 0);
    } else {
      // A null formatter makes this a command column, with the Col's text and command code.
      writer.AddColumn(nullptr, col.text, nullptr, col.command);
    }
  }
}

// kNone gives a null filter, meaning every record is written. kEvenRecords reads current when the
// writer asks, so for rows "1","2","3" indexes 0 and 2 pass and "1" and "3" are written.
RecordFilter MakeFilter(RowWriter& writer, Filter filter) {
  switch (filter) {
    case Filter::kRejectAll:
      return [] { return false; };
    case Filter::kEvenRecords:
      return [&writer] { return writer.current % 2 == 0; };
    default:
      return nullptr;
  }
}

// Tab inside a value becomes one space, "\r\n" becomes two spaces, and a lone LF or CR becomes one
// space each. firstLine is ended with "\r\n" even when the query is empty, and non-ASCII bytes
// pass through unchanged.
const std::vector<TableCase> kTableCases = {
    {"three_values_middle_empty", {{"A", "", "C"}}, {V(0), V(1), V(2)}, Filter::kNone, "", "A\t\tC\r\n", 1},
    {"two_records", {{"1", "x"}, {"2", "y"}}, {V(0), V(1)}, Filter::kNone, "", "1\tx\r\n2\ty\r\n", 2},
    {"empty_query", {}, {V(0)}, Filter::kNone, "", "", 0},
    {"filter_rejects_all", {{"1"}, {"2"}}, {V(0)}, Filter::kRejectAll, "", "", 0},
    {"filter_keeps_even", {{"1"}, {"2"}, {"3"}}, {V(0)}, Filter::kEvenRecords, "", "1\r\n3\r\n", 2},
    {"tab_in_value", {{"a\tb", "c"}}, {V(0), V(1)}, Filter::kNone, "", "a b\tc\r\n", 1},
    {"cr_lf_in_value", {{"line1\r\nline2", "z"}}, {V(0), V(1)}, Filter::kNone, "", "line1  line2\tz\r\n", 1},
    {"lone_lf_and_cr", {{"a\nb\rc"}}, {V(0)}, Filter::kNone, "", "a b c\r\n", 1},
    {"command_2_splits_record",
     {{"K1", "v1"}, {"K2", "v2"}},
     {V(0), Cmd(2), V(1)},
     Filter::kNone,
     "",
     "K1\r\nv1\r\nK2\r\nv2\r\n",
     2},
    {"command_1_writes_text",
     {{"K"}},
     {V(0), Cmd(1, "const"), Cmd(1, "")},
     Filter::kNone,
     "",
     "K\tconst\t\r\n",
     1},
    {"command_4_and_unknown_write_nothing",
     {{"K", "L"}},
     {V(0), Cmd(4), Cmd(3, "x"), V(1)},
     Filter::kNone,
     "",
     "K\tL\r\n",
     1},
    {"first_line_written_before_records",
     {{"1"}},
     {V(0)},
     Filter::kNone,
     "HEAD\tLINE",
     "HEAD\tLINE\r\n1\r\n",
     1},
    {"first_line_with_empty_query", {}, {V(0)}, Filter::kNone, "HEAD", "HEAD\r\n", 0},
    {"utf8_bytes_unchanged",
     {{"O'Neil \xC3\xA9t\xC3\xA9"}},
     {V(0)},
     Filter::kNone,
     "",
     "O'Neil \xC3\xA9t\xC3\xA9\r\n",
     1},
};

class TableFileTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableFileTest, WritesExactBytes) {
  const TableCase& c = GetParam();
  ImportFolder folder;
  RowWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.rows = c.rows;
  // Columns added after StartTable belong to that table, so StartTable must come first.
  writer.StartTable("Days", "Days.pef", 0);
  AddColumns(writer, c.columns);

  // The filter is built only after rows are set; kEvenRecords reads current while WriteTable walks
  // the records.
  EXPECT_EQ(writer.WriteTable(MakeFilter(writer, c.filter), c.firstLine), c.expectedCount);
  EXPECT_EQ(folder.Read("Days.pef"), c.expected);
}

// CaseName gives each instance the case's name.
INSTANTIATE_TEST_SUITE_P(Cases, TableFileTest, ::testing::ValuesIn(kTableCases),
                         export_test::CaseName<TableCase>);

// An empty query and a filter that rejects its only record both give the same level-8 entries,
// with no per-record trace and a line count of 0.
TEST(TableFile, LogsOfAnEmptyTableAndOfARejectingFilter) {
  for (Filter filter : {Filter::kNone, Filter::kRejectAll}) {
    ImportFolder folder;
    RowWriter writer;
    SignalRecorder recorder(writer);
    writer.SetImportFolder(folder.spec);
    // Only the rejecting pass needs a record; the kNone pass runs on an empty query.
    if (filter == Filter::kRejectAll) writer.rows = {{"1"}};
    writer.StartTable("Days", "Days.pef", 0);
    AddColumns(writer, {V(0)});
    writer.WriteTable(MakeFilter(writer, filter), "");

    const std::vector<std::string> expected = {"Opening Table",
                                               "Writing Days.pef",
                                               "Writing PDE File",
                                               "Opened PDE FIle",
                                               "Generating PDE Entries",
                                               "Closing Table file",
                                               "Closed Table File. Lines= 0",
                                               "Wrote Days.pef"};
    EXPECT_EQ(recorder.AtLevel(8), expected);
  }
}

// Only the first record written is traced field by field; record "b" adds no entries, though the
// closing count of 2 covers both records.
TEST(TableFile, FirstRecordIsTracedColumnByColumn) {
  ImportFolder folder;
  RowWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  writer.rows = {{"a"}, {"b"}};
  writer.StartTable("Days", "Days.pef", 0);
  AddColumns(writer, {V(0), Cmd(1, "T")});
  writer.WriteTable(nullptr, "");

  std::vector<std::string> traced;
  for (const auto& entry : recorder.log) {
    // Keeps levels 8 and up, prefixed with the level so the level-9 field entries are told apart.
    if (entry.level >= 8) traced.push_back(std::to_string(entry.level) + " " + entry.message);
  }
  const std::vector<std::string> expected = {"8 Opening Table",
                                             "8 Writing Days.pef",
                                             "8 Writing PDE File",
                                             "8 Opened PDE FIle",
                                             "8 Generating PDE Entries",
                                             "8 Generating First PDE Entry",
                                             "8 Line Passed Filter",
                                             "8 Getting curColumns field...",
                                             "9 Processing Field = **Blank FieldName**",
                                             "8 Getting valueStr",
                                             "8 Got valueStr",
                                             "9 Wrote = **Blank FieldName**",
                                             "8 Getting curColumns field...",
                                             "9 Processing Field = **Blank FieldName**",
                                             "8 Getting command",
                                             "8 Got command",
                                             "8 Wrote Default Value Command 1 for **Blank FieldName**",
                                             "8 Wrote the value = T",
                                             "8 Closing Table file",
                                             "8 Closed Table File. Lines= 2",
                                             "8 Wrote Days.pef"};
  EXPECT_EQ(traced, expected);
}

// hookCalls is kept by RowWriter; with three records and a Cmd(4) column the test expects exactly
// one call per record.
TEST(TableFile, ColumnHookRunsOncePerRecord) {
  ImportFolder folder;
  RowWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.rows = {{"1"}, {"2"}, {"3"}};
  writer.StartTable("Days", "Days.pef", 0);
  AddColumns(writer, {V(0), Cmd(4)});
  writer.WriteTable(nullptr, "");
  EXPECT_EQ(writer.hookCalls, 3);
}

// Each formatter reads CurrentColumn while it runs and so writes its own column's text. Once
// WriteTable returns, CurrentColumn is null again.
TEST(TableFile, FormatterSeesItsOwnColumn) {
  ImportFolder folder;
  RowWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.rows = {{"x"}};
  writer.StartTable("Days", "Days.pef", 0);
  for (const char* name : {"First", "Second"}) {
    writer.AddColumn(
        nullptr, name, [&writer] { return writer.CurrentColumn()->text; }, 0);
  }
  writer.WriteTable(nullptr, "");
  EXPECT_EQ(folder.Read("Days.pef"), "First\tSecond\r\n");
  EXPECT_EQ(writer.CurrentColumn(), nullptr);
}

// thrower throws one kind of value; expected is the message of the XException that WriteTable must
// end with.
struct FailureCase {
  const char* name;
  std::function<void()> thrower;
  std::string expected;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// Every kind thrown ends as one XException. XException, XString and std::exception texts appear in
// brackets, anything else as "unknown error", and the message names the table "Days" and the
// query, not the file.
const std::vector<FailureCase> kFailureCases = {
    {"x_exception", [] { throw XException("disk full"); },
     "Failed with error [disk full] while writing file [Days] with query: SELECT * FROM T"},
    {"thrown_text", [] { throw XString("bad value"); },
     "Failed with error [bad value] while writing file [Days] with query: SELECT * FROM T"},
    {"std_exception", [] { throw std::runtime_error("runtime"); },
     "Failed with error [runtime] while writing file [Days] with query: SELECT * FROM T"},
    {"unknown", [] { throw 42; },
     "Failed with unknown error while writing file [Days] with query: SELECT * FROM T"},
};

class TableFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TableFailureTest, EndsTheRunWithTheQuery) {
  const FailureCase& c = GetParam();
  ImportFolder folder;
  RowWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  // The second record throws after the first record's line has been written.
  writer.rows = {{"ok"}, {"fails"}};
  writer.StartTable("Days", "Days.pef", 0);
  writer.AddColumn(
      nullptr, "",
      [&writer, &c] {
        // current is 1 on the second record, so "ok" is written first.
        if (writer.current == 1) c.thrower();
        return writer.Value(0);
      },
      0);

  try {
    writer.WriteTable(nullptr, "");
    FAIL() << "no exception";
  } catch (const XException& e) {
    EXPECT_EQ(e.Message(), c.expected.c_str());
  }
  // The failure is logged with the record index and once at level 2 with the same message the
  // exception carries.
  EXPECT_TRUE(recorder.Logged("Error writing line= 1"));
  EXPECT_EQ(recorder.AtLevel(2), std::vector<std::string>{c.expected});
  // The file is closed on failure and keeps the lines already written.
  EXPECT_EQ(folder.Read("Days.pef"), "ok\r\n");  // closed, what was written stays
}

INSTANTIATE_TEST_SUITE_P(Cases, TableFailureTest, ::testing::ValuesIn(kFailureCases),
                         export_test::CaseName<FailureCase>);

TEST(TableFile, UnwritableFolderEndsTheRun) {
  ImportFolder folder;
  // A regular file named like the folder makes creating Days.pef under it fail.
  folder.Write("blocker", "a file where the table's folder should be");
  XFileSpec blocked(folder.spec);
  blocked.AddFolder("blocker");
  RowWriter writer;
  writer.SetImportFolder(blocked);
  writer.StartTable("Days", "Days.pef", 0);
  EXPECT_THROW(writer.WriteTable(nullptr, ""), XException);
}

// rows is how many rows WriteGeneratedTable makes; evenOnly adds a filter on GeneratedRow.
struct GeneratedCase {
  const char* name;
  int32_t rows;
  bool evenOnly;
  std::string expected;
};
void PrintTo(const GeneratedCase& c, std::ostream* os) {
  *os << c.name;
}

// Zero and negative row counts both give an empty file; four rows filtered to even keep rows 0 and
// 2.
const std::vector<GeneratedCase> kGeneratedCases = {
    {"three_rows", 3, false, "Row0\tfixed\r\nRow1\tfixed\r\nRow2\tfixed\r\n"},
    {"no_rows", 0, false, ""},
    {"negative_rows", -2, false, ""},
    {"filter_keeps_even_rows", 4, true, "Row0\tfixed\r\nRow2\tfixed\r\n"},
};

class GeneratedTableTest : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedTableTest, WritesRowsFromTheColumnsAlone) {
  const GeneratedCase& c = GetParam();
  ImportFolder folder;
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  writer.StartTable("Days", "Days.pef", 0);
  // No query here: GeneratedRow runs from 0 to rows-1, so the formatter writes "Row0", "Row1" and
  // so on.
  writer.AddColumn(
      nullptr, "", [&writer] { return XString::Printf("Row%d", writer.GeneratedRow()); }, 0);
  writer.AddColumn(nullptr, "fixed", nullptr, SISExpColumn::kWriteText);
  // Size taken after setup, so only entries made by the write itself would change it.
  const size_t logged = recorder.log.size();
  RecordFilter filter = nullptr;
  if (c.evenOnly) filter = [&writer] { return writer.GeneratedRow() % 2 == 0; };

  writer.WriteGeneratedTable(c.rows, filter);
  EXPECT_EQ(folder.Read("Days.pef"), c.expected);
  EXPECT_EQ(recorder.log.size(), logged);  // generated tables write no log entries
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratedTableTest, ::testing::ValuesIn(kGeneratedCases),
                         export_test::CaseName<GeneratedCase>);

// A failure in a generated table names the file "Days.pef" rather than the table and a query.
TEST(GeneratedTable, FailureNamesTheFile) {
  ImportFolder folder;
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.StartTable("Days", "Days.pef", 0);
  writer.AddColumn(
      nullptr, "", []() -> XString { throw XException("no day"); }, 0);
  try {
    writer.WriteGeneratedTable(2, nullptr);
    FAIL() << "no exception";
  } catch (const XException& e) {
    EXPECT_EQ(e.Message(), "Failed with error [no day] while writing file: Days.pef");
  }
}

// No import folder is set, since nothing is written here. StartTable gives one "inc" progress
// entry and a level-7 log entry. FinishTable clears the columns and leaves one header, whose
// SafeInclude is 1 for a table started with 1.
TEST(TableFile, StartTableAnnouncesAndFinishTableLogs) {
  ImportFolder folder;
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.StartTable("Student Demographics", "Students.pef", 1);
  writer.AddColumn(nullptr, "x", nullptr, 1);
  writer.FinishTable();

  EXPECT_EQ(recorder.progress, std::vector<std::string>{"inc Reading Student Demographics..."});
  ASSERT_GE(recorder.log.size(), 2u);
  EXPECT_EQ(recorder.log[0].level, 7);
  EXPECT_EQ(recorder.log[0].message, "Reading Student Demographics...");
  EXPECT_EQ(recorder.log.back().message, "Finished Student Demographics table/query.");
  EXPECT_TRUE(writer.Columns().empty());
  ASSERT_EQ(writer.Headers().size(), 1u);
  EXPECT_EQ(writer.Headers()[0]->SafeInclude(), 1);
}

}  // namespace

namespace {

// Lines reach the file while the query is still being walked: what waits for the disk never
// exceeds the file's write buffer, so a table of any size needs memory for that and one
// record only.
TEST(TableFile, RecordsReachTheFileAsTheyAreWritten) {
  ImportFolder folder;
  RowWriter writer;
  writer.SetImportFolder(folder.spec);
  // Each record is a third of the write buffer, so a few records fill it and force writes to disk
  // during the walk.
  const std::string record(XFile::kWriteBufferSize / 3, 'r');
  for (int r = 0; r < 10; ++r) writer.rows.push_back({record});
  size_t formatted = 0;
  size_t mostWaiting = 0;
  writer.StartTable("Days", "Days.pef", 0);
  writer.AddColumn(
      nullptr, "",
      [&] {
        // Bytes of the lines finished before this call, each record.size() plus 2 for "\r\n". On
        // the fourth call that is three lines, and whatever the file lacks of them is still
        // waiting in memory.
        const size_t before = formatted * (record.size() + 2);
        mostWaiting = std::max(mostWaiting, before - folder.Read("Days.pef").size());
        ++formatted;
        return writer.Value(0);
      },
      0);
  writer.WriteTable(nullptr, "");
  EXPECT_EQ(formatted, 10u);
  // Waiting bytes never exceeded one write buffer, so lines reached the disk while records were
  // still being formatted.
  EXPECT_LE(mostWaiting, static_cast<size_t>(XFile::kWriteBufferSize));
  // After WriteTable returns, all ten lines are on disk.
  EXPECT_EQ(folder.Read("Days.pef").size(), 10 * (record.size() + 2));
}

}  // namespace

namespace {

// Record lines of the "Shots" tables: as many lines as the record's number, each noted in
// firsts with whether it was the first record written.
PDEWriter::RecordLines ShotLines(RowWriter& writer, std::vector<bool>& firsts) {
  // Captures writer and firsts by reference, so both must outlive the write. Record "2" writes
  // "2\t0" and "2\t1", and record "0" writes no line.
  return [&writer, &firsts](XTextFile& file, bool first) {
    firsts.push_back(first);
    for (int n = 0; n < writer.Value(0).ToInt(); ++n) {
      file.WriteField(writer.Value(0));
      file.WriteField(XString(static_cast<int32_t>(n)));
      file.EndLine();
    }
  };
}

// A table whose records give any number of lines writes them itself; the writer still
// opens, counts records that pass the filter and closes.
TEST(TableFile, RecordLinesWriteAnyNumberOfLinesPerRecord) {
  ImportFolder folder;
  RowWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.rows = {{"2"}, {"0"}, {"1"}, {"3"}};
  writer.StartTable("Shots", "Shots.pef", 0);
  std::vector<bool> firsts;
  // Rejecting "3" leaves three records counted, including "0", which writes nothing. firsts has
  // three entries, so the lines callback runs only for records that pass, and first is true only
  // for the first.
  const int32_t count =
      writer.WriteTable([&writer] { return writer.Value(0) != "3"; }, "", ShotLines(writer, firsts));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(firsts, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(folder.Read("Shots.pef"), "2\t0\r\n2\t1\r\n1\t0\r\n");
}

// A step that writes its file itself: the same lines, but none of the table writer's log
// entries (whose line count would count records), and never into the update file.
TEST(TableFile, OwnFileIsWrittenWithoutTheTableWritersEntries) {
  ImportFolder folder;
  RowWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  writer.rows = {{"2"}, {"0"}, {"1"}, {"3"}};
  writer.StartTable("Shots", "Shots.pef", 0);
  std::vector<bool> firsts;
  const size_t logged = recorder.log.size();
  const int32_t count =
      writer.WriteOwnFile([&writer] { return writer.Value(0) != "3"; }, ShotLines(writer, firsts));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(firsts, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(folder.Read("Shots.pef"), "2\t0\r\n2\t1\r\n1\t0\r\n");
  // WriteOwnFile writes the same lines as WriteTable with record lines, but adds no log entries.
  EXPECT_EQ(recorder.log.size(), logged);
}

TEST(TableFile, OwnFileFailureEndsTheRunWithTheFileName) {
  ImportFolder folder;
  RowWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.rows = {{"ok"}, {"fails"}};
  writer.StartTable("Shots", "Shots.pef", 0);
  try {
    writer.WriteOwnFile(nullptr, [&writer](XTextFile& file, bool) {
      // Fails on the second record, after "ok" is written; the message names the file, not the
      // query.
      if (writer.current == 1) throw XException("bad date");
      file.WriteField(writer.Value(0));
      file.EndLine();
    });
    FAIL() << "no exception";
  } catch (const XException& e) {
    EXPECT_EQ(e.Message(), "Failed with error [bad date] while writing file: Shots.pef");
  }
  EXPECT_EQ(folder.Read("Shots.pef"), "ok\r\n");
}

TEST(TableFile, RecordLinesFailureEndsTheRunWithTheQuery) {
  ImportFolder folder;
  RowWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.rows = {{"ok"}, {"fails"}};
  writer.StartTable("Shots", "Shots.pef", 0);
  try {
    // The same failure through WriteTable is reported with the table name and query instead of the
    // file name.
    writer.WriteTable(nullptr, "", [&writer](XTextFile& file, bool) {
      if (writer.current == 1) throw XException("bad date");
      file.WriteField(writer.Value(0));
      file.EndLine();
    });
    FAIL() << "no exception";
  } catch (const XException& e) {
    EXPECT_EQ(e.Message(),
              "Failed with error [bad date] while writing file [Shots] with query: SELECT * FROM T");
  }
  EXPECT_EQ(folder.Read("Shots.pef"), "ok\r\n");
}

}  // namespace
