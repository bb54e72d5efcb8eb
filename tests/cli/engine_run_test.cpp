// Whole extraction runs of the binary against the generated Ilvane database.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

// Every run gets this as its fake time, so the dates the binary works from are fixed; that is why
// the attendance windows expected below stop at 14 December 2026.
const char kToday[] = "2026-12-13 10:00:00";
// Written into the import folder; the tests look for "\tSucceeded\tSucceeded" after a good run and
// "\tFailed\t" after a failed one.
const char kStatusFile[] = "Data ExtractorStatus.tmp";
// Tests read whether this index file exists to tell a finished export from a stopped one: it is
// present after a successful run and absent after every failure case.
const char kIndexFile[] = "Ilvane.PDE";

// The progress lines of a run in their order, from the first look-up step on.
const QStringList kLookupLines = {
    "inc_progress\tReading Included Student List...",
    "inc_progress\tReading Student Home Language Codes...",
    "inc_progress\tReading Relationship Codes...",
    "inc_progress\tReading Staff Positions...",
    "inc_progress\tReading Communication Kind Codes...",
    "inc_progress\tReading Medical Condition Codes...",
    "inc_progress\tReading Conduct Placement Codes...",
    "inc_progress\tReading Medical Condition Codes...",
    "inc_progress\tReading Medical History Codes...",
    "inc_progress\tReading Fee Codes...",
};

// Each test gets its own temporary folder, and every run writes into its import subfolder, so
// files left by one test never reach another.
class EngineRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // No trailing slash here; File() adds the separator and --path is passed as it stands.
    path = folder.path() + "/import";
  }

  // An empty dsn falls back to the database's own data source, so a failure case can name
  // "NoSuchSource" while the user, password, environment and fake time stay the same.
  BridgeRun Run(const IlvaneDb& db, const QStringList& extra, const QString& dsn = QString()) {
    BridgeRunOptions options;
    options.fakeTime = kToday;
    options.env = db.env();
    QStringList args{"run", "--path=" + path, "--dsn=" + (dsn.isEmpty() ? db.dsn() : dsn), "--user=reader",
                     "--pwd=s3cret"};
    // Extra options come after the connection options.
    return runBridge(args + extra, options);
  }

  QString File(const QString& name) const { return path + "/" + name; }

  // The progress lines of a run, in order, from its start_progress line on.
  static QStringList Progress(const BridgeRun& run) {
    // Clearing on each start_progress keeps only the lines from the last progress start on, so the
    // first entry is the step total; with no start_progress at all, every progress line from the
    // beginning is kept.
    QStringList lines;
    for (const QString& line : run.outLines()) {
      if (line.startsWith("start_progress")) lines.clear();
      if (line.startsWith("inc_progress") || line.startsWith("start_progress") || line == "end_progress" ||
          line == "bridge_complete")
        lines << line;
    }
    return lines;
  }

  // A run configuration that records a run (reading an absent one may leave an empty file).
  bool ConfigSaved() const { return readFileBytes(File("SchoolConfig.xml")).contains("<LastSchoolNumber "); }

  QStringList LogCopies() const { return QDir(path).entryList({"*.log"}, QDir::Files); }

  QTemporaryDir folder;
  QString path;
};

