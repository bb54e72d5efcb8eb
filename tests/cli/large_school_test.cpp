// A run over a generated school of 2,000 students: every table file holds exactly the
// rows plain SQL over the same database selects, and every line has as many fields as
// the import index names for its file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

// The students of school 1 that a run on 13 December 2026 exports.
const char kIncluded[] = "SELECT SN FROM STU WHERE DEL = 0 AND SC = 1 AND (LD IS NULL OR LD > '2026-12-13')";
// A contact row counts only if at least one of its four name columns holds more than spaces;
// COALESCE turns a NULL column into '' so that it counts as empty.
const char kNamed[] =
    "(TRIM(COALESCE(NM, '')) <> '' OR TRIM(COALESCE(LN, '')) <> '' OR TRIM(COALESCE(MN, '')) <> '' OR "
    "TRIM(COALESCE(FN, '')) <> '')";
// A staff row counts while it has no leave date or one after the run's day, the same cutoff
// kIncluded uses for students.
const char kStaffStays[] = "(STF.LD IS NULL OR STF.LD > '2026-12-13')";

// The lines of the immunization file: one per filled date column of an IMM row.
QString ImmunizationLines(const QString& included) {
  // Builds the list of date column names: each series entry gives its prefix with every number
  // from first to last, so {"P", 1, 5} gives P1 through P5. The series give 44 names and the extra
  // list below adds 9, 53 in all.
  QStringList dates;
  const struct {
    const char* prefix;
    int first, last;
  } series[] = {{"P", 1, 5}, {"D", 1, 5}, {"A", 1, 3}, {"R", 1, 2},  {"U", 1, 2},  {"H", 1, 1}, {"T", 1, 4},
                {"I", 1, 3}, {"V", 1, 3}, {"Y", 1, 4}, {"HA", 1, 2}, {"O1", 1, 5}, {"O2", 1, 5}};
  for (const auto& s : series) {
    for (int n = s.first; n <= s.last; ++n) dates << QString("%1%2").arg(s.prefix).arg(n);
  }
  dates << "XD"
        << "DB"
        << "PED"
        << "DED"
        << "AED"
        << "YED"
        << "IED"
        << "HAD"
        << "VED";
  QStringList filled;
  // In SQLite each "(col IS NOT NULL)" is 1 or 0, so the sum counts filled dates over every row; a
  // row with only P1 and D2 filled adds 2.
  for (const QString& date : dates) filled << "(" + date + " IS NOT NULL)";
  return "SELECT SUM(" + filled.join(" + ") + ") FROM IMM WHERE DEL = 0 AND SC = 1 AND SN IN (" + included +
         ")";
}

// A conduct code file: the school's and the district's codes of one ADS field.
QString ConductCodes(const char* field) {
  // Schools 0 and 1 both match, so district-wide codes are counted alongside school 1's own.
  return QString("SELECT COUNT(*) FROM COD WHERE TC = 'ADS' AND FC = '%1' AND DEL = 0 AND SC IN (0, 1)")
      .arg(field);
}

// The bridge runs once for the whole suite, in SetUpTestSuite, and both tests read the same output
// folder through the static pointers.
class LargeSchoolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IlvaneDbOptions options;
    options.schools = 2;
    options.students = 2000;
    options.days = 20;
    options.seed = 11;
    db_ = &IlvaneDb::get(options);
    folder_ = new QTemporaryDir;
    BridgeRunOptions run;
    // The fixed time puts the run on the day that the SQL cutoffs name, so the leave-date filters
    // agree with the export.
    run.fakeTime = "2026-12-13 10:00:00";
    run.env = db_->env();
    // The path is given with a trailing slash.
    result_ = new BridgeRun(runBridge({"run", "--path=" + folder_->path() + "/", "--dsn=" + db_->dsn(),
                                       "--user=reader", "--pwd=s3cret", "--school=1", "--linkstaff=false"},
                                      run));
  }
  static void TearDownTestSuite() {
    // The result is deleted before the folder; deleting the QTemporaryDir removes the folder and
    // every file the run wrote.
    delete result_;
    delete folder_;
  }

  static QByteArray File(const QString& name) { return readFileBytes(folder_->path() + "/" + name); }
  // Counts CRLF pairs, so a last line without "\r\n" is not counted.
  static int Lines(const QString& name) { return static_cast<int>(File(name).count("\r\n")); }
  static int Count(const QString& sql) { return db_->scalar(sql).toInt(); }

  static const IlvaneDb* db_;
  static QTemporaryDir* folder_;
  static BridgeRun* result_;
};

