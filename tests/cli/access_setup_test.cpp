// The set-up pages over Access school files in a master folder: the connection and
// school tests and the school and teacher lists, answered by the Access file reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::runBridge;

const char kToday[] = "2026-12-13 10:00:00";
// The semicolon checks that the password passes through argument and connection handling intact;
// runs also check it is never echoed.
const char kPassword[] = "Acc;ess-7";

// Every suite here reads the Access variant of the generated school database.
IlvaneDbOptions MdbOptions() {
  IlvaneDbOptions options;
  options.mdb = true;
  return options;
}

// Keeps the lines in order; callers pass the kind word with its tab, so a longer word sharing the
// start is not matched.
QStringList LinesStartingWith(const QStringList& lines, const QString& prefix) {
  QStringList found;
  for (const QString& line : lines) {
    if (line.startsWith(prefix)) found << line;
  }
  return found;
}

// A master folder holding the generated school files of the year 26 (schools 1 and 2),
// the same file once more as school 77 and as a file of the year 25, and the two names
// that are never school files.
class AccessSetup : public ::testing::Test {
 protected:
  // Runs once for the suite; the folder is held by pointer so it lives until TearDownTestSuite
  // rather than for one test.
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir();
    const IlvaneDb& db = IlvaneDb::get(MdbOptions());
    const QString master = folder_->path() + "/master/";
    QDir().mkpath(master);
    for (const char* name : {"SCH26001.mdb", "SCH26002.mdb"})
      QFile::copy(db.masterFolder() + name, master + name);
    for (const char* name : {"SCH26077.mdb", "SCH25001.mdb", "SCHMODEL.MDB", "SCH.MDB"})
      QFile::copy(db.schoolFile(1), master + name);
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir removes the master folder with every copy.
    delete folder_;
    folder_ = nullptr;
  }

  static QString Master() { return folder_->path() + "/master/"; }

  // Appends the folder, the workgroup file inside it and the admin credentials, so tests vary only
  // the command, the folder or the password.
  static BridgeRun Bridge(QStringList args, const QString& master = Master(),
                          const char* password = kPassword) {
    BridgeRunOptions options;
    options.fakeTime = kToday;
    args << "--masterfolder=" + master << "--securityfile=" + master + "System.mdw"
         << "--user=admin" << QString("--pwd=") + password;
    return runBridge(args, options);
  }

  static QTemporaryDir* folder_;
};

QTemporaryDir* AccessSetup::folder_ = nullptr;

