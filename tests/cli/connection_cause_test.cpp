// A connection that fails tells why: the driver's diagnostic records (SQLSTATE, native
// error, message), the Access reader's reason or the system's error text reach the
// console and the log file as level-3 entries, ahead of the outcome lines, for the
// connection test and for a run, while the message lines stay what the front end knows.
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
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

const char kToday[] = "2026-12-13 10:00:00";
const char kPassword[] = "Wr0ng;Secret";
const char kNeither[] = "Could not set database type since neither SQL Server or Access worked.";
const char kDataSourceNotFound[] =
    "[unixODBC][Driver Manager]Data source name not found and no default driver specified";
const char kMissingLibrary[] = "/nonexistent/ilvane/libnodriver.so";

// The generated Access school files (year 26, schools 1 and 2) behind a database password.
IlvaneDbOptions MdbOptions() {
  IlvaneDbOptions options;
  options.schools = 1;
  options.students = 10;
  options.mdb = true;
  options.mdbPassword = "Right;Pass 1";
  return options;
}

// Where a case's source lives: the placeholders <master> and <work> stand for the
// generated master folder and the case's own folder.
struct CauseCase {
  const char* name;
  QStringList source;  // --dsn / --masterfolder options
  QStringList causes;  // level-3 messages, in order, before the outcome
};
void PrintTo(const CauseCase& c, std::ostream* os) {
  *os << c.name;
}

QString Resolve(QString text, const QString& work) {
  return text.replace("<master>", IlvaneDb::get(MdbOptions()).masterFolder()).replace("<work>", work);
}

class ConnectionCause : public ::testing::TestWithParam<CauseCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    work_ = folder_.path() + "/";
    QDir().mkpath(work_ + "empty");
    // One data source whose driver library is not installed.
    QFile ini(work_ + "odbc.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[NoDriverLib]\nDriver = %1\nDatabase = /tmp/none.db\n")
                  .arg(kMissingLibrary)
                  .toUtf8());
    ini.close();
  }

  BridgeRun Bridge(const QStringList& command) {
    BridgeRunOptions options;
    options.fakeTime = kToday;
    options.env.insert("ODBCINI", work_ + "odbc.ini");
    QStringList args = command;
    for (const QString& option : GetParam().source) args << Resolve(option, work_);
    args << "--securityfile=" + work_ + "System.mdw"
         << "--user=admin" << QString("--pwd=") + kPassword;
    return runBridge(args, options);
  }

  // The messages of the console's Error lines, in order.
  static QStringList ErrorMessages(const BridgeRun& run) {
    QStringList messages;
    for (const QString& line : run.outLines()) {
      if (line.startsWith("log\tError        \t")) messages << line.section('\t', 4);
    }
    return messages;
  }

  QStringList Causes() const {
    QStringList causes;
    for (const QString& cause : GetParam().causes) causes << Resolve(cause, work_);
    return causes;
  }

  QTemporaryDir folder_;
  QString work_;
};

