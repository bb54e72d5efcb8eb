// The set-up pages against the generated Ilvane database: the connection and school
// tests, and the school and teacher lists.
#include <gtest/gtest.h>

#include <QStringList>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::runBridge;

// Every command gets this as its fake time.
const char kToday[] = "2026-12-13 10:00:00";

// Every command runs with the shared generated database's environment, whatever data source its
// own arguments name.
BridgeRun Bridge(const QStringList& args) {
  const IlvaneDb& db = IlvaneDb::get();
  BridgeRunOptions options;
  options.fakeTime = kToday;
  options.env = db.env();
  return runBridge(args, options);
}

// The connection group for the generated data source, or for another name.
QStringList Connection(const QString& dsn = QString()) {
  // An empty name means the generated data source; the user and password are fixed for every case.
  return {"--dsn=" + (dsn.isEmpty() ? IlvaneDb::get().dsn() : dsn), "--user=reader", "--pwd=s3cret"};
}

// Keeps the matches in their original order, so callers can compare exact lists of lines.
QStringList LinesStartingWith(const QStringList& lines, const QString& prefix) {
  QStringList found;
  for (const QString& line : lines) {
    if (line.startsWith(prefix)) found << line;
  }
  return found;
}

struct GroupCase {
  const char* name;
  const char* group;
  // Passed to Connection(), which uses the generated data source when this is empty.
  const char* dsn;     // empty: the generated data source
  // When empty, --school is left off the command.
  const char* school;  // empty: not given
  int exitCode;
  const char* testLine;
  const char* errorLine;  // on standard error; empty for none
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class EngineGroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(EngineGroupTest, AnswersTheGroupTest) {
  const GroupCase& c = GetParam();
  QStringList args{"test", QStringLiteral("--group=") + c.group};
  args += Connection(c.dsn);
  if (*c.school) args << QStringLiteral("--school=") + QString::fromUtf8(c.school);
  const BridgeRun run = Bridge(args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
  // Every group announces its start, including the failing ones.
  EXPECT_TRUE(run.outLines().contains("inc_progress\tBeginning test...")) << run.out.toStdString();
  // Exactly one test line, the one the case names.
  EXPECT_EQ(LinesStartingWith(run.outLines(), "test\t"), QStringList{c.testLine}) << run.out.toStdString();
  // No error lines are expected when errorLine is empty; an unreachable source fails the school
  // test without a School Number Error.
  EXPECT_EQ(LinesStartingWith(run.errLines(), "error\t"), *c.errorLine ? QStringList{c.errorLine} : QStringList())
      << run.err.toStdString();
}

// "002" is validated like school 2, while "1.0" and text that reads as SQL are rejected as not
// numbers; school 3, whose students are all deleted, is reported as not existing.
INSTANTIATE_TEST_SUITE_P(
    Groups, EngineGroupTest,
    ::testing::Values(
        GroupCase{"ConnectionReached", "connection", "", "", 0, "test\tconnection\tsuccess\tConnection Successful.",
                  ""},
        GroupCase{"ConnectionUnknownSource", "connection", "NoSuchSource", "", 1,
                  "test\tconnection\tfail\tConnection Failed.", ""},
        GroupCase{"SchoolWithStudents", "school", "", "1", 0, "test\tschool\tsuccess\tSchool Validated.", ""},
        GroupCase{"SchoolLeadingZero", "school", "", "002", 0, "test\tschool\tsuccess\tSchool Validated.", ""},
        GroupCase{"SchoolOnlyDeletedStudents", "school", "", "3", 1, "test\tschool\tfail\tSchool Not Valid.",
                  "error\tSchool Number Error\tSchool Number does not exist: 3"},
        GroupCase{"SchoolUnknown", "school", "", "77", 1, "test\tschool\tfail\tSchool Not Valid.",
                  "error\tSchool Number Error\tSchool Number does not exist: 77"},
        GroupCase{"SchoolUnreachableSource", "school", "NoSuchSource", "1", 1,
                  "test\tschool\tfail\tSchool Not Valid.", ""},
        GroupCase{"SchoolQuoted", "school", "", "1' OR '1'='1", 1, "test\tschool\tfail\tSchool Not Valid.",
                  "error\tSchool Number Error\tSchool Number must be a number: 1' OR '1'='1"},
        GroupCase{"SchoolStatement", "school", "", "1; DELETE FROM STU", 1, "test\tschool\tfail\tSchool Not Valid.",
                  "error\tSchool Number Error\tSchool Number must be a number: 1; DELETE FROM STU"},
        GroupCase{"SchoolDecimal", "school", "", "1.0", 1, "test\tschool\tfail\tSchool Not Valid.",
                  "error\tSchool Number Error\tSchool Number must be a number: 1.0"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EngineSchoolList, ListsSchoolsWithStudentsOnly) {
  QStringList args{"params", "--paramkey=school"};
  const BridgeRun run = Bridge(args + Connection());
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  // Not the district office (0), the school whose students are all deleted (3) or the
  // deleted school (90).
  EXPECT_EQ(LinesStartingWith(run.outLines(), "school_list\t"),
            (QStringList{"school_list\tschool\t1\tHarbor View High School (1)\t",
                         "school_list\tschool\t2\tMesa Verde Elementary (2)\t"}));
}

// With the data source unreachable, no school_list line is written, and a warning points to the
// logs.
TEST(EngineSchoolList, UnreachableSourceWarns) {
  QStringList args{"params", "--paramkey=school"};
  const BridgeRun run = Bridge(args + Connection("NoSuchSource"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(LinesStartingWith(run.outLines(), "school_list\t").isEmpty());
  EXPECT_TRUE(run.outLines().contains(
      "warning\tLoading Schools Failed\tLoading Schools failed.  Consult the logs to discover what the problem is."))
      << run.out.toStdString();
}

struct TeacherCase {
  const char* name;
  const char* linkstaff;  // empty: not given
  // When empty, --allstaff is left off; with "true" only the 12 teachers are listed, and with
  // "false" the 27 staff join them.
  const char* allstaff;
  QStringList present;  // bridgelist lines that must be there
  // Compared with the key field of each listed line.
  QStringList absent;   // keys that must not be listed
  // 12 teacher lines, plus 27 staff when staff are listed: 5001 to 5028 is 28, less the deleted
  // 5016.
  int count;            // number of bridgelist lines
};
void PrintTo(const TeacherCase& c, std::ostream* os) { *os << c.name; }

class EngineTeacherListTest : public ::testing::TestWithParam<TeacherCase> {};

TEST_P(EngineTeacherListTest, ListsTeachersAndStaff) {
  const TeacherCase& c = GetParam();
  QStringList args{"params", "--paramkey=teacher", "--school=1"};
  if (*c.linkstaff) args << QStringLiteral("--linkstaff=") + c.linkstaff;
  if (*c.allstaff) args << QStringLiteral("--allstaff=") + c.allstaff;
  const BridgeRun run = Bridge(args + Connection());
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const QStringList lines = LinesStartingWith(run.outLines(), "bridgelist\t");
  EXPECT_EQ(lines.size(), c.count) << run.out.toStdString();
  for (const QString& line : c.present) EXPECT_TRUE(lines.contains(line)) << line.toStdString();
  QStringList names;
  for (const QString& line : lines) {
    const QStringList fields = line.split('\t');
    // Five fields: the fourth ends each line with a tab, so the fifth is empty.
    ASSERT_EQ(fields.size(), 5) << line.toStdString();
    EXPECT_EQ(fields[1], "teacher");
    EXPECT_FALSE(c.absent.contains(fields[2])) << line.toStdString();
    // Only the display names are checked for order, not the keys.
    names << fields[3];
  }
  // Sorted by display name, by UTF-16 code units.
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
}

// The generated district: six active teachers per school (teacher 2 without a last name),
// a "TBA" teacher 0 and a deleted teacher 7; staff 5001-5028 with 5016 deleted and a
// placeholder 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, EngineTeacherListTest,
    ::testing::Values(
        TeacherCase{"LinkedTeachersOnly",
                    "true",
                    "true",
                    {"bridgelist\tteacher\tSTF_1\tO'Connor, Arjun\t", "bridgelist\tteacher\tSTF_2\tJack\t",
                     "bridgelist\tteacher\tSTF_3\tMurphy, M\xC3\xAD" "a\t"},
                    {"STF_0", "STF_7", "STF_5001", "1"},
                    12},
        TeacherCase{"LinkedWithStaff",
                    "true",
                    "false",
                    {"bridgelist\tteacher\tSTF_5004\tBell, Ella Nora\t", "bridgelist\tteacher\tSTF_5014\tAbbott, B.\t",
                     "bridgelist\tteacher\tSTF_5015\tCher\t", "bridgelist\tteacher\tSTF_1\tO'Connor, Arjun\t"},
                    {"STF_0", "STF_5016", "5004"},
                    12 + 27},
        TeacherCase{"NotLinkedPlainKeys",
                    "false",
                    "",
                    {"bridgelist\tteacher\t5004\tBell, Ella Nora\t", "bridgelist\tteacher\t1\tO'Connor, Arjun\t",
                     "bridgelist\tteacher\t5018\tWei \xC5\x81ukasz\t"},
                    {"0", "5016", "7", "STF_1"},
                    12 + 27},
        TeacherCase{"NothingSaidMeansTeachersOnly", "", "", {"bridgelist\tteacher\tSTF_4\tHoward, Lucas\t"}, {"STF_5001"},
                    12}),
    [](const auto& p) { return std::string(p.param.name); });

// As with the school list, an unreachable source lists no teachers and gives a warning pointing to
// the logs.
TEST(EngineTeacherList, UnreachableSourceWarns) {
  QStringList args{"params", "--paramkey=teacher", "--school=1"};
  const BridgeRun run = Bridge(args + Connection("NoSuchSource"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(LinesStartingWith(run.outLines(), "bridgelist\t").isEmpty());
  EXPECT_TRUE(run.outLines().contains(
      "warning\tteacher\tLoading Bridgelist failed.  Consult the logs to discover what the problem is."))
      << run.out.toStdString();
}

}  // namespace
