// The engine in this process against the generated Ilvane database: progress size,
// the included student and calendar lists, and the code tables.
#include "engine/exp_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "foundation/x_clock.h"
#include "foundation/x_file.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::IlvaneDb;

// Opens the steps of a run to the test; nothing else is changed.
class RunEngine : public ExpEngine {
 public:
  using ExpEngine::LoadIncludedCalendarList;
  using ExpEngine::LoadIncludedStudentList;
  using ExpEngine::m_StudentFilter;
  using ExpEngine::ReadRunParameters;
};

// Fixes XClock at 10:00 on the given day for the object's lifetime and unfixes it on destruction.
// Each test that computes from today sees one known date and leaves no fixed clock behind.
struct ClockAt {
  explicit ClockAt(const QDate& day) { XClock::SetFixed(QDateTime(day, QTime(10, 0))); }
  ~ClockAt() { XClock::SetFixed(std::nullopt); }
};

// Gives each test a fresh temporary import folder and an engine whose writeLog lines are kept as
// "level|message" strings; the third signal argument is dropped.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QObject::connect(&engine, &AppTaskBase::writeLog,
                     [this](int level, const QString& message, const QString&) {
                       log.push_back(std::to_string(level) + "|" + message.toStdString());
                     });
    // A separator is appended to the directory path, so files the tests write as folder.path() +
    // "/name" sit in this import folder.
    engine.SetImportFolder(XFileSpec(XString::FromQString(folder.path() + "/")));
  }

  // Matches whole log lines only, so level and message must both agree exactly, trailing spaces
  // included.
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  // Declared first, so destroyed last: the import folder outlives the engine that points at it.
  QTemporaryDir folder;
  // Before the engine, whose destructor still logs.
  std::vector<std::string> log;
  RunEngine engine;
};

struct ProgressCase {
  const char* name;
  QDate today;
  // Bit flags as the cases use them: 0 gives the 12 base steps, 1 adds the 31 demographic steps, 2
  // adds two date-window parts, and 3 and -1 add both.
  int flags;
  const char* filterDaily;
  const char* updateDate;  // "UpdateDate" stored by the last run; empty for no run configuration
  int size;
};
// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgressSizeTest : public EngineFixture, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressSizeTest, CountsTheStepsOfARun) {
  const ProgressCase& c = GetParam();
  const ClockAt clock(c.today);
  // Writes SchoolConfig.xml only when the case gives a last-run date, so the other cases start
  // from a folder without it.
  if (*c.updateDate) {
    XFile file;
    file.Open(XFileSpec(XString::FromQString(folder.path() + "/SchoolConfig.xml")), XFile::kModeWrite);
    file.Write(XString("<SchoolConfig>\r\n<UpdateDate UpdateDateValue=\"") + c.updateDate +
               "\"/>\r\n</SchoolConfig>\r\n");
    file.Close();
  }
  engine.SetParameters({{"filterdaily", c.filterDaily}});
  EXPECT_EQ(engine.GetProgressSize(c.flags), c.size);
  // The engine has no set-up steps of its own to count.
  EXPECT_TRUE(Logged("7|Calculating Progress Size: Setup total is 0 or less"));
  EXPECT_FALSE(Logged("7|Calculating Progress Size: LUT total is 0 or less"));
}

