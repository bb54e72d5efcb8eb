// Runs that meet a fault of the machine or the database: each ends with a clear error
// line, exit code 1 and no status file that claims success; once the fault is gone the
// next run succeeds.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"
#include "support/strace_tool.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

const char kToday[] = "2026-12-13 10:00:00";
const char kStatusFile[] = "Data ExtractorStatus.tmp";

// A small file system of its own (tmpfs), mounted while the test runs. Mounting needs
// root; elsewhere the test is skipped with a message.
class SmallFileSystem {
 public:
  SmallFileSystem(const QString& where, const char* options) : path_(where) {
    QDir().mkpath(where);
    mounted_ = ::mount("ilvane-test", where.toLocal8Bit().constData(), "tmpfs", 0, options) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  QString path_;
  bool mounted_ = false;
};

// Another program that holds an SQLite file locked for writing until released.
class SqliteLocker {
 public:
  explicit SqliteLocker(const QString& file) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start("python3", {"-c",
                               "import sqlite3, sys\n"
                               "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                               "c.execute('BEGIN EXCLUSIVE')\n"
                               "print('locked', flush=True)\n"
                               "sys.stdin.readline()\n",
                               file});
    locked_ = process_.waitForReadyRead(10000) && process_.readAll().contains("locked");
  }
  ~SqliteLocker() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  bool Locked() const { return locked_; }
  bool Release() {
    process_.write("\n");
    process_.closeWriteChannel();
    return process_.waitForFinished(10000) && process_.exitCode() == 0;
  }

 private:
  QProcess process_;
  bool locked_ = false;
};

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  // Each run of a test starts five minutes after the one before: runs in the same second
  // would name the same update file, which is never overwritten.
  QString NextTime() { return QString("2026-12-13 10:%1:00").arg(5 * runs_++, 2, 10, QLatin1Char('0')); }

  BridgeRun Run(const QString& importFolder, const QStringList& extra = {}, const IlvaneDb* db = nullptr) {
    const IlvaneDb& source = db ? *db : IlvaneDb::get();
    BridgeRunOptions options;
    options.fakeTime = NextTime();
    options.env = source.env();
    return runBridge(
        QStringList{"run", "--path=" + importFolder + "/", "--dsn=" + source.dsn(), "--user=reader",
                    "--pwd=s3cret", "--school=1", "--logpath=" + folder.path() + "/log/"} +
            extra,
        options);
  }

  // The common end of every failed run.
  static void ExpectFailure(const BridgeRun& run, const QString& importFolder) {
    EXPECT_EQ(run.exitCode, 1) << run.out.right(2000).toStdString() << run.err.toStdString();
    EXPECT_FALSE(run.outLines().contains("bridge_complete"));
    const QByteArray status = readFileBytes(importFolder + "/" + kStatusFile);
    EXPECT_FALSE(status.contains("Succeeded")) << status.toStdString();
    EXPECT_TRUE(QDir(importFolder).entryList({"*.PDU"}, QDir::Files).isEmpty());
  }

  static void ExpectSuccess(const BridgeRun& run, const QString& importFolder) {
    ASSERT_EQ(run.exitCode, 0) << run.out.right(2000).toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.outLines().contains("bridge_complete"));
    EXPECT_TRUE(readFileBytes(importFolder + "/" + kStatusFile).contains("\tSucceeded\tSucceeded"));
  }

  QTemporaryDir folder;
  int runs_ = 0;
};

