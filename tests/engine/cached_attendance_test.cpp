// The attendance export of whole runs of the engine in this process, where a test can put
// the cache in the way: a failing old-code update, a cache that cannot record, a cache
// table the export cannot read, and no attendance table at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "engine/exp_engine.h"
#include "foundation/x_clock.h"
#include "foundation/x_exception.h"
#include "foundation/x_text_file.h"
#include "sqlitewrapper/query.h"
#include "sqlitewrapper/sqlite_test_util.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using sqlitetest::OtherConnection;

// One run's outcome: its result and its log as "level|message".
struct EngineRun {
  bool result = false;
  std::vector<std::string> log;
  std::vector<std::string> progress;
  bool Logged(const std::string& entry) const {
    return std::find(log.begin(), log.end(), entry) != log.end();
  }
  bool LoggedStart(const std::string& start) const {
    for (const std::string& entry : log) {
      if (entry.rfind(start, 0) == 0) return true;
    }
    return false;
  }
};

class CachedAttendanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    IlvaneDbOptions options;
    options.days = 30;
    db = std::make_unique<IlvaneDb>(IlvaneDb::generate(options, folder.path() + "/db"));
    db->applyToProcess();
    import = folder.path() + "/import/";
  }
  void TearDown() override { XClock::SetFixed(std::nullopt); }

  // An attendance run of school 1 at hour on 13 December 2026 (one engine per run).
  EngineRun Run(int hour) {
    XClock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(hour, 0)));
    EngineRun run;
    {
      ExpEngine engine;
      QObject::connect(&engine, &AppTaskBase::writeLog,
                       [&run](int level, const QString& message, const QString&) {
                         run.log.push_back(std::to_string(level) + "|" + message.toStdString());
                       });
      QObject::connect(&engine, &AppTaskBase::writeProgressIncrement,
                       [&run](const QString& message) { run.progress.push_back(message.toStdString()); });
      run.result = engine.Execute({{"dsn", db->dsn()},
                                   {"user", "reader"},
                                   {"pwd", "s3cret"},
                                   {"school", "1"},
                                   {"linkstaff", "false"},
                                   {"path", import}},
                                  BridgeTaskBase::kAttendanceFlag);
    }
    return run;
  }

  QStringList Updates() const { return QDir(import).entryList({"*.PDU"}, QDir::Files, QDir::Name); }
  QStringList Leftovers() const { return QDir(import).entryList({"*.part"}, QDir::Files); }
  QByteArray LastUpdate() const {
    QFile file(import + Updates().last());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Record lines of the section of title in the last update file.
  int Lines(const char* title) const {
    const QByteArray update = LastUpdate();
    const qsizetype from = update.indexOf(QByteArray("// ") + title + "\r\n");
    if (from < 0) return -1;
    return static_cast<int>(update.mid(from, update.indexOf("*\r\n", from) - from).count("\r\n")) - 2;
  }
  std::string CachePath() const { return (import + "Attendance/Attendance.db").toStdString(); }
  int Count(const std::string& sql) const {
    OtherConnection cache(CachePath());
    const std::vector<std::string> rows = cache.Rows(sql);
    return rows.empty() ? -1 : std::stoi(rows.front());
  }
  void Cache(const std::string& sql) const {
    OtherConnection cache(CachePath());
    ASSERT_EQ(cache.Exec(sql), SQLITE_OK) << cache.Error() << "\n" << sql;
  }

  QTemporaryDir folder;
  std::unique_ptr<IlvaneDb> db;
  QString import;
};

struct PassCase {
  const char* name;
  const char* table;
  const char* title;
  const char* failedLine;  // logged at level 7 after the pass; empty: none
};
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

class FailedUpdateTest : public CachedAttendanceTest, public ::testing::WithParamInterface<PassCase> {};