// Twelve days since a last run on 3 October make 2 windows, so each part is 2 + 1 = 3 and the
// total is 43 + 3 + 3 = 49. A last run yesterday or in the future still gives parts of 2. An
// unreadable date gives 59, the same as no run configuration. The daily filter leaves 51 - 43 = 8
// steps for both parts together.
INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressSizeTest,
    ::testing::Values(
        // 0 set-up + 10 look-up + 2 + 31 import steps.
        ProgressCase{"DemographicOnly", QDate(2009, 10, 15), 1, "", "", 43},
        ProgressCase{"NoSteps", QDate(2009, 10, 15), 0, "", "", 12},
        // From 3 September: 42 days / 6 = 7 windows, each part 7 + 1.
        ProgressCase{"AllSinceSeptember", QDate(2009, 10, 15), 3, "", "", 59},
        ProgressCase{"AllDailyFiltered", QDate(2009, 10, 15), 3, "true", "", 51},
        ProgressCase{"AllFromFlagsMinusOne", QDate(2009, 10, 15), -1, "", "", 59},
        // In March the school year began the September before: 193 days / 6 = 32.
        ProgressCase{"SpringUsesLastSeptember", QDate(2009, 3, 15), 3, "", "", 43 + 33 + 33},
        ProgressCase{"AttendanceOnly", QDate(2009, 10, 15), 2, "", "", 12 + 8 + 8},
        ProgressCase{"LastRunYesterday", QDate(2009, 10, 15), 3, "", "14-Oct-2009", 43 + 2 + 2},
        ProgressCase{"LastRunInTheFuture", QDate(2009, 10, 15), 3, "", "20-Oct-2009", 43 + 2 + 2},
        ProgressCase{"LastRunTwelveDaysAgo", QDate(2009, 10, 15), 3, "", "03-Oct-2009", 43 + 3 + 3},
        ProgressCase{"UnreadableUpdateDate", QDate(2009, 10, 15), 3, "", "sometime", 59}),
    [](const auto& p) { return std::string(p.param.name); });

// The look-up steps read school 1 of the generated district on its reference day.
class LookupStepsTest : public EngineFixture {
 protected:
  // Connects the engine to school 1 of the generated database. Parameters are set and read before
  // the database type is detected, and the connection string is built from the school id and year
  // they yield.
  void Start(const QMap<QString, QString>& extra = {}) {
    const IlvaneDb& db = IlvaneDb::get();
    db.applyToProcess();
    QMap<QString, QString> parameters{
        {"dsn", db.dsn()}, {"user", "reader"}, {"pwd", "s3cret"}, {"school", "1"}};
    // QMap::insert replaces an existing key, so extra parameters can override the defaults above
    // as well as add new ones.
    for (auto it = extra.begin(); it != extra.end(); ++it) parameters.insert(it.key(), it.value());
    engine.SetParameters(parameters);
    engine.ReadRunParameters();
    ASSERT_TRUE(engine.DetectDatabaseType(parameters));
    engine.Connect(engine.MakeConnectionString(engine.SchoolId(), engine.SchoolYearText()));
  }
  // Constructed with the fixture, before Start runs. 13 December 2026 is the Sunday that the
  // calendar list tests also use.
  const ClockAt clock{QDate(2026, 12, 13)};
};

TEST_F(LookupStepsTest, IncludedStudentsAreTheSchoolsCurrentStudents) {
  Start();
  engine.LoadIncludedStudentList();
  const SortedTextList& students = engine.IncludedStudents();
  // Inclusion is judged against the fixed day: a leave date must fall after it, and deleted rows
  // or other schools' students stay out whatever their dates.
  EXPECT_TRUE(students.Contains("10001")) << "no leave date";
  EXPECT_TRUE(students.Contains("10005")) << "leaves after today";
  EXPECT_FALSE(students.Contains("10002")) << "left today: the cutoff day itself is out";
  EXPECT_FALSE(students.Contains("10003")) << "deleted";
  EXPECT_FALSE(students.Contains("10004")) << "left before today";
  EXPECT_FALSE(students.Contains("10006")) << "left in June";
  EXPECT_FALSE(students.Contains("20001")) << "another school";
  EXPECT_TRUE(Logged("9|Including Student 10001"));
  EXPECT_TRUE(Logged("7|Reading Included Student List..."));
}

// The inactivedate parameter, given as MM/DD/YYYY, replaces today as the cutoff, so a student who
// left on 30 October is included again while June leavers and deleted rows stay out.
TEST_F(LookupStepsTest, InactiveCutoffMovesTheLeaveDateWindow) {
  Start({{"inactivedate", "10/01/2026"}});
  engine.LoadIncludedStudentList();
  EXPECT_TRUE(engine.IncludedStudents().Contains("10004")) << "left 30 October, after the cutoff";
  EXPECT_FALSE(engine.IncludedStudents().Contains("10006")) << "left in June, before the cutoff";
  EXPECT_FALSE(engine.IncludedStudents().Contains("10003")) << "deleted";
}