// These stay null until SetUpTestSuite runs.
const IlvaneDb* LargeSchoolTest::db_ = nullptr;
QTemporaryDir* LargeSchoolTest::folder_ = nullptr;
BridgeRun* LargeSchoolTest::result_ = nullptr;

TEST_F(LargeSchoolTest, EveryFileHoldsTheRowsTheDatabaseSelects) {
  // Only the last 3000 characters of the output are shown, enough for the failing step without
  // flooding the report.
  ASSERT_EQ(result_->exitCode, 0) << result_->out.right(3000).toStdString();
  const QString included = QString::fromLatin1(kIncluded);
  const struct {
    const char* file;
    QString sql;
  } cases[] = {
      {"Students.pef", "SELECT COUNT(*) FROM (" + included + ")"},
      {"StudentCustom.pef", "SELECT COUNT(*) FROM (" + included + ")"},
      {"StudentCon.pef", "SELECT COUNT(*) FROM CON WHERE DEL = 0 AND SN IN (" + included + ") AND " +
                             QString::fromLatin1(kNamed)},
      {"StudentLockers.pef",
       "SELECT COUNT(*) FROM LKR WHERE DEL = 0 AND SC = 1 AND SN <> 0 AND SN IN (" + included + ")"},
      {"StudentParking.pef",
       "SELECT COUNT(*) FROM SUP WHERE DEL = 0 AND SC = 1 AND SN <> 0 AND SN IN (" + included + ")"},
      {"StuSports.pef",
       "SELECT COUNT(*) FROM SUP WHERE DEL = 0 AND SC = 1 AND SN <> 0 AND SN IN (" + included + ")"},
      {"StudentSched.pef", "SELECT COUNT(*) FROM SEC WHERE DEL = 0 AND SC = 1 AND SN IN (" + included + ")"},
      {"Calendar.pef",
       "SELECT COUNT(*) FROM DAY WHERE DEL = 0 AND SC = 1 AND strftime('%w', DT) NOT IN ('0', '6')"},
      {"Terms.pef", "SELECT COUNT(*) FROM TRM WHERE DEL = 0 AND SC = 1"},
      {"Courses.pef", "SELECT COUNT(*) FROM CRS WHERE DEL = 0 AND SC = 1"},
      {"Sections.pef", "SELECT COUNT(*) FROM MST WHERE DEL = 0 AND SC = 1"},
      {"Sports.pef",
       "SELECT COUNT(*) FROM COD WHERE TC = 'SUP' AND FC IN ('S1', 'S2', 'S3') AND DEL = 0 AND SC = 1"},
      {"Teachers.pef", "SELECT COUNT(*) FROM TCH WHERE DEL = 0 AND SC = 1 AND TN <> 0"},
      {"Teachers2.pef",
       "SELECT COUNT(*) FROM TCH, STF WHERE STF.ID = TCH.ID AND STF.DEL = 0 AND STF.SC = 1 AND TCH.DEL = 0 "
       "AND "
       "TCH.SC = 1"},
      {"TchContacts.pef",
       "SELECT COUNT(*) FROM TCH, STF WHERE STF.ID = TCH.ID AND STF.DEL = 0 AND STF.SC = 1 AND TCH.DEL = 0 "
       "AND "
       "TCH.SC = 1 AND STF.ECN <> '' AND " +
           QString::fromLatin1(kStaffStays)},
      {"Staff.pef",
       "SELECT COUNT(*) FROM STF WHERE ID <> 0 AND DEL = 0 AND " + QString::fromLatin1(kStaffStays)},
      {"StaffCon.pef", "SELECT COUNT(*) FROM STF WHERE ECN <> '' AND DEL = 0 AND SC = 1 AND " +
                           QString::fromLatin1(kStaffStays)},
      {"GradeComments.pef", "SELECT COUNT(*) FROM COD WHERE TC = 'GRD' AND DEL = 0 AND SC = 1"},
      {"StudentGrades.pef",
       "SELECT COUNT(*) FROM GRD WHERE DEL = 0 AND SC = 1 AND SE <> 0 AND SN IN (" + included + ")"},
      {"StudentMedHist.pef",
       "SELECT COUNT(*) FROM MED WHERE DEL = 0 AND SC = 1 AND SN IN (" + included + ")"},
      {"StudentMed.pef", "SELECT COUNT(*) FROM MHS WHERE DEL = 0 AND SC = 1 AND SN IN (" + included + ")"},
      {"StudentMedImmun.pef", ImmunizationLines(included)},
      {"FeeAccounts.pef", "SELECT 2"},
      {"StudentFees.pef", "SELECT COUNT(*) FROM FEE WHERE DEL = 0 AND SN IN (" + included + ")"},
      {"StuFeesPay.pef", "SELECT COUNT(*) FROM FEE WHERE DEL = 0 AND SN IN (" + included + ")"},
      {"ConductInType.pef", ConductCodes("CD")},
      {"ConductOutType.pef", ConductCodes("DS")},
      {"ConductOutStatus.pef", ConductCodes("RST")},
      {"StudentCndIncident.pef",
       "SELECT COUNT(*) FROM ADS, STU WHERE STU.ID = ADS.PID AND ADS.DEL = 0 AND ADS.SC = 1 AND STU.SN IN (" +
           included + ")"},
      {"StudentCndOutcome.pef",
       "SELECT COUNT(*) FROM ADS, STU WHERE STU.ID = ADS.PID AND ADS.DEL = 0 AND ADS.SC = 1 AND STU.SN IN (" +
           included + ")"},
      {"AttCodes.pef", "SELECT COUNT(*) FROM ABS WHERE DEL = 0 AND SC = 1"},
  };
  // The line count must equal the SQL count exactly, so a table file carries no header line of its
  // own; its columns are named only in the index file.
  for (const auto& c : cases) {
    const int expected = Count(c.sql);
    EXPECT_EQ(Lines(c.file), expected) << c.file << ": " << c.sql.toStdString();
  }
  // Guards against a match where the filters leave almost no students, which would make the
  // per-file checks pass trivially.
  EXPECT_GT(Lines("Students.pef"), 1500);
}

