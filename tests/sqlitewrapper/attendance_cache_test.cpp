/*
 * Tests the SQLite attendance cache: how each code read for a student, date, time frame and header
 * is kept as an old and a new code, handed to the attendance export, blanked, and thrown away when
 * stale. A table of scenarios drives UpdateRow, BlankNewCodeInSQLiteDB and an Export helper that
 * runs the export's own statements, then compares a dump of the table made by Rows. The fixture
 * fixes the clock at 2024-03-20 09:05:07 and an import folder; FreshCache gives each case of a
 * looping test a cache of its own. Every test also compares the recorded log lines exactly, levels
 * included.
 */
#include "sqlitewrapper/attendance_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "engine/exports/cached_attendance_export.h"
#include "foundation/x_clock.h"
#include "sqlite_test_util.h"
#include "sqlitewrapper/query.h"

namespace {

using sqlitetest::Entry;
using Lines = std::vector<std::string>;

// A null text gives an unset date, which the tests use for "no update date", "blank every row" and
// open ends of a range.
XDate Day(const char* iso) {
  XDate date;
  if (iso) date.ParseIso(iso);
  return date;
}

// Every row of a cache table as "stdkey|attdate|frame|header|oldcode|newcode".
Lines Rows(sqlite::Database& db, const char* table) {
  // DAILY_ATT keys its rows by timeframe; any other table name is treated as keyed by perkey.
  const char* frame = XString(table) == "DAILY_ATT" ? "timeframe" : "perkey";
  sqlite::Query query(db);
  // Columns 1 to 4 are the table's primary key (see TablesKeepTheirLayout), so the order of the
  // dump is fixed.
  query.PrepareFormatted("SELECT stdkey, attdate, %s, header, oldcode, newcode FROM %s ORDER BY 1, 2, 3, 4",
                         frame, table);
  Lines rows;
  while (query.Step()) {
    std::string row;
    for (const char* column : {"stdkey", "attdate", frame, "header", "oldcode", "newcode"}) {
      // NULL is written as "<null>" to tell it from an empty code: a first read gives
      // "S1|2024-03-04|DAY|AttTimeFrameRef|<null>|A", a blanked code after export
      // "...|AttTimeFrameRef||".
      const std::optional<XString> value = query.StringColumn(column);
      row += (row.empty() ? "" : "|") + (value ? value->ToStd() : std::string("<null>"));
    }
    rows.push_back(row);
  }
  return rows;
}
// What the attendance export does with the cache, through the export's own statements:
// take the changed rows of the kind's own header, then mark them exported. Returns
// "stdkey|attdate|frame|code" per row written, in the order written.
Lines Export(sqlite::Database& db, const char* table) {
  // Each kind exports only the rows of its own header: AttTimeFrameRef for the daily table,
  // AttPerRef for any other.
  const bool daily = XString(table) == "DAILY_ATT";
  const char* frame = daily ? "timeframe" : "perkey";
  const char* header = daily ? "AttTimeFrameRef" : "AttPerRef";
  sqlite::Query query(db, ChangedRowsInOrderSql(table, frame, true));
  query.BindText(1, header);
  Lines written;
  XString lastRowId;
  while (query.Step()) {
    // An emptied code ends the line with a bare "|", as in "S1|2024-03-04|DAY|".
    written.push_back(query.StringColumn("stdkey")->ToStd() + "|" + query.StringColumn("attdate")->ToStd() +
                      "|" + query.StringColumn(frame)->ToStd() + "|" +
                      query.StringColumn("newcode")->ToStd());
    // The first column of the last row read is kept and bound, with the header, into the marking
    // statement below.
    lastRowId = *query.StringColumnAt(0);
  }
  // The reading statement is finished before the marking statement changes the same table on the
  // same connection.
  query.Finalize();
  // When nothing was read, nothing is marked, so an export that writes nothing leaves the rows as
  // they were.
  if (!lastRowId.IsEmpty()) {
    sqlite::Query mark(db, MarkReadRowsSql(table, true));
    mark.BindText(1, lastRowId);
    mark.BindText(2, header);
    mark.Execute();
  }
  return written;
}

// A cache of its own in a fresh folder (which is also its import folder), open.
struct FreshCache {
  // The import folder is set before the cache is opened: SetAttendanceDatabase falls back to it
  // when the folder it is given is missing.
  FreshCache() {
    folder = XFileSpec(XString::FromQString(dir.path() + "/"));
    cache.SetImportFolder(folder);
    open = cache.SetAttendanceDatabase(folder);
  }
  QTemporaryDir dir;
  XFileSpec folder;
  // Declared before cache, which is built from it, so the log exists for the whole life of the
  // cache.
  sqlitetest::RecordingLog log;
  AttendanceCache cache{log};
  bool open = false;
};

class AttendanceCacheTest : public ::testing::Test {
 protected:
  // The fixed clock makes the logged start time ("20/03/2024|9:05:07") and the twelve-hour
  // staleness of DropTable predictable; TearDown hands the real clock back to the other tests.
  void SetUp() override {
    XClock::SetFixed(QDateTime(QDate(2024, 3, 20), QTime(9, 5, 7)));
    QDir(dir_.path()).mkpath("import");
    import_ = Folder("import");
    cache_.SetImportFolder(import_);
  }
  void TearDown() override { XClock::SetFixed(std::nullopt); }