TEST_F(FaultTest, FullFileSystemFailsTheRunAndTheNextRunSucceeds) {
  const QString mountPoint = folder.path() + "/small";
  SmallFileSystem small(mountPoint, "size=48k");
  if (!small.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const QString import = mountPoint + "/import";
  const BridgeRun full = Run(import);
  ExpectFailure(full, import);
  EXPECT_TRUE(full.out.contains("Error writing to file: ") || full.err.contains("Could not write to: "))
      << full.out.right(2000).toStdString() << full.err.toStdString();
  // Room again: the same folder takes the whole import.
  ASSERT_EQ(::umount2(mountPoint.toLocal8Bit().constData(), MNT_DETACH), 0);
  ExpectSuccess(Run(import), import);
}

TEST_F(FaultTest, ReadOnlyImportFolderFailsBeforeAnyTable) {
  const QString mountPoint = folder.path() + "/readonly";
  SmallFileSystem readOnly(mountPoint, "size=1m,mode=0755");
  QString import = mountPoint + "/import";
  if (readOnly.Mounted()) {
    QDir().mkpath(import);
    ASSERT_EQ(
        ::mount(nullptr, mountPoint.toLocal8Bit().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  } else {
    // Without root the folder's permissions keep the bridge out.
    import = folder.path() + "/locked";
    QDir().mkpath(import);
    QFile::setPermissions(import, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  const BridgeRun run = Run(import);
  ExpectFailure(run, import);
  EXPECT_TRUE(run.err.contains("error\tStatus File Error\tCould not write to: ")) << run.err.toStdString();
  EXPECT_FALSE(run.out.contains("inc_progress\tReading ")) << "no table may be started";
  EXPECT_TRUE(run.outLines().contains("end_progress"));
}

TEST_F(FaultTest, LogCopyThatCannotBeMadeFailsTheRun) {
  const QString import = folder.path() + "/import";
  // A folder where the copy of the log file has to go.
  const QString logName = "Ilvane-" + QSysInfo::machineHostName() + "-1-2026-12-13.log";
  QDir().mkpath(import + "/" + logName + "/in-the-way");
  const BridgeRun run = Run(import);
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("error\tLog File Error\tCould not copy the log file to: "))
      << run.err.toStdString();
  EXPECT_TRUE(readFileBytes(import + "/" + kStatusFile).contains("\tFailed\tFailed on extraction."));
}

// The data source names an ODBC driver whose library is not there.
TEST_F(FaultTest, MissingDriverLibraryIsAConnectionFailure) {
  const QString ini = folder.path() + "/odbc.ini";
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Gone]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libnothing-here.so\nDatabase=/nowhere.db\n");
  file.close();
  BridgeRunOptions options;
  options.fakeTime = kToday;
  options.env.insert("ODBCINI", ini);
  const QString import = folder.path() + "/import";
  const BridgeRun run = runBridge({"run", "--path=" + import + "/", "--dsn=Gone", "--user=reader",
                                   "--pwd=s3cret", "--school=1", "--logpath=" + folder.path() + "/log/"},
                                  options);
  ExpectFailure(run, import);
  EXPECT_TRUE(run.out.contains("Could not Execute bridge : Could not set database type"))
      << run.out.toStdString();
  EXPECT_TRUE(readFileBytes(import + "/" + kStatusFile).contains("\tFailed\tFailed on extraction."));
}

// Another program holds the SIS database locked for writing while the run reads it.
TEST_F(FaultTest, LockedDatabaseFailsTheRun) {
  IlvaneDbOptions options;
  options.students = 10;
  const IlvaneDb db = IlvaneDb::generate(options, folder.path() + "/db");
  SqliteLocker locker(db.databasePath());
  ASSERT_TRUE(locker.Locked());
  const QString import = folder.path() + "/import";
  const BridgeRun locked = Run(import, {}, &db);
  ExpectFailure(locked, import);
  // Not only "Table does not exist": the reason is on the console.
  EXPECT_TRUE(locked.out.contains("The database could not be asked what it holds: ") &&
              locked.out.contains("database is locked"))
      << locked.out.right(3000).toStdString();
  ASSERT_TRUE(locker.Release());
  ExpectSuccess(Run(import, {}, &db), import);
}

// Another program holds the attendance cache locked: the run cannot record what it
// exports, so it fails and publishes nothing; once the lock is gone the next run succeeds.
TEST_F(FaultTest, LockedAttendanceCacheFailsTheRun) {
  const QString import = folder.path() + "/import";
  ExpectSuccess(Run(import), import);
  const QStringList before = QDir(import).entryList({"*.PDU"}, QDir::Files);
  {
    SqliteLocker locker(import + "/Attendance/Attendance.db");
    ASSERT_TRUE(locker.Locked());
    const BridgeRun locked = Run(import);
    EXPECT_EQ(locked.exitCode, 1) << locked.out.right(2000).toStdString();
    EXPECT_FALSE(locked.outLines().contains("bridge_complete"));
    EXPECT_TRUE(readFileBytes(import + "/" + kStatusFile).contains("\tFailed\tFailed on extraction."));
    EXPECT_EQ(QDir(import).entryList({"*.PDU"}, QDir::Files), before) << "no update file may be published";
    ASSERT_TRUE(locker.Release());
  }
  ExpectSuccess(Run(import), import);
}

// The attendance cache of the import folder is damaged: the run fails without claiming
// anything; once the damaged file is gone the next run builds a new cache.
TEST_F(FaultTest, CorruptAttendanceCacheFailsTheRun) {
  const QString import = folder.path() + "/import";
  ExpectSuccess(Run(import), import);
  const QString cache = import + "/Attendance/Attendance.db";
  ASSERT_TRUE(QFile::exists(cache));
  QFile file(cache);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray(8192, 'x'));
  file.close();
  const QStringList before = QDir(import).entryList({"*.PDU"}, QDir::Files);
  const BridgeRun damaged = Run(import);
  EXPECT_EQ(damaged.exitCode, 1) << damaged.out.right(2000).toStdString();
  EXPECT_FALSE(damaged.outLines().contains("bridge_complete"));
  EXPECT_TRUE(readFileBytes(import + "/" + kStatusFile).contains("\tFailed\tFailed on extraction."));
  EXPECT_EQ(QDir(import).entryList({"*.PDU"}, QDir::Files), before) << "no update file may be published";
  ASSERT_TRUE(QFile::remove(cache));
  ExpectSuccess(Run(import), import);
}

// The SIS database stops answering in the middle of a run: its reads fail (a disk
// error), or the file is gone when the run connects again.
struct VanishCase {
  const char* name;
  const char* inject;
};
void PrintTo(const VanishCase& c, std::ostream* os) {
  *os << c.name;
}

class DatabaseFaultTest : public FaultTest, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(DatabaseFaultTest, FailsTheRunAndTheNextRunSucceeds) {
  const ilvane::test::StraceCheck check = ilvane::test::checkStrace();
  if (check.refused) GTEST_SKIP() << check.message.toStdString();
  ASSERT_FALSE(check.path.isEmpty()) << check.message.toStdString();
  const QString strace = check.path;
  IlvaneDbOptions options;
  options.students = 10;
  const IlvaneDb db = IlvaneDb::generate(options, folder.path() + "/db");
  const QString import = folder.path() + "/import";
  BridgeRunOptions traced;
  traced.fakeTime = NextTime();
  traced.env = db.env();
  // Only calls on the database file are counted and failed.
  traced.wrapper = {strace,
                    "-f",
                    "-qq",
                    "-o",
                    "/dev/null",
                    "-P",
                    db.databasePath(),
                    "-e",
                    QString::fromLatin1(GetParam().inject)};
  const BridgeRun failed = runBridge({"run", "--path=" + import + "/", "--dsn=" + db.dsn(), "--user=reader",
                                      "--pwd=s3cret", "--school=1", "--logpath=" + folder.path() + "/log/"},
                                     traced);
  ExpectFailure(failed, import);
  ExpectSuccess(Run(import, {}, &db), import);
}

INSTANTIATE_TEST_SUITE_P(Faults, DatabaseFaultTest,
                         ::testing::Values(VanishCase{"ReadsFail", "inject=pread64:error=EIO:when=40+"},
                                           VanishCase{"FileGone", "inject=openat:error=ENOENT:when=3+"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