TEST_F(AccessSetup, ConnectionTestReachesTheStudentTable) {
  const BridgeRun run = Bridge({"test", "--group=connection"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(LinesStartingWith(run.outLines(), "test\t"),
            QStringList{"test\tconnection\tsuccess\tConnection Successful."})
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("Set Database Type : M$ Access"));
  // The password appears only on the command line and must not be echoed in the output.
  EXPECT_FALSE(run.out.contains(kPassword));
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST_F(AccessSetup, ConnectionTestFailsWithoutSchoolFiles) {
  QTemporaryDir empty;
  QDir().mkpath(empty.path() + "/only-model/");
  // Three folders that must all fail: one holding only the model file, one whose SCH26001.mdb is
  // 5000 bytes of 'x' rather than an Access file, and one that does not exist.
  QFile::copy(Master() + "SCHMODEL.MDB", empty.path() + "/only-model/SCHMODEL.MDB");
  QFile notAccess(empty.path() + "/text/SCH26001.mdb");
  QDir().mkpath(empty.path() + "/text/");
  ASSERT_TRUE(notAccess.open(QIODevice::WriteOnly));
  notAccess.write(QByteArray(5000, 'x'));
  notAccess.close();
  for (const QString& sub : {QString("/only-model/"), QString("/text/"), QString("/missing/")}) {
    const BridgeRun run = Bridge({"test", "--group=connection"}, empty.path() + sub);
    EXPECT_EQ(run.exitCode, 1) << sub.toStdString();
    EXPECT_EQ(LinesStartingWith(run.outLines(), "test\t"),
              QStringList{"test\tconnection\tfail\tConnection Failed."})
        << sub.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Could not set database type since neither SQL Server or Access worked."));
    // A failed connection shows up as a test line and a message on standard output, not as an
    // error line on standard error.
    EXPECT_TRUE(LinesStartingWith(run.errLines(), "error\t").isEmpty()) << run.err.toStdString();
  }
}

TEST_F(AccessSetup, SchoolTestFindsTheSchoolsFile) {
  // "002" checks that leading zeros still name school 2, and "77" that a file named for the school
  // passes this test.
  for (const char* school : {"1", "002", "77"}) {
    const BridgeRun run = Bridge({"test", "--group=school", QString("--school=") + school});
    EXPECT_EQ(run.exitCode, 0) << school << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(LinesStartingWith(run.outLines(), "test\t"),
              QStringList{"test\tschool\tsuccess\tSchool Validated."})
        << school;
    EXPECT_TRUE(run.out.contains("Student table exists")) << school;
  }
  // No file for the school: the connection fails and the command reports no success.
  const BridgeRun run = Bridge({"test", "--group=school", "--school=5"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(LinesStartingWith(run.outLines(), "test\tschool\tsuccess").isEmpty()) << run.out.toStdString();
}

TEST_F(AccessSetup, SchoolListHasOneSchoolPerFileOfTheYear) {
  const BridgeRun run = Bridge({"params", "--paramkey=school"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  // SCH26077.mdb holds no school 77 and adds nothing; SCH25001.mdb is of another year;
  // SCH.MDB and SCHMODEL.MDB are never school files.
  QStringList lines = LinesStartingWith(run.outLines(), "school_list\t");
  // The list lines come in no fixed order, so they are sorted before the comparison.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (QStringList{"school_list\tschool\t1\tHarbor View High School (1)\t",
                                "school_list\tschool\t2\tMesa Verde Elementary (2)\t"}));
  // Exactly one "Could not find any schools." and two "Loaded School List" messages are expected,
  // and the model file's name never appears.
  EXPECT_EQ(run.out.count("Could not find any schools."), 1) << run.out.toStdString();
  EXPECT_EQ(run.out.count("Loaded School List"), 2);
  EXPECT_FALSE(run.out.contains("SCHMODEL")) << run.out.toStdString();
}

TEST_F(AccessSetup, TeacherListAsOverTheDataSource) {
  const IlvaneDb& db = IlvaneDb::get(MdbOptions());
  BridgeRunOptions options;
  options.fakeTime = kToday;
  options.env = db.env();
  // Both linkstaff values must give the same teacher lines over the files as over the data source.
  for (const char* linkstaff : {"true", "false"}) {
    const QStringList list{"params", "--paramkey=teacher", "--school=1", QString("--linkstaff=") + linkstaff,
                           "--allstaff=true"};
    const BridgeRun overFiles = Bridge(list);
    const BridgeRun overSource =
        runBridge(list + QStringList{"--dsn=" + db.dsn(), "--user=reader", "--pwd=s3cret"}, options);
    ASSERT_EQ(overFiles.exitCode, 0) << overFiles.out.toStdString() << overFiles.err.toStdString();
    const QStringList teachers = LinesStartingWith(overFiles.outLines(), "bridgelist\t");
    // Two empty lists would match, so at least one teacher is required.
    EXPECT_FALSE(teachers.isEmpty());
    EXPECT_EQ(teachers, LinesStartingWith(overSource.outLines(), "bridgelist\t")) << linkstaff;
  }
}

TEST(AccessPassword, TheFilesDatabasePasswordIsChecked) {
  IlvaneDbOptions options = MdbOptions();
  options.schools = 1;
  options.students = 10;
  // The wrong password differs only in the case of its first letter, so the check must be
  // case-sensitive for the wrong run to fail.
  options.mdbPassword = "Data;base 1";
  const IlvaneDb& db = IlvaneDb::get(options);
  BridgeRunOptions run;
  run.fakeTime = kToday;
  const QStringList args{"test", "--group=connection", "--masterfolder=" + db.masterFolder(),
                         "--securityfile=" + db.masterFolder() + "System.mdw", "--user=admin"};
  const BridgeRun wrong = runBridge(args + QStringList{"--pwd=data;base 1"}, run);
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_TRUE(wrong.outLines().contains("test\tconnection\tfail\tConnection Failed."))
      << wrong.out.toStdString();
  const BridgeRun right = runBridge(args + QStringList{"--pwd=Data;base 1"}, run);
  EXPECT_EQ(right.exitCode, 0) << right.out.toStdString();
  EXPECT_TRUE(right.outLines().contains("test\tconnection\tsuccess\tConnection Successful."));
  // The database password must not be echoed, even when the connection succeeds.
  EXPECT_FALSE(right.out.contains("Data;base 1"));
}

}  // namespace
