// `check` before the first night: one line per finding, a summary, exit 0 only when a
// run would succeed; it names the cause of each broken set-up and leaves the import
// folder exactly as it found it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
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

// Given to every bridge run through BridgeRunOptions::fakeTime.
const char kToday[] = "2026-12-13 10:00:00";
// Contains a semicolon and a space, the separator and padding characters of ODBC connection
// strings. Several tests assert that it never shows up in output.
const char kMdbPassword[] = "Right;Pass 1";
// A driver path that does not exist. The NoDriverLib data source that SetUp writes points at it.
const char kMissingLibrary[] = "/nonexistent/ilvane/libnodriver.so";

// One school with ten students. Bridge's environment, the <dsn> replacement and the copied
// odbc.ini section all come from IlvaneDb::get with these options.
IlvaneDbOptions SqlOptions() {
  IlvaneDbOptions options;
  options.schools = 1;
  options.students = 10;
  return options;
}

// The same school, stored as Access files protected by kMdbPassword. Its master folder is what
// <master> is replaced with.
IlvaneDbOptions MdbOptions() {
  IlvaneDbOptions options = SqlOptions();
  options.mdb = true;
  options.mdbPassword = kMdbPassword;
  return options;
}

// Every file below folder with its bytes, so that a check can be shown to change nothing.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  // AllEntries with NoDotAndDotDot lists folders as well as files, so a folder that was created or
  // removed, even an empty one, changes the snapshot. Folders are recorded as "<folder>" because
  // they have no bytes.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(path, QFileInfo(path).isDir() ? QByteArray("<folder>") : readFileBytes(path));
  }
  return files;
}

// Each test gets a temporary work folder holding an import folder and its own odbc.ini. It runs
// the bridge through Check or Bridge, whose placeholders are filled in from that folder.
class CheckCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    work_ = folder_.path() + "/";
    ASSERT_TRUE(QDir().mkpath(work_ + "import"));
    // The import folder is set to mode 0750, which the sound-school test expects check to report
    // as closed to other users.
    QFile::setPermissions(work_ + "import", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup);
    // A file already sitting in the import folder, so the snapshots show that check leaves
    // existing files as they are.
    QFile keep(work_ + "import/SchoolConfig.xml");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("<config/>\r\n");
    keep.close();
    QFile ini(work_ + "odbc.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The generated data source's definition is copied first. The broken definitions used by
    // CheckBroken are then appended after it.
    ini.write(readFileBytes(IlvaneDb::get(SqlOptions()).odbcIniPath()));
    ini.write(QStringLiteral("\n[NoDriverLib]\nDriver = %1\nDatabase = /tmp/none.db\n")
                  .arg(kMissingLibrary)
                  .toUtf8());
    // A driver "library" that is no library at all, and a driver name nobody installed.
    ini.write(
        QStringLiteral("[BadDriverLib]\nDriver = %1odbc.ini\n[UnknownDriver]\nDriver = Kestrelle SQL 9\n")
            .arg(work_)
            .toUtf8());
    ini.close();
  }

  // Runs check with args, in which <work>, <master> and <dsn> stand for this test's
  // folder, the generated master folder and the generated data source.
  BridgeRun Check(const QStringList& args) { return Bridge("check", args); }

  // Runs command with args as Check does.
  BridgeRun Bridge(const QString& command, const QStringList& args) {
    // Starts from the generated database's environment. ODBCINI is then replaced with this test's
    // file, and HOME with a work subfolder that nothing here creates.
    BridgeRunOptions options;
    options.fakeTime = kToday;
    options.env = IlvaneDb::get(SqlOptions()).env();
    options.env.insert("ODBCINI", work_ + "odbc.ini");
    options.env.insert("HOME", work_ + "home");
    // Each argument is a copy, because QString::replace changes the string it is called on. For
    // example, "--path=<work>import/" becomes the work folder path followed by "import/".
    QStringList all{command};
    for (QString arg : args)
      all << arg.replace("<work>", work_)
                 .replace("<master>", IlvaneDb::get(MdbOptions()).masterFolder())
                 .replace("<dsn>", IlvaneDb::get(SqlOptions()).dsn());
    return runBridge(all, options);
  }

  // Removed with all its contents when the fixture is destroyed.
  QTemporaryDir folder_;
  // Always ends with "/", so "<work>import" joins into a path without an extra separator.
  QString work_;
};