  XFileSpec Folder(const char* name) const {
    return XFileSpec(XString::FromQString(dir_.filePath(name) + "/"));
  }
  // The cache lives in an Attendance folder below the folder it is opened on;
  // SetAttendanceDatabase makes that folder itself.
  QString CacheFile() const { return dir_.filePath("import/Attendance/Attendance.db"); }
  void OpenWithTables() {
    ASSERT_TRUE(cache_.SetAttendanceDatabase(import_));
    cache_.CreateTable("DAILY_ATT");
    cache_.CreateTable("PERIOD_ATT");
  }
  // A "read" is UpdateRow with an empty old code and empty detail fields; it returns what
  // UpdateRow does: 1 when a row was written, 0 when there was nothing to write, -1 on failure.
  int32_t Read(const char* kind, const char* key, const char* date, const char* frame, const char* code,
               const char* header = "AttTimeFrameRef") {
    return cache_.UpdateRow(kind, key, Day(date), frame, header, "", code, "", "", "", "", "", "");
  }
  QTemporaryDir dir_;
  XFileSpec import_;
  sqlitetest::RecordingLog log_;
  AttendanceCache cache_{log_};
};

// One scenario step: a read (UpdateRow with an empty old code), a general UpdateRow, a
// blanking from a date, an export, or a look at the rows.
struct Step {
  // result is what a read or update must return; expect holds the lines an export writes or the
  // dump the table must show.
  enum Op { kRead, kUpdate, kBlank, kExport, kRows } op;
  const char* key = nullptr;
  const char* date = nullptr;
  const char* oldCode = "";
  const char* newCode = "";
  int32_t result = 0;
  Lines expect = {};
  const char* header = "AttTimeFrameRef";
};

Step Read(const char* key, const char* date, const char* code, int32_t result,
          const char* header = "AttTimeFrameRef") {
  return {Step::kRead, key, date, "", code, result, {}, header};
}
Step Update(const char* key, const char* date, const char* oldCode, const char* newCode, int32_t result,
            const char* header = "AttTimeFrameRef") {
  return {Step::kUpdate, key, date, oldCode, newCode, result, {}, header};
}
// A null date blanks the new code of every row of the kind.
Step Blank(const char* date) {
  return {Step::kBlank, nullptr, date};
}
Step Exported(Lines lines) {
  return {Step::kExport, nullptr, nullptr, "", "", 0, std::move(lines)};
}
Step RowsAre(Lines rows) {
  return {Step::kRows, nullptr, nullptr, "", "", 0, std::move(rows)};
}

// kind names the cache table and frame is the time frame used by every step of the scenario.
struct Scenario {
  const char* name;
  const char* kind;
  const char* frame;
  std::vector<Step> steps;
};

// One week apart, so a blanking date between them (2024-03-06) reaches only the second day.
const char* const kD1 = "2024-03-04";
const char* const kD2 = "2024-03-11";

// Read with the dumps, an export leaves the old code equal to the code it wrote: "A|A" after A
// went out, "|" after an emptied code went out. A later read of the same code then finds nothing
// changed and exports nothing, while a read of another code (T) changes only the new code ("A|T")
// and goes out once.
const Scenario kScenarios[] = {
    {"new_code_inserted_with_null_old_code",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|A"})}},
    {"new_code_exported_once",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Exported({"S1|2024-03-04|DAY|A"}), Exported({})}},
    {"same_code_read_again_not_exported",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Exported({"S1|2024-03-04|DAY|A"}), Read("S1", kD1, "A", 1), Exported({}),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|A|A"})}},
    {"changed_code_replaces_new_code_only",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Exported({"S1|2024-03-04|DAY|A"}), Read("S1", kD1, "T", 1),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|A|T"}), Exported({"S1|2024-03-04|DAY|T"}), Exported({})}},
    {"vanished_code_exported_once_as_empty",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Exported({"S1|2024-03-04|DAY|A"}), Blank("2024-03-01"),
      Exported({"S1|2024-03-04|DAY|"}), Exported({}), RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef||"})}},
    {"both_codes_empty_insert_nothing",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "", 0), RowsAre({}), Exported({})}},
    {"cleared_code_keeps_old_code_and_goes_out_once",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Exported({"S1|2024-03-04|DAY|A"}), Read("S1", kD1, "", 1),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|A|"}), Exported({"S1|2024-03-04|DAY|"}), Exported({}),
      Read("S1", kD1, "", 1), Exported({})}},
    {"blank_from_update_date_only",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Read("S1", kD2, "B", 1), Blank("2024-03-06"),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|A", "S1|2024-03-11|DAY|AttTimeFrameRef|<null>|"})}},
    {"blank_includes_the_update_date",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Blank(kD1), RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|"})}},
    {"blank_without_update_date_blanks_every_row",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Read("S2", kD2, "B", 1), Blank(nullptr),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|", "S2|2024-03-11|DAY|AttTimeFrameRef|<null>|"})}},
    {"blanked_then_read_again_is_not_exported",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1), Exported({"S1|2024-03-04|DAY|A"}), Blank(nullptr), Read("S1", kD1, "A", 1),
      Exported({})}},
    {"apostrophes_removed_from_key_and_code",
     "DAILY_ATT",
     "DAY",
     {Read("O'Neil", kD1, "A'", 1), Read("O'Neil", kD1, "T", 1),
      RowsAre({"ONeil|2024-03-04|DAY|AttTimeFrameRef|<null>|T"})}},
    {"header_is_part_of_the_key",
     "DAILY_ATT",
     "DAY",
     {Read("S1", kD1, "A", 1, "AttTimeFrameRef"), Read("S1", kD1, "B", 1, "Other"),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|A", "S1|2024-03-04|DAY|Other|<null>|B"})}},
    {"old_code_only_inserts_without_new_code",
     "DAILY_ATT",
     "DAY",
     {Update("S1", kD1, "A", "", 1), Update("S1", kD1, "B", "", 1),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|B|<null>"}), Exported({})}},
    {"both_codes_match_without_header",
     "DAILY_ATT",
     "DAY",
     {Update("S1", kD1, "A", "T", 1), Update("S1", kD1, "B", "U", 1, "Other"),
      RowsAre({"S1|2024-03-04|DAY|AttTimeFrameRef|B|U"})}},
    {"period_codes_kept_per_period",
     "PERIOD_ATT",
     "3",
     {Read("S1", kD1, "A", 1, "AttPerRef"), Read("S1", kD2, "T", 1, "AttPerRef"),
      RowsAre({"S1|2024-03-04|3|AttPerRef|<null>|A", "S1|2024-03-11|3|AttPerRef|<null>|T"}),
      Exported({"S1|2024-03-04|3|A", "S1|2024-03-11|3|T"})}},
};

// Each scenario starts from an empty cache holding only its kind's table; the traces name the
// scenario and the step of a failure.
TEST(AttendanceCacheScenarioTest, CodeLifecycle) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    FreshCache fresh;
    ASSERT_TRUE(fresh.open);
    AttendanceCache& cache = fresh.cache;
    const Lines& log = fresh.log.entries;
    cache.CreateTable(s.kind);
    int index = 0;
    for (const Step& step : s.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      switch (step.op) {
        case Step::kRead:
          EXPECT_EQ(cache.UpdateRow(s.kind, step.key, Day(step.date), s.frame, step.header, "", step.newCode,
                                    "", "", "", "", "", ""),
                    step.result);
          break;
        case Step::kUpdate:
          EXPECT_EQ(cache.UpdateRow(s.kind, step.key, Day(step.date), s.frame, step.header, step.oldCode,
                                    step.newCode, "", "", "", "", "", ""),
                    step.result);
          break;
        case Step::kBlank:
          // Blanks the new codes from the step's date on (every row when the date is null); old
          // codes are left as they were.
          cache.BlankNewCodeInSQLiteDB(s.kind, Day(step.date));
          break;
        case Step::kExport:
          EXPECT_EQ(Export(cache.Db(), s.kind), step.expect);
          break;
        case Step::kRows:
          EXPECT_EQ(Rows(cache.Db(), s.kind), step.expect);
          break;
      }
    }
    // None of the scenario steps may log anything, failures included.
    EXPECT_EQ(log, Lines{});
  }
}

// The layout is read through a second connection from sqlite_master, so it checks what another
// program reading the file sees.
TEST_F(AttendanceCacheTest, TablesKeepTheirLayout) {
  OpenWithTables();
  sqlitetest::OtherConnection other(CacheFile().toStdString());
  EXPECT_EQ(
      other.Rows("SELECT sql FROM sqlite_master WHERE type='table' ORDER BY name"),
      (Lines{
          "CREATE TABLE DAILY_ATT (stdkey VARCHAR(100), attdate DATETIME, timeframe VARCHAR(100), reason "
          "VARCHAR(100), excused VARCHAR(100), absent VARCHAR(100), tardy VARCHAR(100), truant VARCHAR(100), "
          "discipline VARCHAR(100), header VARCHAR(10), oldcode VARCHAR(100), newcode VARCHAR(100), "
          "PRIMARY KEY (stdkey, attdate, timeframe, header))",
          "CREATE TABLE PERIOD_ATT (stdkey VARCHAR(100), attdate DATETIME, perkey VARCHAR(100), reason "
          "VARCHAR(100), excused VARCHAR(100), absent VARCHAR(100), tardy VARCHAR(100), truant VARCHAR(100), "
          "discipline VARCHAR(100), header VARCHAR(10), oldcode VARCHAR(100), newcode VARCHAR(100), "
          "PRIMARY KEY (stdkey, attdate, perkey, header))"}));
  EXPECT_EQ(log_.entries, Lines{});
}

// CreateTable answers true both for a table that is already there, logging the SQLite error at
// level 8, and for a kind it knows no table for, which it neither makes nor logs.
TEST_F(AttendanceCacheTest, CreateTableAgainOrForAnotherKind) {
  OpenWithTables();
  EXPECT_TRUE(cache_.CreateTable("DAILY_ATT"));
  EXPECT_TRUE(cache_.CreateTable("OTHER"));
  EXPECT_EQ(log_.entries,
            (Lines{Entry(8,
                         "Attendance: Create Table Failed: DAILY_ATT: Sql Error: table DAILY_ATT "
                         "already exists (table DAILY_ATT already exists) "
                         "(sqlite::Database::Execute)")}));
  EXPECT_FALSE(cache_.TableExists(cache_.Db(), "OTHER"));
}

// Three failures and one no-op: the insert of S'1 loses its apostrophe, clashes with the row read
// before and logs the statement and then the error; an unknown kind fails with one line; an insert
// with both codes empty returns 0 silently. The logged insert shows the six detail values going to
// reason, excused, absent, tardy, truant and discipline.
TEST_F(AttendanceCacheTest, RowFailuresLogTheStatementThenTheError) {
  OpenWithTables();
  ASSERT_EQ(Read("DAILY_ATT", "S1", "2024-03-04", "DAY", "A"), 1);
  EXPECT_EQ(cache_.InsertRow("DAILY_ATT", "S'1", Day("2024-03-04"), "DAY", "AttTimeFrameRef", "", "T", "r",
                             "e", "a", "t", "u", "d"),
            -1);
  EXPECT_EQ(cache_.UpdateRow("WEEKLY_ATT", "S1", Day("2024-03-04"), "DAY", "AttTimeFrameRef", "", "T", "", "",
                             "", "", "", ""),
            -1);
  EXPECT_EQ(cache_.InsertRow("DAILY_ATT", "S1", Day("2024-03-04"), "DAY", "AttTimeFrameRef", "", "", "", "",
                             "", "", "", ""),
            0);
  const char* unique =
      "UNIQUE constraint failed: DAILY_ATT.stdkey, DAILY_ATT.attdate, DAILY_ATT.timeframe, DAILY_ATT.header";
  EXPECT_EQ(
      log_.entries,
      (Lines{Entry(8,
                   "Attendance: Insert Row: INSERT INTO DAILY_ATT (stdkey, attdate, reason, excused, absent, "
                   "tardy, truant, discipline, timeframe, header, newcode) VALUES ('S1', '2024-03-04', 'r', "
                   "'e','a', 't', 'u', 'd', 'DAY', 'AttTimeFrameRef', 'T')"),
             Entry(8, std::string("Attendance: Insert Row: Sql Error: ") + unique + " (" + unique +
                          ") (sqlite::Query::Execute)"),
             Entry(8, "Attendance: Update Row: no attendance table for WEEKLY_ATT")}));
  // The failed insert left the row of the first read as it was.
  EXPECT_EQ(Rows(cache_.Db(), "DAILY_ATT"), Lines{"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|A"});
}

TEST_F(AttendanceCacheTest, LockHeldByAnotherConnection) {
  OpenWithTables();
  ASSERT_EQ(Read("DAILY_ATT", "S1", "2024-03-04", "DAY", "A"), 1);
  // With a 1 ms busy timeout the exclusive lock of the other connection fails the writes at once.
  cache_.Db().SetBusyTimeout(1);  // instead of waiting the real 30 s
  {
    sqlitetest::OtherConnection other(CacheFile().toStdString());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    // Both reads fail with -1, the new student S2 as well as S1; each logs an UPDATE statement
    // followed by "database is locked".
    EXPECT_EQ(Read("DAILY_ATT", "S1", "2024-03-04", "DAY", "T"), -1);
    EXPECT_EQ(Read("DAILY_ATT", "S2", "2024-03-04", "DAY", "T"), -1);
    // The other connection's own change to S1 is committed, and the lock ends with this scope.
    EXPECT_EQ(other.Exec("UPDATE DAILY_ATT SET newcode='X'; COMMIT"), SQLITE_OK);
  }
  const std::string busy =
      "Attendance: Update Row: Sql Error: database is locked (database is locked) "
      "(sqlite::Query::Execute)";
  EXPECT_EQ(log_.entries,
            (Lines{Entry(8,
                         "Attendance: Update Row: UPDATE DAILY_ATT SET newcode='T', excused='', absent='', "
                         "tardy='', truant='', discipline='' WHERE stdkey='S1' AND attdate='2024-03-04' AND "
                         "timeframe='DAY' AND header='AttTimeFrameRef'"),
                   Entry(8, busy),
                   Entry(8,
                         "Attendance: Update Row: UPDATE DAILY_ATT SET newcode='T', excused='', absent='', "
                         "tardy='', truant='', discipline='' WHERE stdkey='S2' AND attdate='2024-03-04' AND "
                         "timeframe='DAY' AND header='AttTimeFrameRef'"),
                   Entry(8, busy)}));
  // Once the lock is gone the same prepared statements carry on, and nothing was half-written.
  EXPECT_EQ(Read("DAILY_ATT", "S2", "2024-03-04", "DAY", "T"), 1);
  // S1 holds the X of the other connection, not the T whose read failed; S2 was written once the
  // lock was gone.
  EXPECT_EQ(Rows(cache_.Db(), "DAILY_ATT"), (Lines{"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|X",
                                                   "S2|2024-03-04|DAY|AttTimeFrameRef|<null>|T"}));
  sqlitetest::OtherConnection check(CacheFile().toStdString());
  EXPECT_EQ(check.Rows("PRAGMA integrity_check"), Lines{"ok"});
}

// A file of other bytes at the cache's path must neither be used nor overwritten.
TEST_F(AttendanceCacheTest, FileThatIsNotADatabase) {
  QDir(dir_.path()).mkpath("import/Attendance");
  const QByteArray junk = "Ilvane attendance export 2024\r\nnot an SQLite file\r\n";
  sqlitetest::WriteFile(CacheFile(), junk);
  // Found out when the cache is opened, not statement by statement later on.
  EXPECT_FALSE(cache_.SetAttendanceDatabase(import_));
  EXPECT_FALSE(cache_.Db().IsOpen());
  const std::string reason =
      "The attendance cache cannot be read: " + CacheFile().toStdString() +
      ": Sql Error: file is not a database (file is not a database) (sqlite::Database::Execute)";
  // Logged once, at level 3, when the cache is opened.
  EXPECT_EQ(log_.entries, (Lines{Entry(3, reason)}));
  // Reading attendance into it stops with the same reason.
  try {
    cache_.RequireOpen(import_);
    // Reached only when RequireOpen returns instead of throwing.
    ADD_FAILURE() << "RequireOpen accepted a file that is not a database";
  } catch (const XException& e) {
    EXPECT_EQ(e.Message().ToStd(), reason);
  }
  // The file still holds exactly the bytes written above.
  EXPECT_EQ(sqlitetest::FileBytes(CacheFile()), junk);
}

// Opening on a missing folder falls back to the import folder and logs it at level 8. Once a file
// is open, naming another folder keeps that file in use, though the other folder still gets its
// Attendance folder; only after DeleteDatabase does the next open use the folder named.
TEST_F(AttendanceCacheTest, SetAttendanceDatabase) {
  QDir(dir_.path()).mkpath("global");
  const XFileSpec global = Folder("global");
  const XFileSpec missing = Folder("missing");
  const std::string importPath = import_.Path().ToStd();

  // A missing folder falls back to the import folder.
  EXPECT_TRUE(cache_.SetAttendanceDatabase(missing));
  EXPECT_EQ(cache_.Db().Path().ToStd(), CacheFile().toStdString());
  // Once open, the first file stays in use whatever folder is named later.
  EXPECT_TRUE(cache_.SetAttendanceDatabase(global));
  EXPECT_EQ(cache_.Db().Path().ToStd(), CacheFile().toStdString());
  EXPECT_TRUE(QFile::exists(dir_.filePath("global/Attendance")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("global/Attendance/Attendance.db")));
  EXPECT_EQ(log_.entries,
            (Lines{Entry(8, "Folder does not exist" + missing.Path().ToStd() + " trying: " + importPath,
                         "SetAttendanceDatabase")}));

  cache_.DeleteDatabase();
  EXPECT_TRUE(cache_.SetAttendanceDatabase(global));
  EXPECT_EQ(cache_.Db().Path().ToStd(), dir_.filePath("global/Attendance/Attendance.db").toStdString());
}

// A folder at the file's path makes SQLite's open fail: the cache stays closed and logs the open
// error, then which folder was asked for and which file was tried.
TEST_F(AttendanceCacheTest, SetAttendanceDatabaseThatCannotOpen) {
  // A folder where the file should be: SQLite cannot open it.
  QDir(dir_.path()).mkpath("import/Attendance/Attendance.db");
  EXPECT_FALSE(cache_.SetAttendanceDatabase(import_));
  EXPECT_FALSE(cache_.Db().IsOpen());
  const std::string path = CacheFile().toStdString();
  EXPECT_EQ(log_.entries, (Lines{Entry(8, "Set Database: Sql Error:  (" + path + ") (sqlite::Database::Open)",
                                       "SetAttendanceDatabase"),
                                 Entry(8, "Tried to set: " + import_.Path().ToStd() + " tried: " + path,
                                       "SetAttendanceDatabase")}));
}

// Each case starts from two daily rows, A on 2024-03-05 and B on 2024-03-06, and checks the dates,
// overlap, title, file name, current kind and rows StartAttTable leaves, together with its log
// lines.
TEST_F(AttendanceCacheTest, StartAttTable) {
  struct Case {
    const char* name;
    const char* kind;
    bool cacheMode;
    XDate stored;
    const char* overlap;
    XDate expectedDate;
    std::optional<XString> expectedOverlap;
    Lines rowsAfter;
  };
  const Lines untouched = {"S1|2024-03-05|DAY|AttTimeFrameRef|<null>|A",
                           "S1|2024-03-06|DAY|AttTimeFrameRef|<null>|B"};
  // With the stored date 2024-03-20 and the default overlap of 14 the update date moves back to
  // 2024-03-06 and only that day is blanked; with 15 it moves to 2024-03-05 and both days are. An
  // overlap that is no number leaves the date and rows alone. Without a date, or with day zero,
  // the date stays and every row is blanked. Time stamp mode (cacheMode false) gives no overlap
  // and blanks nothing; the period kind leaves the daily rows alone.
  const Case cases[] = {
      {"cache_default_overlap",
       "DAILY_ATT",
       true,
       Day("2024-03-20"),
       "",
       Day("2024-03-06"),
       XString("14"),
       {"S1|2024-03-05|DAY|AttTimeFrameRef|<null>|A", "S1|2024-03-06|DAY|AttTimeFrameRef|<null>|"}},
      {"cache_stored_overlap",
       "DAILY_ATT",
       true,
       Day("2024-03-20"),
       "15",
       Day("2024-03-05"),
       XString("15"),
       {"S1|2024-03-05|DAY|AttTimeFrameRef|<null>|", "S1|2024-03-06|DAY|AttTimeFrameRef|<null>|"}},
      {"cache_overlap_not_a_number", "DAILY_ATT", true, Day("2024-03-20"), "two", Day("2024-03-20"),
       XString("two"), untouched},
      {"cache_without_update_date",
       "DAILY_ATT",
       true,
       XDate(),
       "",
       XDate(),
       XString("14"),
       {"S1|2024-03-05|DAY|AttTimeFrameRef|<null>|", "S1|2024-03-06|DAY|AttTimeFrameRef|<null>|"}},
      {"cache_day_zero_not_moved",
       "DAILY_ATT",
       true,
       XDate(0),
       "",
       XDate(0),
       XString("14"),
       {"S1|2024-03-05|DAY|AttTimeFrameRef|<null>|", "S1|2024-03-06|DAY|AttTimeFrameRef|<null>|"}},
      {"time_stamp_mode", "DAILY_ATT", false, Day("2024-03-20"), "", Day("2024-03-20"), std::nullopt,
       untouched},
      {"other_kind_blanks_nothing", "PERIOD_ATT", true, XDate(), "", XDate(), XString("14"), untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCache fresh;
    ASSERT_TRUE(fresh.open);
    AttendanceCache& cache = fresh.cache;
    const Lines& log = fresh.log.entries;
    cache.CreateTable("DAILY_ATT");
    for (const char* date : {"2024-03-05", "2024-03-06"}) {
      // The tenth character is the last digit of the day: A for the 5th, B for the 6th.
      cache.UpdateRow("DAILY_ATT", "S1", Day(date), "DAY", "AttTimeFrameRef", "", date[9] == '5' ? "A" : "B",
                      "", "", "", "", "", "");
    }

    const AttendanceCache::TableStart start = cache.StartAttTable(c.kind, c.cacheMode, c.stored, c.overlap);

    const bool daily = XString(c.kind) == "DAILY_ATT";
    EXPECT_EQ(start.title,
              daily ? XString("Student Daily Attendance") : XString("Student Period Attendance"));
    EXPECT_EQ(start.fileName, daily ? XString("StudentDailyAtt.pef") : XString("StudentPeriodAtt.pef"));
    EXPECT_EQ(start.updateDate, c.expectedDate);
    EXPECT_EQ(start.overlap, c.expectedOverlap);
    EXPECT_EQ(cache.CurrentKind(), XString(c.kind));
    EXPECT_EQ(Rows(cache.Db(), "DAILY_ATT"), c.rowsAfter);
    // The start time comes from the clock fixed in SetUp.
    Lines expectedLog = {Entry(7, "Start Attendance Table at: 20/03/2024|9:05:07 ")};
    // For the daily kind StartAttTable tries to create the table, which FreshCache's setup already
    // made, and logs that failure.
    if (daily) {
      expectedLog.push_back(
          Entry(8,
                "Attendance: Create Table Failed: DAILY_ATT: Sql Error: table DAILY_ATT already "
                "exists (table DAILY_ATT already exists) (sqlite::Database::Execute)"));
    }
    // The stored date is logged first and the date it was moved to after, both as mm/dd/yyyy.
    expectedLog.push_back(
        Entry(8, "StartAttTable: After: Update Date is: " + c.stored.Format("mm/dd/yyyy").ToStd()));
    expectedLog.push_back(Entry(8, "StartAttTable: Before StartTable: Update Date is: " +
                                       c.expectedDate.Format("mm/dd/yyyy").ToStd()));
    EXPECT_EQ(log, expectedLog);
  }
}

// Started with begin, the kind's table and the blanking of its codes wait in a transaction
// for the codes the caller records: another program sees none of it before the commit, and
// nothing at all when the transaction is rolled back. Without begin each is kept at once.
TEST_F(AttendanceCacheTest, StartAttTableCanBeginTheTransactionOfTheCodes) {
  for (const bool begin : {false, true}) {
    SCOPED_TRACE(begin ? "begin" : "no begin");
    // Each pass starts without a file; the cache is not opened explicitly, since StartAttTable
    // opens it from the import folder.
    QFile::remove(CacheFile());
    AttendanceCache cache(log_);
    cache.SetImportFolder(import_);
    cache.StartAttTable("DAILY_ATT", true, XDate(), "", begin);
    EXPECT_EQ(cache.Db().InTransaction(), begin);
    {
      sqlitetest::OtherConnection other(CacheFile().toStdString());
      // A second connection can read the table only when it was committed at once, without begin.
      EXPECT_EQ(other.Exec("SELECT * FROM DAILY_ATT") == SQLITE_OK, !begin);
    }
    if (begin) {
      // Rolling back the cache's open transaction takes the created table away as well.
      cache.Db().Execute("rollback transaction");
      sqlitetest::OtherConnection other(CacheFile().toStdString());
      EXPECT_NE(other.Exec("SELECT * FROM DAILY_ATT"), SQLITE_OK) << "the table went with the rollback";
    }
  }
}

// An unknown kind gets no title or file name, yet the cache is still opened.
TEST_F(AttendanceCacheTest, StartAttTableUnknownKind) {
  const AttendanceCache::TableStart start = cache_.StartAttTable("OTHER", false, XDate(), "");
  EXPECT_TRUE(start.title.IsEmpty());
  EXPECT_TRUE(start.fileName.IsEmpty());
  EXPECT_TRUE(cache_.Db().IsOpen());
}

TEST_F(AttendanceCacheTest, DropTableWhenStale) {
  // Now is 2024-03-20 09:05:07; a table counts as stale 12 hours after its stamp.
  struct Case {
    const char* name;
    const char* table;
    const char* updateConfig;  // statements that set up UPDATECONFIG, or null for none
    bool dropped;
  } cases[] = {
      {"no_update_config", "DAILY_ATT", nullptr, true},
      {"no_row", "DAILY_ATT", "INSERT INTO UPDATECONFIG VALUES ('PERIOD_ATT', '2024-03-20 09:00:00.000')",
       true},
      {"fresh_stamp", "DAILY_ATT", "INSERT INTO UPDATECONFIG VALUES ('DAILY_ATT', '2024-03-20 08:00:00.000')",
       false},
      {"exactly_twelve_hours", "DAILY_ATT",
       "INSERT INTO UPDATECONFIG VALUES ('DAILY_ATT', '2024-03-19 21:05:07.000')", false},
      {"just_past_twelve_hours", "DAILY_ATT",
       "INSERT INTO UPDATECONFIG VALUES ('DAILY_ATT', '2024-03-19 21:05:06.999')", true},
      {"null_stamp", "DAILY_ATT", "INSERT INTO UPDATECONFIG VALUES ('DAILY_ATT', NULL)", true},
      {"unreadable_stamp", "DAILY_ATT", "INSERT INTO UPDATECONFIG VALUES ('DAILY_ATT', 'soon')", true},
      {"last_row_wins_stale", "PERIOD_ATT",
       "INSERT INTO UPDATECONFIG VALUES ('PERIOD_ATT', '2024-03-20 08:00:00.000');"
       "INSERT INTO UPDATECONFIG VALUES ('PERIOD_ATT', '2024-01-01 08:00:00.000')",
       true},
      {"last_row_wins_fresh", "PERIOD_ATT",
       "INSERT INTO UPDATECONFIG VALUES ('PERIOD_ATT', '2024-01-01 08:00:00.000');"
       "INSERT INTO UPDATECONFIG VALUES ('PERIOD_ATT', '2024-03-20 08:00:00.000')",
       false},
      {"other_table_never_dropped", "OTHER", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCache fresh;
    ASSERT_TRUE(fresh.open);
    AttendanceCache& cache = fresh.cache;
    const Lines& log = fresh.log.entries;
    cache.CreateTable("DAILY_ATT");
    cache.CreateTable("PERIOD_ATT");
    // Made by hand, since CreateTable makes no table for a kind it does not know.
    cache.Db().Execute("CREATE TABLE OTHER (x TEXT)");
    if (c.updateConfig) {
      cache.Db().Execute("CREATE TABLE UPDATECONFIG (ELEMENT TEXT, UPDATED TEXT)");
      cache.Db().Execute(c.updateConfig);
    }
    cache.DropTable(c.table);
    EXPECT_EQ(cache.TableExists(cache.Db(), c.table), !c.dropped);
    // With UPDATECONFIG the look-up is logged once at level 9; without it, the failed preparation
    // is logged at level 8.
    const Lines expectedLog =
        c.updateConfig
            ? Lines{Entry(
                  9, std::string("UpdateConfig Query: SELECT UPDATED FROM UPDATECONFIG WHERE ELEMENT='") +
                         c.table + "'")}
            : Lines{Entry(8,
                          "Check SQLite Update Date: Sql Error: no such table: UPDATECONFIG (failed) "
                          "(sqlite::QueryImp::prepare)")};
    EXPECT_EQ(log, expectedLog);
  }
}

// A table dropped and made again keeps nothing: the code read afterwards is new, with a NULL old
// code.
TEST_F(AttendanceCacheTest, DropTableThenReadAgain) {
  OpenWithTables();
  ASSERT_EQ(Read("DAILY_ATT", "S1", "2024-03-04", "DAY", "A"), 1);
  cache_.DropTable("DAILY_ATT");
  ASSERT_FALSE(cache_.TableExists(cache_.Db(), "DAILY_ATT"));
  cache_.CreateTable("DAILY_ATT");
  EXPECT_EQ(Read("DAILY_ATT", "S1", "2024-03-04", "DAY", "T"), 1);
  EXPECT_EQ(Rows(cache_.Db(), "DAILY_ATT"), Lines{"S1|2024-03-04|DAY|AttTimeFrameRef|<null>|T"});
}

// Whether the cache may hold a row of a student's day under a header, whatever the time
// frame: false only where UpdateRow with an empty code would find nothing to clear.
TEST_F(AttendanceCacheTest, MayHoldDay) {
  // The row is stored under S1, the apostrophe removed. A different date, student, header or kind
  // gives false; a kind without a table gives true, since nothing can be ruled out there.
  OpenWithTables();
  ASSERT_EQ(Read("PERIOD_ATT", "S'1", "2024-03-04", "3", "A", "AttPerRef"), 1);
  struct Case {
    const char* kind;
    const char* key;
    const char* date;
    const char* header;
    bool may;
  };
  for (const Case& c :
       {Case{"PERIOD_ATT", "S'1", "2024-03-04", "AttPerRef", true},
        Case{"PERIOD_ATT", "S1", "2024-03-04", "AttPerRef", true},  // stored without the apostrophe
        Case{"PERIOD_ATT", "S1", "2024-03-05", "AttPerRef", false},
        Case{"PERIOD_ATT", "S2", "2024-03-04", "AttPerRef", false},
        Case{"PERIOD_ATT", "S1", "2024-03-04", "Other", false},
        Case{"DAILY_ATT", "S1", "2024-03-04", "AttPerRef", false},
        Case{"WEEKLY_ATT", "S1", "2024-03-04", "AttPerRef", true}}) {
    EXPECT_EQ(cache_.MayHoldDay(c.kind, c.key, Day(c.date), c.header), c.may)
        << c.kind << " " << c.key << " " << c.date << " " << c.header;
  }
  // An empty code read on a day the cache holds nothing of changes nothing, as the answer says.
  EXPECT_EQ(Read("PERIOD_ATT", "S1", "2024-03-05", "4", "", "AttPerRef"), 0);
  EXPECT_FALSE(cache_.MayHoldDay("PERIOD_ATT", "S1", Day("2024-03-05"), "AttPerRef"));
  EXPECT_EQ(log_.entries, Lines{});
  // Dropped and made again: the look-up is prepared again on the new table.
  cache_.DropTable("PERIOD_ATT");
  EXPECT_TRUE(cache_.MayHoldDay("PERIOD_ATT", "S1", Day("2024-03-04"), "AttPerRef")) << "no table: no answer";
  cache_.CreateTable("PERIOD_ATT");
  EXPECT_FALSE(cache_.MayHoldDay("PERIOD_ATT", "S1", Day("2024-03-04"), "AttPerRef"));
}

// Only the codes of the students and days a reading covers are blanked; open ends reach
// every date on their side. Keys are matched as they are stored (apostrophes removed).
TEST_F(AttendanceCacheTest, BlankReadCodes) {
  struct Case {
    const char* name;
    const char* from;  // "" for open
    const char* to;
    std::vector<XString> students;
    const char* blanked;  // the rows whose new code is '' afterwards, "key date" in rowid order
  };
  // Each case starts from five rows with code A, inserted in the order of the loop below.
  // OpenStart up to 2024-03-05 for S1 blanks the 4th and 5th but not the 7th. The key "O'Neil "
  // reaches the row stored as ONeil, as the ApostropheInTheKey case shows; an empty list of
  // students blanks nothing.
  const Case cases[] = {
      {"StudentsAndDays", "2024-03-05", "2024-03-06", {"S1", "S2"}, "S1 2024-03-05, S2 2024-03-06"},
      {"OtherStudentsKeepTheirCodes", "", "", {"S3"}, ""},
      {"OpenStart", "", "2024-03-05", {"S1"}, "S1 2024-03-04, S1 2024-03-05"},
      {"OpenEnd", "2024-03-05", "", {"S1"}, "S1 2024-03-05, S1 2024-03-07"},
      {"ApostropheInTheKey", "", "", {"O'Neil "}, "ONeil 2024-03-04"},
      {"NoStudents", "", "", {}, ""},
      {"NoDays", "2024-03-08", "2024-03-09", {"S1", "S2"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCache fresh;
    ASSERT_TRUE(fresh.open);
    fresh.cache.CreateTable("DAILY_ATT");
    for (const auto& [key, date] :
         {std::pair{"S1", "2024-03-04"}, std::pair{"S1", "2024-03-05"}, std::pair{"S2", "2024-03-06"},
          std::pair{"S1", "2024-03-07"}, std::pair{"ONeil", "2024-03-04"}}) {
      ASSERT_EQ(fresh.cache.UpdateRow("DAILY_ATT", key, Day(date), "DAY", "AttTimeFrameRef", "", "A", "", "",
                                      "", "", "", ""),
                1);
    }
    fresh.cache.BlankReadCodes("DAILY_ATT", Day(c.from), Day(c.to), c.students);
    // Rowid order is the order in which the rows were inserted above.
    sqlite::Query rows(fresh.cache.Db(),
                       "SELECT stdkey, attdate FROM DAILY_ATT WHERE newcode = '' ORDER BY rowid");
    std::string blanked;
    while (rows.Step()) {
      if (!blanked.empty()) blanked += ", ";
      blanked += (rows.StringColumnAt(0).value_or("") + " " + rows.StringColumnAt(1).value_or("")).ToStd();
    }
    EXPECT_EQ(blanked, c.blanked);
    EXPECT_EQ(fresh.log.entries, Lines{});
  }
}

TEST_F(AttendanceCacheTest, DeleteDatabase) {
  // Without a file there is nothing to delete and nothing is logged.
  cache_.DeleteDatabase();  // no file yet: nothing to do, nothing to say
  OpenWithTables();
  ASSERT_EQ(Read("DAILY_ATT", "S1", "2024-03-04", "DAY", "A"), 1);
  // Closes the cache and removes its file, without logging.
  cache_.DeleteDatabase();
  EXPECT_FALSE(cache_.Db().IsOpen());
  EXPECT_FALSE(QFile::exists(CacheFile()));
  EXPECT_EQ(log_.entries, Lines{});
  // A fresh file on the next open: every code is new again.
  OpenWithTables();
  // The fresh file has no history, so the same code is new again and goes out on the next export.
  EXPECT_EQ(Read("DAILY_ATT", "S1", "2024-03-04", "DAY", "A"), 1);
  EXPECT_EQ(Export(cache_.Db(), "DAILY_ATT"), Lines{"S1|2024-03-04|DAY|A"});
}

// A database that was never opened has no tables; the failed preparation is logged at level 8
// under "SQLite: Create Table Failed".
TEST_F(AttendanceCacheTest, TableExistsOnAClosedDatabase) {
  sqlite::Database closed;
  EXPECT_FALSE(cache_.TableExists(closed, "DAILY_ATT"));
  EXPECT_EQ(log_.entries, (Lines{Entry(8,
                                       "SQLite: Create Table Failed: DAILY_ATT: Sql Error:  (No database) "
                                       "(sqlite::QueryImp::prepare)")}));
}

}  // namespace