// The third old-code update of a pass fails: its line and every later one are written, but
// only the two rows before it are marked exported, so the rest comes again next time.
TEST_P(FailedUpdateTest, RowsNotMarkedComeAgain) {
  const PassCase& c = GetParam();
  ASSERT_TRUE(Run(9).result);
  const std::string table = c.table;
  Cache("UPDATE " + table +
        " SET oldcode = NULL;"
        "CREATE TRIGGER refuse BEFORE UPDATE OF oldcode ON " +
        table + " WHEN OLD.rowid = (SELECT rowid FROM " + table +
        " ORDER BY rowid LIMIT 1 OFFSET 2) BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  const int rows = Count("SELECT COUNT(*) FROM " + table);
  ASSERT_GT(rows, 3);

  const EngineRun second = Run(10);
  ASSERT_TRUE(second.result);
  EXPECT_EQ(Lines(c.title), rows);
  EXPECT_TRUE(
      second.Logged("8|Attendance: Update Failed: Sql Error: refused (refused) (sqlite::Query::Execute)"));
  EXPECT_EQ(second.Logged(std::string("7|") + c.failedLine), *c.failedLine != 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM " + table + " WHERE oldcode IS NULL"), rows - 2);

  Cache("DROP TRIGGER refuse");
  ASSERT_TRUE(Run(11).result);
  EXPECT_EQ(Lines(c.title), rows - 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM " + table + " WHERE oldcode IS NULL"), 0);
  ASSERT_TRUE(Run(12).result);
  EXPECT_EQ(Lines(c.title), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, FailedUpdateTest,
    ::testing::Values(PassCase{"Daily", "DAILY_ATT", "Cached Daily Attendance", ""},
                      PassCase{"Period", "PERIOD_ATT", "Cached Period Attendance",
                               "CreateStudentPeriodAttendanceFromDB At least 1 update failed."}),
    [](const auto& p) { return std::string(p.param.name); });

// A code read that the cache refuses ends the run: moving the update date on would skip it.
TEST_F(CachedAttendanceTest, CacheThatCannotRecordFailsTheRun) {
  ASSERT_TRUE(Run(9).result);
  const QStringList first = Updates();
  // Read everything again from September on, into a cache that refuses every change.
  QFile config(import + "SchoolConfig.xml");
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  QByteArray text = config.readAll().replace("12-Dec-2026\"", "01-Sep-2026\"");
  config.close();
  ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
  config.write(text);
  config.close();
  Cache("CREATE TRIGGER refuse BEFORE UPDATE ON PERIOD_ATT BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");

  const EngineRun failed = Run(10);
  EXPECT_FALSE(failed.result);
  EXPECT_TRUE(failed.Logged("3|Attendance could not be recorded in the cache; nothing of it is exported."));
  EXPECT_TRUE(failed.LoggedStart("8|Attendance: Update Row: UPDATE PERIOD_ATT SET newcode="));
  EXPECT_EQ(Updates(), first) << "no update file of the failed run";
  EXPECT_TRUE(Leftovers().isEmpty());
  config.open(QIODevice::ReadOnly);
  EXPECT_TRUE(config.readAll().contains("<UpdateDate UpdateDateValue=\"01-Sep-2026\"/>")) << "not saved";
  config.close();

  Cache("DROP TRIGGER refuse");
  ASSERT_TRUE(Run(11).result);
  EXPECT_EQ(Updates().size(), 2);
}

// Without ATT nothing is read, but what the cache holds is still exported; a cache table
// the export cannot read ends its pass with the texts of each kind, and the run goes on.
TEST_F(CachedAttendanceTest, WithoutAttendanceTableTheCacheIsExported) {
  ASSERT_TRUE(Run(9).result);
  const int daily = Count("SELECT COUNT(*) FROM DAILY_ATT");
  ASSERT_GT(daily, 0);
  db->execute("DROP TABLE ATT");
  Cache(
      "UPDATE DAILY_ATT SET oldcode = NULL;"
      "ALTER TABLE PERIOD_ATT RENAME TO OLD_PERIOD;"
      "CREATE TABLE PERIOD_ATT (stdkey, attdate, perkey, header, oldcode, newcode);");
  const EngineRun run = Run(10);
  ASSERT_TRUE(run.result);
  EXPECT_FALSE(run.LoggedStart("7|Starting Attendance Extracts"));
  EXPECT_EQ(Lines("Cached Daily Attendance"), daily);
  EXPECT_EQ(Lines("Cached Period Attendance"), 0);
  EXPECT_TRUE(
      run.LoggedStart("4|CreateStudentPeriodAttendanceFromDB Warning: Sql Error: no such column: reason"));
  EXPECT_TRUE(run.Logged("9|Update Query: "));
  EXPECT_TRUE(
      run.Logged("9|Attendance Query: SELECT stdkey, attdate, reason, excused, absent, tardy, truant, "
                 "discipline, timeframe, oldcode, newcode FROM DAILY_ATT WHERE newcode IS NOT NULL AND "
                 "(newcode <> oldcode OR oldcode IS NULL) AND (header = 'AttTimeFrameRef' OR header = '')"));

  Cache("DROP TABLE DAILY_ATT");
  const EngineRun skipped = Run(11);
  ASSERT_TRUE(skipped.result);
  EXPECT_NE(std::find(skipped.progress.begin(), skipped.progress.end(),
                      "Daily Attendance Table does not exist, skipping"),
            skipped.progress.end());
}

// A fresh import folder and no ATT: nothing to export, and no cache is made for it.
TEST_F(CachedAttendanceTest, WithoutAttendanceTableOrCacheBothKindsAreSkipped) {
  db->execute("DROP TABLE ATT");
  const EngineRun run = Run(9);
  ASSERT_TRUE(run.result);
  for (const char* line : {"Daily Attendance Table does not exist, skipping",
                           "Period Attendance Table does not exist, skipping"}) {
    EXPECT_NE(std::find(run.progress.begin(), run.progress.end(), line), run.progress.end()) << line;
  }
  EXPECT_FALSE(QFile::exists(import + "Attendance/Attendance.db"));
  ASSERT_EQ(Updates().size(), 1);
  EXPECT_EQ(Lines("Cached Daily Attendance"), -1);
}

// The steps of an attendance run, opened to the test.
class StepEngine : public ExpEngine {
 public:
  using ExpEngine::CalculateSchoolDates;
  using ExpEngine::CreateStudentDailyAttendanceFromDB;
  using ExpEngine::CreateStudentPeriodAttendanceFromDB;
  using ExpEngine::LoadIncludedStudentList;
  using ExpEngine::ReadRunParameters;
  using ExpEngine::StartAttendanceExtracts;
  using ExpEngine::StartUpdateStep;
};

// The steps of an attendance run of school 1 up to the reading, with the same run
// configuration as the first run's, so that the import folder is kept as it is.
void ReadAttendanceSteps(StepEngine& engine, const IlvaneDb& db, const QString& import) {
  const QMap<QString, QString> parameters{
      {"dsn", db.dsn()}, {"user", "reader"}, {"pwd", "s3cret"}, {"school", "1"}, {"path", import}};
  engine.SetParameters(parameters);
  ASSERT_TRUE(engine.SetPDEFolder(import));
  engine.ReadRunParameters();
  ASSERT_TRUE(engine.DetectDatabaseType(parameters));
  engine.ConfigValues().schoolNumber = engine.SchoolId();
  engine.ConfigValues().schoolYear = engine.SchoolYearText();
  engine.ConfigValues().dsn = XString::FromQString(db.dsn());
  engine.ConnectForRun(engine.MakeConnectionString(engine.SchoolId(), engine.SchoolYearText()), false);
  engine.CalculateSchoolDates();
  engine.LoadIncludedStudentList();
  engine.StartUpdateStep();
  engine.StartAttendanceExtracts();
}

// The count of an SQL query on the engine's own cache connection (which sees what it holds).
int OwnCount(StepEngine& engine, const char* sql) {
  sqlite::Query query(engine.Attendance().Db(), sql);
  return query.Step() ? query.StringColumn("COUNT(*)").value_or("0").ToInt() : -1;
}

// The update file cannot be written while the rows are exported: the run ends, and not one
// row is kept as exported, whatever the passes had marked before.
TEST_F(CachedAttendanceTest, UpdateFileThatCannotBeWrittenEndsTheRun) {
  ASSERT_TRUE(Run(9).result);
  Cache("UPDATE DAILY_ATT SET oldcode = NULL; UPDATE PERIOD_ATT SET oldcode = NULL;");
  XClock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
  {
    StepEngine engine;
    ASSERT_NO_FATAL_FAILURE(ReadAttendanceSteps(engine, *db, import));
    // The daily rows go out and are marked, then the disk refuses the period section.
    engine.HoldExportedCodes();
    engine.CreateStudentDailyAttendanceFromDB();
    EXPECT_GT(OwnCount(engine, "SELECT COUNT(*) FROM DAILY_ATT WHERE oldcode IS NOT NULL"), 0);
    engine.UpdateFile()->Close();
    EXPECT_THROW(engine.CreateStudentPeriodAttendanceFromDB(), XException);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DAILY_ATT WHERE oldcode IS NOT NULL"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PERIOD_ATT WHERE oldcode IS NOT NULL"), 0);
  EXPECT_EQ(Updates().size(), 1) << "only the first run's";
  EXPECT_TRUE(Leftovers().isEmpty());
}

}  // namespace

// SQLite ends the held transaction by itself while the daily rows are marked (as it does
// after a full disk or an I/O error). The period pass that follows must not mark its rows
// at once: the update file is not in place yet, and a run that stops before it is would
// have them marked without a line the importer ever reads.
TEST_F(CachedAttendanceTest, TransactionEndedBySqliteMarksNothingLater) {
  ASSERT_TRUE(Run(9).result);
  Cache(
      "UPDATE DAILY_ATT SET oldcode = NULL; UPDATE PERIOD_ATT SET oldcode = NULL;"
      "CREATE TRIGGER io_error BEFORE UPDATE OF oldcode ON DAILY_ATT BEGIN SELECT RAISE(ROLLBACK, 'disk I/O "
      "error'); END;");
  XClock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
  {
    StepEngine engine;
    ASSERT_NO_FATAL_FAILURE(ReadAttendanceSteps(engine, *db, import));
    engine.HoldExportedCodes();
    engine.CreateStudentDailyAttendanceFromDB();
    EXPECT_FALSE(engine.ExportedCodesHeld()) << "the trigger ended the transaction";
    engine.CreateStudentPeriodAttendanceFromDB();
    EXPECT_EQ(OwnCount(engine, "SELECT COUNT(*) FROM PERIOD_ATT WHERE oldcode IS NOT NULL"), 0);
    // The run stops here, before the update file is put in place.
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DAILY_ATT WHERE oldcode IS NOT NULL"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PERIOD_ATT WHERE oldcode IS NOT NULL"), 0);
}