TEST_F(CheckCommand, SoundSchoolPassesAndChangesNothing) {
  const IlvaneDb& db = IlvaneDb::get(SqlOptions());
  QFile secret(work_ + "school.pwd");
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("Secret;99\n");
  secret.close();
  // Readable and writable by its owner only, which is the mode the password-file finding accepts.
  secret.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Taken after every file is in place, so the final comparison covers only what check itself
  // does.
  const QMap<QString, QByteArray> before = Snapshot(work_);
  // --logpath names the import folder, where a run would put its log. The final snapshot shows
  // that check writes none there.
  const BridgeRun run = Check({"--dsn=<dsn>", "--user=admin", "--pwdfile=<work>school.pwd", "--school=1",
                               "--path=<work>import/", "--logpath=<work>import"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  // The expected school line is built from the database's own LOC row, so the test holds for
  // whatever name and school kind were generated.
  const QString name = db.scalar("SELECT NM FROM LOC WHERE CD = 1").trimmed();
  const bool elementary = db.scalar("SELECT E FROM LOC WHERE CD = 1").toInt() != 0;
  const QStringList lines = run.outLines();
  ASSERT_FALSE(lines.isEmpty());
  // An anchored expression filtered to exactly one match asserts that the line is there and
  // appears only once.
  EXPECT_EQ(lines
                .filter(QRegularExpression("^ok       data source: data source '" + db.dsn() +
                                           "' reached: DBMS SQLite, SQL dialect SQLite$"))
                .size(),
            1)
      << run.out.toStdString();
  EXPECT_TRUE(lines.contains("ok       data source: the student table STU is there"));
  EXPECT_TRUE(lines.contains("ok       password file: " + work_ +
                             "school.pwd can be read and changed by its owner only"));
  EXPECT_EQ(
      lines
          .filter(QRegularExpression("^ok       data source: data source '" + db.dsn() + "' is defined in " +
                                     QRegularExpression::escape(work_) + "odbc.ini \\(driver = .+\\)$"))
          .size(),
      1)
      << run.out.toStdString();
  EXPECT_EQ(lines.filter(QRegularExpression("^ok       driver library: .+ is present and loads$")).size(), 1);
  EXPECT_TRUE(lines.contains("ok       school: school 1 '" + name + "', " +
                             (elementary ? "an elementary school" : "a high school")))
      << run.out.toStdString();
  // The first and last non-deleted school days of school 1 are read from DAY and cut to the first
  // ten characters of the stored date.
  const QString first = db.scalar("SELECT min(DT) FROM DAY WHERE SC = 1 AND DEL = 0").left(10);
  const QString last = db.scalar("SELECT max(DT) FROM DAY WHERE SC = 1 AND DEL = 0").left(10);
  // A value of "Y" in LOC.AB selects the A/B-day ending of the expected line. Any other value
  // selects "no A/B days".
  const bool ab = db.scalar("SELECT AB FROM LOC WHERE CD = 1") == "Y";
  EXPECT_TRUE(lines.contains("ok       school: school days from " + first + " to " + last +
                             (ab ? "; runs on A/B days" : "; no A/B days")))
      << run.out.toStdString();
  EXPECT_TRUE(lines.contains(
      "ok       photos: no photo folder in LOC.PH and no master folder: no photos are exported"));
  // The generated school keeps change time stamps in ATT.
  EXPECT_TRUE(lines.contains("ok       attendance: read by the change time stamps ATT.DTS"));
  EXPECT_TRUE(lines.contains("ok       import folder: " + work_ + "import/ exists and can be written"));
  EXPECT_TRUE(lines.contains("ok       import folder: closed to other users (mode 0750)"));
  // The summary is the last line, and for this set-up it counts no warnings and no problems.
  EXPECT_TRUE(lines.last().endsWith(" ok, 0 warnings, 0 problems")) << run.out.toStdString();
  for (const QString& line : lines) EXPECT_FALSE(line.startsWith("log\t")) << line.toStdString();
  EXPECT_FALSE(run.out.contains("Secret;99"));
  EXPECT_EQ(run.err, QString());
  // No lock file, status file, marker, log copy or log file: the folder is as it was.
  EXPECT_EQ(Snapshot(work_), before);
}

// After a night's run the cache and the run's files are there; check reads the cache
// and still leaves every file as it was.
TEST_F(CheckCommand, AfterARunReadsTheCacheAndChangesNothing) {
  // run and check get the same arguments. The run creates the attendance cache in the import
  // folder and its log in logs, and the password contains a semicolon.
  const QStringList args{"--dsn=<dsn>", "--user=admin",         "--pwd=Secret;99",
                         "--school=1",  "--path=<work>import/", "--logpath=<work>logs"};
  ASSERT_TRUE(QDir().mkpath(work_ + "logs"));
  const BridgeRun night = Bridge("run", args);
  ASSERT_EQ(night.exitCode, 0) << night.out.toStdString();
  // Taken after the night run, so that run's cache and log are part of "before" and only check's
  // effects are compared.
  const QMap<QString, QByteArray> before = Snapshot(work_);
  const BridgeRun run = Check(args);
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  const QRegularExpression cache("^ok       attendance cache: " + QRegularExpression::escape(work_) +
                                 "import/Attendance/Attendance.db can be read: [0-9]+ rows in DAILY_ATT");
  EXPECT_EQ(run.outLines().filter(cache).size(), 1) << run.out.toStdString();
  EXPECT_EQ(Snapshot(work_), before);
}

TEST_F(CheckCommand, CountsThePicturesOfThePhotoFolder) {
  IlvaneDbOptions withPhotos = SqlOptions();
  withPhotos.photos = true;
  const IlvaneDb& db = IlvaneDb::get(withPhotos);
  // The photo database's definition is appended to the odbc.ini, so its data source can be reached
  // by its own name alongside the others.
  QFile ini(work_ + "odbc.ini");
  ASSERT_TRUE(ini.open(QIODevice::Append));
  ini.write("\n" + readFileBytes(db.odbcIniPath()));
  ini.close();
  const BridgeRun run =
      Check({"--dsn=" + db.dsn(), "--user=admin", "--pwd=x", "--school=1", "--path=<work>import"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  // Hidden files are counted too, and the finding must report the same number.
  const int pictures = static_cast<int>(QDir(db.photoFolder()).entryList(QDir::Files | QDir::Hidden).size());
  ASSERT_GT(pictures, 0);
  EXPECT_EQ(
      run.outLines()
          .filter(QRegularExpression("^ok       photos: " + QRegularExpression::escape(db.photoFolder()) +
                                     "/* holds " + QString::number(pictures) + " files \\(.+\\)$"))
          .size(),
      1)
      << run.out.toStdString();
}

TEST_F(CheckCommand, PasswordOnTheCommandLineIsAWarning) {
  // A password given with --pwdencode on the command line is a warning, not a problem: the exit
  // code stays 0, and the encoded value itself must not be echoed.
  const BridgeRun run =
      Check({"--dsn=<dsn>", "--user=admin", "--pwdencode=536563726574", "--school=1", "--path=<work>import"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_TRUE(
      run.outLines().contains("warning  password file: the password is given with --pwdencode, where every "
                              "local user can read it (ps); "
                              "keep it in a file named by --pwdfile for scheduled runs"))
      << run.out.toStdString();
  EXPECT_FALSE(run.out.contains("536563726574"));
}

TEST_F(CheckCommand, SoundAccessSchoolPasses) {
  const QString master = IlvaneDb::get(MdbOptions()).masterFolder();
  // <master> is replaced inside the security-file argument too, so both name the generated Access
  // folder.
  const BridgeRun run = Check({"--masterfolder=<master>", "--securityfile=<master>System.mdw", "--user=admin",
                               QString("--pwd=") + kMdbPassword, "--school=1", "--path=<work>import"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_TRUE(run.outLines().contains("ok       data source: Access school files in master folder " + master))
      << run.out.toStdString();
  EXPECT_EQ(run.outLines().filter(QRegularExpression("^ok       school: school 1 '.+', ")).size(), 1);
  EXPECT_FALSE(run.out.contains(kMdbPassword));
}

TEST_F(CheckCommand, JsonCarriesTheSameFindings) {
  // The same failing set-up is run twice, once as text and once as JSON. The text has one line
  // more than there are findings, the summary.
  const BridgeRun text =
      Check({"--dsn=NoSuchSource", "--user=admin", "--pwd=x", "--school=1", "--path=<work>import"});
  const BridgeRun json = Check({"--dsn=NoSuchSource", "--user=admin", "--pwd=x", "--school=1",
                                "--path=<work>import", "--format=json"});
  EXPECT_EQ(json.exitCode, 1);
  const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
  const QJsonArray findings = root.value("findings").toArray();
  const QStringList lines = text.outLines();
  ASSERT_EQ(findings.size() + 1, lines.size()) << json.out.toStdString();
  // The free space is read anew by each check, and whatever else runs on the machine
  // may have written in between: only its number may differ.
  const auto sameSpace = [](QString line) {
    return line.replace(QRegularExpression("\\d+ MiB free"), "N MiB free");
  };
  for (qsizetype i = 0; i < findings.size(); ++i) {
    const QJsonObject f = findings.at(i).toObject();
    // Padding the status to nine characters rebuilds the text layout: "problem" takes two spaces
    // and "ok" takes seven before the area, a colon and the text.
    EXPECT_EQ(sameSpace(f.value("status").toString().leftJustified(9) + f.value("area").toString() + ": " +
                        f.value("text").toString()),
              sameSpace(lines.at(i)));
  }
  // Not defined in odbc.ini, and the driver manager's own words for it.
  EXPECT_EQ(root.value("problems").toInt(), 2);
  EXPECT_EQ(root.value("exit").toInt(), 1);
}

// One broken set-up each: check exits 1 and names the cause in one problem line.
struct BrokenCase {
  const char* name;
  QStringList args;  // besides --user=admin
  QString problem;   // the whole line; <work>, <master> as in Check
  // A file the case writes below <work> first (none when empty), with its bytes and mode.
  QString file = QString();
  QByteArray bytes = QByteArray();
  // Owner read and write only, unless a case names another mode.
  QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class CheckBroken : public CheckCommand, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(CheckBroken, NamesTheCauseAndFails) {
  const BrokenCase& c = GetParam();
  // The case's file is written, with its parent folders, before the snapshot, so it counts as part
  // of the state check must leave alone.
  if (!c.file.isEmpty()) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(work_ + c.file).absolutePath()));
    QFile file(work_ + c.file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    file.setPermissions(c.mode);
  }
  const QMap<QString, QByteArray> before = Snapshot(work_);
  // --user=admin is added to every case.
  const BridgeRun run = Check(c.args + QStringList{"--user=admin"});
  EXPECT_EQ(run.exitCode, 1);
  // The case's text is copied because replace works in place on a const parameter's data. Both
  // placeholders are then filled in.
  const QString problem = QString(c.problem)
                              .replace("<work>", work_)
                              .replace("<master>", IlvaneDb::get(MdbOptions()).masterFolder());
  EXPECT_TRUE(run.outLines().contains(problem)) << problem.toStdString() << "\n" << run.out.toStdString();
  // The summary ends in "problem" or "problems" depending on the count.
  EXPECT_TRUE(run.outLines().last().endsWith(" problem") || run.outLines().last().endsWith(" problems"));
  EXPECT_FALSE(run.out.contains("Secret;99"));
  EXPECT_FALSE(run.out.contains(kMdbPassword));
  EXPECT_EQ(Snapshot(work_), before);
}

// UndefinedDataSource and DataSourceNotDefined use the same arguments and each look for a
// different line of one output: the driver manager's words, and the search through the ini files.
// The two NoDriverLib cases pair up the same way. UnsafePasswordFile writes school.pwd with mode
// 0644, CorruptAttendanceCache fills the cache path with 4096 "x" bytes, and PasswordGivenTwice
// fails on the combination of --pwdfile and --pwd alone.
INSTANTIATE_TEST_SUITE_P(
    SetUps, CheckBroken,
    ::testing::Values(
        BrokenCase{
            "UndefinedDataSource",
            {"--dsn=NoSuchSource", "--pwd=Secret;99", "--school=1", "--path=<work>import"},
            "problem  data source: Could not connect to data source 'NoSuchSource': SQLSTATE IM002, native "
            "error 0: [unixODBC][Driver Manager]Data source name not found and no default driver specified"},
        BrokenCase{
            "DriverLibraryMissing",
            {"--dsn=NoDriverLib", "--pwd=Secret;99", "--school=1", "--path=<work>import"},
            QString("problem  data source: Could not connect to data source 'NoDriverLib': SQLSTATE 01000, "
                    "native error 0: [unixODBC][Driver Manager]Can't open lib '") +
                kMissingLibrary + "' : file not found"},
        BrokenCase{"DataSourceNotDefined",
                   {"--dsn=NoSuchSource", "--pwd=Secret;99", "--school=1", "--path=<work>import"},
                   "problem  data source: data source 'NoSuchSource' is defined in none of <work>odbc.ini, "
                   "/etc/odbc.ini"},
        BrokenCase{"DriverLibraryNotFound",
                   {"--dsn=NoDriverLib", "--pwd=Secret;99", "--school=1", "--path=<work>import"},
                   QString("problem  driver library: ") + kMissingLibrary + ": file not found"},
        BrokenCase{
            "DriverLibraryNotLoadable",
            {"--dsn=BadDriverLib", "--pwd=Secret;99", "--school=1", "--path=<work>import"},
            "problem  driver library: <work>odbc.ini cannot be loaded: <work>odbc.ini: invalid ELF header"},
        BrokenCase{"DriverNotInstalled",
                   {"--dsn=UnknownDriver", "--pwd=Secret;99", "--school=1", "--path=<work>import"},
                   "problem  driver library: driver 'Kestrelle SQL 9' is not installed in /etc/odbcinst.ini"},
        BrokenCase{
            "NoDataSourceGiven",
            {"--pwd=Secret;99", "--school=1", "--path=<work>import"},
            "problem  data source: neither --dsn (Data Source) nor --masterfolder (Master Folder) is given"},
        BrokenCase{"MissingSchool",
                   {"--dsn=<dsn>", "--pwd=Secret;99", "--school=77", "--path=<work>import"},
                   "problem  school: School Number does not exist: 77"},
        BrokenCase{
            "WrongAccessPassword",
            {"--masterfolder=<master>", "--securityfile=<master>System.mdw", "--pwd=Secret;99", "--school=1",
             "--path=<work>import"},
            "problem  data source: Could not connect to Access file '<master>SCH26001.mdb': SQLSTATE 28000, "
            "native error 0: [Access file] Not a valid password."},
        BrokenCase{"MissingAccessSchoolFile",
                   {"--masterfolder=<master>", "--securityfile=<master>System.mdw",
                    QString("--pwd=") + kMdbPassword, "--school=5", "--path=<work>import"},
                   "problem  school: No school file SCH??005.mdb in master folder <master>"},
        BrokenCase{"NoImportFolderGiven",
                   {"--dsn=<dsn>", "--pwd=Secret;99", "--school=1"},
                   "problem  import folder: --path (PDE Folder) is not given"},
        BrokenCase{"ImportFolderIsAFile",
                   {"--dsn=<dsn>", "--pwd=Secret;99", "--school=1", "--path=<work>odbc.ini"},
                   "problem  import folder: <work>odbc.ini is not a folder"},
        BrokenCase{"ImportFolderCannotBeCreated",
                   {"--dsn=<dsn>", "--pwd=Secret;99", "--school=1", "--path=<work>odbc.ini/import"},
                   "problem  import folder: <work>odbc.ini/import does not exist and cannot be created: "
                   "<work>odbc.ini cannot be written"},
        BrokenCase{"UnsafePasswordFile",
                   {"--dsn=<dsn>", "--pwdfile=<work>school.pwd", "--school=1", "--path=<work>import"},
                   "problem  password file: Password file <work>school.pwd is open to group or others (mode "
                   "0644); allow its owner only (chmod 600).",
                   "school.pwd",
                   "Secret;99\n",
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther},
        BrokenCase{
            "CorruptAttendanceCache",
            {"--dsn=<dsn>", "--pwd=Secret;99", "--school=1", "--path=<work>import"},
            "problem  attendance cache: <work>import/Attendance/Attendance.db cannot be read: Sql Error: "
            "file is not a database (failed) (sqlite::QueryImp::prepare); move it away and the next run "
            "starts a new one",
            "import/Attendance/Attendance.db",
            QByteArray(4096, 'x')},
        BrokenCase{
            "PasswordGivenTwice",
            {"--dsn=<dsn>", "--pwdfile=<work>odbc.ini", "--pwd=Secret;99", "--school=1",
             "--path=<work>import"},
            "problem  password file: --pwdfile cannot be combined with --pwd; give the password one way "
            "only"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