TEST_P(ConnectionCause, ConnectionTestLogsTheCauseBeforeTheOutcome) {
  const BridgeRun run = Bridge({"test", "--group=connection"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.outLines().contains("test\tconnection\tfail\tConnection Failed.")) << run.out.toStdString();
  EXPECT_EQ(ErrorMessages(run), Causes()) << run.out.toStdString();
  // The outcome keeps its words and comes after the causes.
  const qsizetype outcome = run.out.indexOf(kNeither);
  ASSERT_GE(outcome, 0) << run.out.toStdString();
  for (const QString& cause : Causes()) EXPECT_LT(run.out.indexOf(cause), outcome) << cause.toStdString();
  EXPECT_FALSE(run.out.contains(kPassword));
  EXPECT_FALSE(run.err.contains(kPassword));
}

TEST_P(ConnectionCause, RunLogsTheCauseInTheLogFile) {
  const QString import = work_ + "import/";
  const BridgeRun run = Bridge({"run", "--school=1", "--path=" + import, "--logpath=" + work_ + "logs"});
  EXPECT_EQ(run.exitCode, 1);
  const QStringList logs = QDir(work_ + "logs").entryList({"Ilvane-*.log"}, QDir::Files);
  ASSERT_EQ(logs.size(), 1) << run.out.toStdString();
  const QString log = QString::fromUtf8(readFileBytes(work_ + "logs/" + logs.first()));
  for (const QString& cause : Causes()) {
    EXPECT_TRUE(log.contains(
        "Error         " + QString(cause.startsWith("No school file") ? ": " : "ODBCDataAccess::Connect: ") +
        cause))
        << cause.toStdString() << "\n"
        << log.toStdString();
    EXPECT_TRUE(run.out.contains(cause));
  }
  EXPECT_TRUE(log.contains(kNeither));
  EXPECT_TRUE(log.contains("Could not Execute bridge : Could not set database type"));
  EXPECT_FALSE(log.contains(kPassword));
  EXPECT_FALSE(run.out.contains(kPassword));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ConnectionCause,
    ::testing::Values(
        CauseCase{
            "UnknownDataSource",
            {"--dsn=NoSuchSource"},
            {QString("Could not connect to data source 'NoSuchSource': SQLSTATE IM002, native error 0: ") +
             kDataSourceNotFound}},
        CauseCase{"DriverLibraryNotInstalled",
                  {"--dsn=NoDriverLib"},
                  {QString("Could not connect to data source 'NoDriverLib': SQLSTATE 01000, native error 0: "
                           "[unixODBC][Driver Manager]Can't open lib '") +
                   kMissingLibrary + "' : file not found"}},
        CauseCase{"MasterFolderWithoutSchoolFile",
                  {"--masterfolder=<work>empty"},
                  {"No school file SCH*.mdb in master folder <work>empty/",
                   "Could not connect: no Access school file was found"}},
        CauseCase{"MasterFolderMissing",
                  {"--masterfolder=<work>missing"},
                  {"No school file SCH*.mdb in master folder <work>missing/: No such file or directory",
                   "Could not connect: no Access school file was found"}},
        CauseCase{"WrongDatabasePassword",
                  {"--masterfolder=<master>"},
                  {"Could not connect to Access file '<master>SCH26001.mdb': SQLSTATE 28000, native error 0: "
                   "[Access file] Not a valid password."}},
        CauseCase{
            "UnknownDataSourceThenEmptyFolder",
            {"--dsn=NoSuchSource", "--masterfolder=<work>empty"},
            {QString("Could not connect to data source 'NoSuchSource': SQLSTATE IM002, native error 0: ") +
                 kDataSourceNotFound,
             "No school file SCH*.mdb in master folder <work>empty/",
             "Could not connect: no Access school file was found"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The master folder holds school files, so the detection succeeds, but not the run's
// school: the run says which file it looked for, where, and why it stopped.
TEST(ConnectionCauseRun, SchoolFileMissingFromTheMasterFolder) {
  const IlvaneDb& db = IlvaneDb::get(MdbOptions());
  QTemporaryDir work;
  BridgeRunOptions options;
  options.fakeTime = kToday;
  const BridgeRun run = runBridge({"run", "--school=5", "--masterfolder=" + db.masterFolder(),
                                   "--securityfile=" + db.masterFolder() + "System.mdw", "--user=admin",
                                   "--pwd=" + MdbOptions().mdbPassword, "--path=" + work.path() + "/import/",
                                   "--logpath=" + work.path() + "/logs"},
                                  options);
  EXPECT_EQ(run.exitCode, 1);
  const QString looked = "No school file SCH26005.mdb in master folder " + db.masterFolder();
  const QString failed = "Could not connect: no Access school file was found";
  QStringList errors;
  for (const QString& line : run.outLines()) {
    if (line.startsWith("log\tError        \t")) errors << line.section('\t', 4);
  }
  ASSERT_GE(errors.size(), 2) << run.out.toStdString();
  EXPECT_EQ(errors.mid(0, 2), (QStringList{looked, failed})) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("Set Database Type : M$ Access"));
  const QStringList logs = QDir(work.path() + "/logs").entryList({"Ilvane-*.log"}, QDir::Files);
  ASSERT_EQ(logs.size(), 1);
  const QString log = QString::fromUtf8(readFileBytes(work.path() + "/logs/" + logs.first()));
  EXPECT_TRUE(log.contains("Error         : " + looked)) << log.toStdString();
  EXPECT_TRUE(log.contains("Error         ODBCDataAccess::Connect: " + failed));
  EXPECT_FALSE(log.contains(MdbOptions().mdbPassword));
}

}  // namespace