// A value with a tab or a line break in it must not split a line or shift its columns.
TEST_F(LargeSchoolTest, EveryLineHasTheColumnsOfItsHeader) {
  ASSERT_EQ(result_->exitCode, 0);
  const QByteArray index = File("Ilvane.PDE");
  // Each index entry is three CRLF-ended lines: a "// " comment, the tab-separated header (group
  // 1), then an #include naming the table file (group 2).
  static const QRegularExpression entry("// [^\r\n]*\r\n([^\r\n]*)\r\n#include \"([^\"]+)\"\r\n");
  int files = 0;
  for (const QRegularExpressionMatch& match : entry.globalMatch(QString::fromUtf8(index))) {
    // A header "A\tB\tC" has two tabs, so every line of that file must have 3 fields.
    const int columns = static_cast<int>(match.captured(1).count('\t')) + 1;
    const QByteArray bytes = File(match.captured(2));
    int line = 0;
    // Splitting on '\n' leaves the '\r' at the end of each line; the empty piece after the final
    // '\n' is skipped. The ASSERTs stop the test at the first bad line.
    for (const QByteArray& text : bytes.split('\n')) {
      if (text.isEmpty()) continue;
      ++line;
      ASSERT_TRUE(text.endsWith('\r')) << match.captured(2).toStdString() << " line " << line;
      ASSERT_EQ(text.count('\t') + 1, columns)
          << match.captured(2).toStdString() << " line " << line << ": " << text.toStdString();
    }
    ++files;
  }
  // Requires at least 30 index entries, so that a regex matching nothing cannot make the test
  // pass.
  EXPECT_GE(files, 30);
}

}  // namespace