TEST_F(EngineRunTest, WholeRunWritesTheImportFolder) {
  const BridgeRun run = Run(IlvaneDb::get(), {"--school=1"});
  // ASSERT rather than EXPECT, because every later check reads output and files that only a
  // finished run writes.
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const QStringList progress = Progress(run);
  // 0 + 10 + 2 + 31 steps, and attendance from 3 September: (101 days / 6) + 1 twice.
  ASSERT_FALSE(progress.isEmpty());
  // The demographic run's 43 steps plus the attendance steps: 101 / 6 is 16 in integer division,
  // plus 1 is 17 per kind, twice is 34, and 43 + 34 = 77.
  EXPECT_EQ(progress.first(), "start_progress\t77");
  // Set-up steps, then the look-up tables, before any table file.
  const QStringList setup = {"inc_progress\tReading Calculate School Start/End Dates...",
                             "inc_progress\tReading Check if using A/B Days...",
                             "inc_progress\tReading AB Days..."};
  // mid(1, …) skips the start_progress line, so the set-up and look-up lines must follow it
  // directly; kLookupLines lists Medical Condition Codes twice, so that repeat is required too.
  EXPECT_EQ(progress.mid(1, setup.size() + kLookupLines.size()), setup + kLookupLines)
      << run.out.toStdString();
  // The tail starts with a second Calculate School Start/End Dates step, so this step must come
  // again after the table files and before the calendar.
  QStringList expectedTail = {"inc_progress\tReading Calculate School Start/End Dates...",
                              "inc_progress\tReading Included Calendar List...",
                              "inc_progress\tReading Calendar..."};
  // Attendance by time stamp from the first school day, a week at a time sharing the
  // boundary day, the last window ending tomorrow: period attendance, then daily.
  for (const char* kind : {"Period", "Daily"}) {
    expectedTail << QStringLiteral("inc_progress\tReading Student %1 Attendance...").arg(kind);
    // Each window starts 6 days after the previous one and ends on the next one's start, e.g.
    // 08/17/2026 to 08/23/2026, then 08/23/2026 to 08/29/2026.
    for (QDate from(2026, 8, 17); from < QDate(2026, 12, 14); from = from.addDays(6)) {
      // Only the last window is clipped: it starts 12/09/2026, and 6 days later would be 12/15, so
      // it ends 12/14/2026.
      const QDate to = std::min(from.addDays(6), QDate(2026, 12, 14));
      expectedTail << QStringLiteral("inc_progress\tReading Student %1 Attendance (%2 to %3)...")
                          .arg(kind, from.toString("MM/dd/yyyy"), to.toString("MM/dd/yyyy"));
    }
  }
  expectedTail << "inc_progress\tReading Cached Daily Attendance..."
               << "inc_progress\tReading Cached Period Attendance..."
               << "inc_progress\tExport complete."
               << "end_progress"
               << "bridge_complete";
  // Only the tail is compared, so the number of table-file lines between the look-ups and the
  // calendar can vary without breaking the test.
  EXPECT_EQ(progress.mid(progress.size() - expectedTail.size()), expectedTail) << run.out.toStdString();
  // Either form is accepted: an exact log line or the text anywhere in standard output.
  EXPECT_TRUE(run.outLines().contains("log\t7\t\tSchool Id: 1") || run.out.contains("School Id: 1"));
  EXPECT_TRUE(run.out.contains("SchoolType: High School")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("School Year: 26"));

  const QByteArray index = readFileBytes(File(kIndexFile));
  // The index begins with a line of 91 slashes, and its lines end in CRLF, like the config file's.
  EXPECT_TRUE(index.startsWith(QByteArray(91, '/') + "\r\n")) << index.left(200).toStdString();
  EXPECT_TRUE(index.contains("#pragma creator \"ilvane\" \"4.1.1.1\"\r\n\r\n")) << index.toStdString();
  EXPECT_TRUE(index.contains("// Import Files and Headers\r\n")) << index.toStdString();
  EXPECT_TRUE(index.contains("#include \"Students.pef\"\r\n")) << index.toStdString();

  const QByteArray config = readFileBytes(File("SchoolConfig.xml"));
  EXPECT_TRUE(config.startsWith("<SchoolConfig>\r\n")) << config.toStdString();
  for (const char* line : {"<LastSchoolNumber LastSchoolNumberValue=\"1\"/>\r\n",
                           "<LastSchoolYear LastSchoolYearValue=\"26\"/>\r\n",
                           "<LastBridgeVersion LastBridgeVersionValue=\"4.1.1.1\"/>\r\n",
                           "<LastBridgeLogLevel LastBridgeLogLevelValue=\"7\"/>\r\n"}) {
    EXPECT_TRUE(config.contains(line)) << line << "\n" << config.toStdString();
  }
  // The LastDSN line is built from the generated data source, because Run passed that name when no
  // other was given.
  EXPECT_TRUE(config.contains(("<LastDSN LastDSNValue=\"" + IlvaneDb::get().dsn() + "\"/>\r\n").toUtf8()));

  EXPECT_TRUE(readFileBytes(File(kStatusFile)).contains("\tSucceeded\tSucceeded"))
      << readFileBytes(File(kStatusFile)).toStdString();
  // Exactly one log file is copied into the import folder.
  ASSERT_EQ(LogCopies().size(), 1);
  const QByteArray log = readFileBytes(File(LogCopies().first()));
  EXPECT_TRUE(log.contains("Including Student ") || log.contains("Reading Fee Codes..."))
      << log.left(500).toStdString();
  // The password given on the command line must reach neither the log copy nor standard output.
  EXPECT_FALSE(log.contains("s3cret"));
  EXPECT_FALSE(run.out.contains("s3cret"));
}

TEST_F(EngineRunTest, DemographicSwitchLeavesOutAttendance) {
  const BridgeRun run = Run(IlvaneDb::get(), {"--school=2", "--demo"});
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const QStringList progress = Progress(run);
  ASSERT_FALSE(progress.isEmpty());
  // 43 steps, 34 fewer than the whole run of school 1: the attendance steps are left out.
  EXPECT_EQ(progress.first(), "start_progress\t43");
  EXPECT_FALSE(progress.contains("inc_progress\tReading Included Calendar List..."));
  EXPECT_TRUE(run.out.contains("SchoolType: Elementary")) << run.out.toStdString();
  EXPECT_TRUE(QFile::exists(File(kIndexFile)));
  // A demographic run writes no .PDU files into the import folder.
  EXPECT_TRUE(QDir(path).entryList({"*.PDU"}, QDir::Files).isEmpty());
}

struct FailedRunCase {
  const char* name;
  // Passed through to Run, which uses the generated data source when this is empty.
  const char* dsn;  // empty: the generated data source
  const char* school;
  const char* outLine;    // a line on standard output
  // When empty, the standard error check below is skipped.
  const char* errorLine;  // on standard error; empty for none
};
void PrintTo(const FailedRunCase& c, std::ostream* os) {
  *os << c.name;
}