TEST_F(LookupStepsTest, FiltersReadTheKeyFieldOfTheRecord) {
  Start();
  engine.LoadIncludedStudentList();
  // Outside a table no key field is set: the empty key is nobody's.
  EXPECT_FALSE(engine.IsIncludedStudent());
  EXPECT_FALSE(engine.IsFilteredStudent());
  // The filter logs its check at level 9 with the key appended; the key here is empty, which
  // leaves only the trailing space.
  EXPECT_TRUE(Logged("9|Student Filtered "));
}

TEST_F(LookupStepsTest, CalendarKeepsSchoolWeekdays) {
  Start();
  engine.LoadIncludedCalendarList();
  const CalendarDayList& days = engine.CalendarDays();
  // The generated calendar holds over a hundred school days, including Monday 17 August 2026, and
  // every stored text must parse back as MM/DD/YYYY before Saturday.
  EXPECT_GT(days.Count(), 100);
  EXPECT_TRUE(days.Contains("08/17/2026"));
  for (int32_t i = 0; i < days.Count(); ++i) {
    XDate day;
    ASSERT_TRUE(day.Parse("MM/DD/YYYY", days.At(i))) << days.At(i).ToStd();
    EXPECT_LT(day.WeekDay(), CalendarDayList::kSaturday) << days.At(i).ToStd();
  }
}

struct CodeCase {
  const char* name;
  // Pointer to the const accessor of the table a case reads, so one test body covers every code
  // table.
  const CodeList& (ExpEngine::*list)() const;
  const char* code;
  const char* description;  // empty: not loaded
};
void PrintTo(const CodeCase& c, std::ostream* os) {
  *os << c.name;
}

class CodeTablesTest : public LookupStepsTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeTablesTest, LoadsDescriptionsOfTheSchoolAndTheDistrict) {
  const CodeCase& c = GetParam();
  Start();
  // Runs every look-up step in table order through its member pointer, so each code table is
  // filled before it is read.
  for (const ExpEngine::Step& step : ExpEngine::LookupSteps()) (engine.*step.run)();
  // Describe returns its second argument for an absent code, so an empty expected description
  // means the code must not have been loaded.
  EXPECT_EQ((engine.*c.list)().Describe(c.code, "NOT LOADED"),
            XString(*c.description ? c.description : "NOT LOADED"));
}

// A deleted district row is not loaded, positions come from both the district and this school, and
// a code from one table is absent from the other.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeTablesTest,
    ::testing::Values(CodeCase{"DistrictLanguage", &ExpEngine::HomeLanguageCodes, "01",
                               "Spanish / Espa\xC3\xB1ol"},
                      CodeCase{"DeletedLanguage", &ExpEngine::HomeLanguageCodes, "04", ""},
                      CodeCase{"DistrictPosition", &ExpEngine::StaffPositionCodes, "PR", "Principal"},
                      CodeCase{"SchoolPosition", &ExpEngine::StaffPositionCodes, "LI", "Librarian"},
                      CodeCase{"PositionIsNotALanguage", &ExpEngine::HomeLanguageCodes, "PR", ""},
                      CodeCase{"LanguageIsNotAPosition", &ExpEngine::StaffPositionCodes, "01", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LookupStepsTest, CodeOfAnotherSchoolIsNotLoaded) {
  Start();
  for (const ExpEngine::Step& step : ExpEngine::LookupSteps()) (engine.*step.run)();
  // Five district positions and this school's "LI"; school 2's "LI" stays out.
  EXPECT_EQ(engine.StaffPositionCodes().Count(), 6);
  // The fee-code table is among the look-up steps, as its heading in the log shows.
  EXPECT_TRUE(Logged("7|Reading Fee Codes..."));
}

}  // namespace

