// Whole runs over the Access school files against runs over the SQLite database the same
// school description was written to: every file of the import folder and every section
// of the update file must come out the same. Lines of a table whose query has no ORDER
// BY may come in another order; everything else is compared byte for byte. The test
// knows no export by name, so it covers each one as it lands (support/run_comparison).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"
#include "support/run_comparison.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::ExpectSameImport;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::MessageLines;
using ilvane::test::QueryOrder;
using ilvane::test::ReadQueryOrder;
using ilvane::test::runBridge;
using ilvane::test::SchoolTypeLine;

const char kToday[] = "2026-12-13 10:00:00";

class AccessRun : public ::testing::Test {
 protected:
  static const IlvaneDb& Db() {
    IlvaneDbOptions options;
    options.mdb = true;
    return IlvaneDb::get(options);
  }

  BridgeRun Run(const QString& path, const QStringList& source, const QString& school) {
    BridgeRunOptions options;
    options.fakeTime = kToday;
    // The two runs are compared byte for byte, time stamps included: a run slower than a
    // second (a sanitizer build on a busy machine) must not move them.
    options.stopClock = true;
    options.env = Db().env();
    return runBridge(
        QStringList{"run", "--path=" + path, "--school=" + school, "--user=reader", "--pwd=s3cret-Pw"} +
            source,
        options);
  }

  void Compare(const QString& school) {
    const QString overSource = folder_.path() + "/source-" + school;
    const QString overFiles = folder_.path() + "/files-" + school;
    const BridgeRun a = Run(overSource, {"--dsn=" + Db().dsn()}, school);
    const BridgeRun b =
        Run(overFiles,
            {"--masterfolder=" + Db().masterFolder(), "--securityfile=" + Db().masterFolder() + "System.mdw"},
            school);
    ASSERT_EQ(a.exitCode, 0) << a.out.toStdString() << a.err.toStdString();
    ASSERT_EQ(b.exitCode, 0) << b.out.toStdString() << b.err.toStdString();
    EXPECT_TRUE(b.out.contains("Set Database Type : M$ Access")) << b.out.toStdString();
    // The front end sees the same progress and messages.
    EXPECT_EQ(MessageLines(b), MessageLines(a));
    // The school type comes from LOC of the school, read like every table.
    EXPECT_FALSE(SchoolTypeLine(a).isEmpty());
    EXPECT_EQ(SchoolTypeLine(b), SchoolTypeLine(a));
    EXPECT_EQ(b.err, a.err);
    // The settings record where the data came from: the data source, or the folder and
    // the workgroup file.
    const int compared =
        ExpectSameImport(overSource, overFiles, {"LastDSN", "LastMasterFolder", "LastSecurityFile"});
    EXPECT_GE(compared, 4);  // at least the import index, update file, custom fields, settings
  }

  QTemporaryDir folder_;
};

TEST_F(AccessRun, HighSchoolAsOverTheDataSource) {
  Compare("1");
}

TEST_F(AccessRun, ElementarySchoolAsOverTheDataSource) {
  Compare("2");
}

TEST(AccessRunLog, TablesAreMatchedWithTheirQueries) {
  const QByteArray log =
      "x: Debug : BuildQuery: Tables Finished:\n"
      "proprietary:" +
      QByteArray("Ilvane:10:00:00: Proprietary   : BuildQuery Finished:SELECT A FROM T ORDER BY A")
          .toBase64() +
      "\r\nIlvane:10:00:00: Debug         : Writing Students.pef\n"
      "Ilvane:10:00:00: Debug         : Writing PDE File\n"
      "proprietary:" +
      QByteArray("Ilvane:10:00:00: Proprietary   : BuildQuery Finished:SELECT B FROM U").toBase64() +
      "\nIlvane:10:00:00: Debug         : Writing /tmp/x/Terms.pef\n"
      "Ilvane:10:00:00: Debug         : Writing PDE File\n"
      "Ilvane:10:00:00: Debug         : Writing Att.pef\n"
      "Ilvane:10:00:00: Debug         : Writing PDU File\n";
  const QueryOrder order = ReadQueryOrder(log);
  EXPECT_EQ(order.files.value("Students.pef", false), true);
  EXPECT_EQ(order.files.value("Terms.pef", true), false);
  EXPECT_EQ(order.sections, QList<bool>{false});
}

}  // namespace