// Adds parameters to the fixture so failure cases reuse Run, Progress and the file helpers.
class EngineFailedRunTest : public EngineRunTest, public ::testing::WithParamInterface<FailedRunCase> {};

TEST_P(EngineFailedRunTest, FailsWithoutClaimingSuccess) {
  const FailedRunCase& c = GetParam();
  const BridgeRun run =
      Run(IlvaneDb::get(), {QStringLiteral("--school=") + QString::fromUtf8(c.school)}, c.dsn);
  EXPECT_EQ(run.exitCode, 1);
  // Once: the reason of a failed run is logged a single time.
  EXPECT_EQ(run.out.count(QString::fromUtf8(c.outLine)), 1) << run.out.toStdString();
  if (*c.errorLine) {
    EXPECT_TRUE(run.errLines().contains(QString::fromUtf8(c.errorLine))) << run.err.toStdString();
  }
  const QStringList progress = Progress(run);
  // A failed run still ends its progress with end_progress, but never reports completion.
  EXPECT_TRUE(progress.contains("end_progress")) << run.out.toStdString();
  EXPECT_FALSE(progress.contains("bridge_complete"));
  EXPECT_FALSE(progress.contains("inc_progress\tExport complete."));
  EXPECT_FALSE(QFile::exists(File(kIndexFile)));
  EXPECT_FALSE(ConfigSaved());
  EXPECT_TRUE(readFileBytes(File(kStatusFile)).contains("\tFailed\t"))
      << readFileBytes(File(kStatusFile)).toStdString();
  // The log copy is written even when the run fails.
  EXPECT_EQ(LogCopies().size(), 1);
}

// The school cases carry text that reads as SQL or holds a quote; each is rejected as not a
// number, with the same reason on standard output and as an error line on standard error.
INSTANTIATE_TEST_SUITE_P(
    Failures, EngineFailedRunTest,
    ::testing::Values(FailedRunCase{"UnreachableSource", "NoSuchSource", "1",
                                    "Could not Execute bridge : Could not set database type", ""},
                      FailedRunCase{"SchoolNotANumber", "", "1 OR 1=1",
                                    "School Number must be a number: 1 OR 1=1",
                                    "error\tSchool Number Error\tSchool Number must be a number: 1 OR 1=1"},
                      FailedRunCase{"SchoolWithQuote", "", "1'", "School Number must be a number: 1'",
                                    "error\tSchool Number Error\tSchool Number must be a number: 1'"}),
    [](const auto& p) { return std::string(p.param.name); });

// A copy of the generated database with one column dropped, behind a data source of its own.
class EngineDamagedDbTest : public EngineRunTest {
 protected:
  // Generates a fresh copy under the test's own folder rather than using the shared database, then
  // drops the column with python3's sqlite3 module; table and column are joined into the ALTER
  // TABLE text, so python3 must be on the PATH.
  IlvaneDb Damaged(const char* table, const char* column) {
    IlvaneDbOptions options;
    const IlvaneDb db = IlvaneDb::generate(options, folder.path() + "/db");
    QProcess python;
    python.start("python3",
                 {"-c",
                  "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                  "c.execute('ALTER TABLE ' + sys.argv[2] + ' DROP COLUMN ' + sys.argv[3]); c.commit()",
                  db.databasePath(), table, column});
    python.waitForFinished();
    // EXPECT, not ASSERT: the database is returned even if dropping the column failed.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return db;
  }
};

TEST_F(EngineDamagedDbTest, MissingRequiredFieldEndsTheRun) {
  // With COD.DE gone, the run must stop with exit code 1 and write neither the index nor a config
  // that records the run.
  const IlvaneDb db = Damaged("COD", "DE");
  const BridgeRun run = Run(db, {"--school=1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.contains("Required Field does not exist : DE in table COD")) << run.out.toStdString();
  const QStringList progress = Progress(run);
  EXPECT_TRUE(progress.contains("end_progress"));
  EXPECT_FALSE(progress.contains("bridge_complete"));
  EXPECT_FALSE(QFile::exists(File(kIndexFile)));
  EXPECT_FALSE(ConfigSaved());
  EXPECT_TRUE(readFileBytes(File(kStatusFile)).contains("\tFailed\t"));
}

TEST_F(EngineDamagedDbTest, MissingOptionalTableIsSkipped) {
  IlvaneDbOptions options;
  options.variant = "minimal";
  // The minimal variant has no DAY table; the run still completes, and the log copy names the
  // missing table.
  const BridgeRun run = Run(IlvaneDb::get(options), {"--school=1"});
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(Progress(run).contains("bridge_complete"));
  ASSERT_EQ(LogCopies().size(), 1);
  EXPECT_TRUE(readFileBytes(File(LogCopies().first())).contains("Table does not exist : DAY"));
  EXPECT_TRUE(QFile::exists(File(kIndexFile)));
}

}  // namespace