namespace {

// The Access side: school files in a master folder, found and named without a database.
class MasterFolderTest : public EngineFixture {
 protected:
  // Base set-up runs first for the folder check and log hook. School files go in a master
  // subfolder, and writeMissing reports are kept as "key|text".
  void SetUp() override {
    EngineFixture::SetUp();
    master = folder.path() + "/master/";
    QDir().mkpath(master);
    QObject::connect(&engine, &AppTaskBase::writeMissing,
                     [this](const QString& key, const QString& text) { missing << key + "|" + text; });
  }
  // Creates an empty file; only its name matters to the search.
  void Touch(const char* name) {
    XFile file;
    file.Open(XFileSpec(XString::FromQString(master + name)), XFile::kModeWrite);
    file.Close();
  }
  QString master;
  QStringList missing;
};

TEST_F(MasterFolderTest, FindsTheFirstSchoolFile) {
  for (const char* name : {"SCH.MDB", "SCHMODEL.MDB", "SCH24001.mdb", "SCH23001.mdb", "SCH24002.mdb"})
    Touch(name);
  const XFileSpec spec(XString::FromQString(master));
  // With no year the search picks SCH23001.mdb over SCH24001.mdb; a given year picks that year's
  // file, here for school 2.
  EXPECT_EQ(engine.FindSchoolFile(spec, "1", "").Name(), XString("SCH23001.mdb"));
  EXPECT_EQ(engine.FindSchoolFile(spec, "2", "24").Name(), XString("SCH24002.mdb"));
  EXPECT_EQ(engine.FindSchoolFile(spec, "", "").Name(), XString("SCH23001.mdb")) << "never SCH.MDB";
  EXPECT_TRUE(engine.FindSchoolFile(spec, "3", "").Path().IsEmpty());
  // In the logged filter for school 1 the school number appears as three digits and the two year
  // characters are wildcards.
  EXPECT_TRUE(Logged("7|Using MDBFilter: SCH??001.mdb"));
}

TEST_F(MasterFolderTest, AccessConnectionStringNamesTheSchoolFile) {
  Touch("SCH24001.mdb");
  // Stores the folder directly and sets the type by hand, skipping detection. The expected string
  // also names System.mdw in the same folder and ends in an empty Pwd.
  engine.StoreConnectionParameters({{"masterfolder", master}, {"user", ""}, {"pwd", ""}});
  engine.SetDatabaseType(ExpEngine::kAccess);
  const QString expected = "Driver={Microsoft Access Driver (*.mdb)};Dbq=" + master +
                           "SCH24001.mdb;SystemDB=" + master + "System.mdw;Pwd=;";
  EXPECT_EQ(engine.MakeConnectionString("1", "24").ToQString(), expected);
}

TEST_F(MasterFolderTest, ConnectionStringNeedsADatabaseType) {
  // Without a database type the call throws XException after logging at level 2.
  EXPECT_THROW(engine.MakeConnectionString("1", "24"), XException);
  EXPECT_TRUE(Logged("2|Do not use MakeConnectionString until the db has been set!"));
}

TEST_F(MasterFolderTest, NoSourceAndNoFolderIsMissing) {
  EXPECT_FALSE(engine.DetectDatabaseType({{"user", "reader"}}));
  // Each absent source is reported once, dsn before masterfolder, and the log records why
  // detection stopped.
  EXPECT_EQ(missing,
            (QStringList{"dsn|dsn missing or blank.", "masterfolder|masterfolder missing or blank."}));
  EXPECT_TRUE(Logged("7|Cannot set database type because dsn and masterfolder are not set!"));
}

TEST_F(MasterFolderTest, FolderWithoutSchoolFilesCannotConnect) {
  for (const char* name : {"SCH.MDB", "SCHMODEL.MDB"}) Touch(name);
  // A masterfolder holding only SCH.MDB and SCHMODEL.MDB counts as given, so nothing is reported
  // missing, yet no school file is found and detection fails.
  EXPECT_FALSE(engine.DetectDatabaseType({{"masterfolder", master}}));
  EXPECT_TRUE(missing.isEmpty());
  EXPECT_TRUE(Logged("7|Could not set database type since neither SQL Server or Access worked."));
}

}  // namespace

namespace {

// The run order's rows are all runnable: the runner calls each step's operation without
// asking, so a row without one would end the run at that step.
TEST(RunOrder, EveryStepHasItsOperation) {
  for (const auto* phase : {&ExpEngine::SetupSteps(), &ExpEngine::LookupSteps(),
                            &ExpEngine::DemographicSteps(), &ExpEngine::AttendanceSteps()}) {
    // An empty phase fails too, so each of the four phases must hold at least one step.
    ASSERT_FALSE(phase->empty());
    // The step title names the row in the failure message.
    for (const ExpEngine::Step& step : *phase) EXPECT_NE(step.run, nullptr) << step.title;
  }
}

}  // namespace
