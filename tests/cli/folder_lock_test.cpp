// Commands that meet in one folder: one holds it, the other is refused at once and
// writes nothing; a holder that dies leaves no lock behind. And what the files the
// bridge writes let other users read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"
#include "support/strace_tool.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;
using ilvane::test::sourcePath;

const char kNow[] = "2026-12-13 10:00:00";
const char kLockFile[] = "ilvane-bridge.lock";
const QStringList kPair = {"start_progress\t0", "end_progress"};

// Every file and folder below a folder, relative to it, with its mode and (for files)
// its bytes, the folder's own path in them replaced by "<folder>" so that the same run
// in two folders compares equal.
struct Entry {
  uint mode = 0;
  QByteArray bytes;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<QString, Entry>;

Snapshot TakeSnapshot(const QString& folder, const QStringList& leaveOut = {}) {
  Snapshot snapshot;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = QDir(folder).relativeFilePath(path);
    bool left = false;
    for (const QString& pattern : leaveOut) left = left || QDir::match(pattern, name);
    if (left) continue;
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    Entry entry{info.st_mode, {}};
    if (S_ISREG(info.st_mode)) entry.bytes = readFileBytes(path).replace(folder.toUtf8(), "<folder>");
    snapshot[name] = entry;
  }
  return snapshot;
}

std::string Describe(const Snapshot& snapshot) {
  std::string text;
  for (const auto& [name, entry] : snapshot)
    text += name.toStdString() + " " + std::to_string(entry.mode) + " " + std::to_string(entry.bytes.size()) +
            "\n";
  return text;
}

// The process state letter of /proc/<pid>/stat ("T" or "t" while stopped); empty when gone.
QString ProcessState(qint64 pid) {
  const QByteArray stat = readFileBytes(QString("/proc/%1/stat").arg(pid));
  const qsizetype close = stat.lastIndexOf(')');
  return close < 0 ? QString() : QString::fromLatin1(stat.mid(close + 2, 1));
}

class FolderLockCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    import = home.filePath("import");
  }

  BridgeRunOptions Options(const QStringList& wrapper = {}) const {
    BridgeRunOptions options;
    options.fakeTime = kNow;
    options.stopClock = true;
    options.env = IlvaneDb::get().env();
    options.env.insert("HOME", home.path());
    options.env.insert("XDG_DATA_HOME", home.filePath("data"));
    options.wrapper = wrapper;
    return options;
  }
  static QStringList RunArgs(const QString& folder) {
    return {"run",           "--path=" + folder + "/", "--dsn=" + IlvaneDb::get().dsn(),
            "--user=reader", "--pwd=s3cret",           "--school=1"};
  }
  BridgeRun Run(const QStringList& args, const QStringList& wrapper = {}) const {
    return runBridge(args, Options(wrapper));
  }
  // What one run on its own leaves in a folder of its own (the log copy and the lock
  // file, which names the process, left out).
  Snapshot SingleRun() const {
    const QString folder = home.filePath("single");
    const BridgeRun run = Run(RunArgs(folder));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return TakeSnapshot(folder, {"*.log", kLockFile});
  }

  // A run of the import folder stopped by strace just after it has taken the lock and
  // recorded itself in the lock file, before anything else is written. Answers the
  // bridge's process id, or 0 with the test skipped or failed.
  qint64 StartStoppedHolder(QProcess& holder) {
    const ilvane::test::StraceCheck strace = ilvane::test::checkStrace();
    if (strace.path.isEmpty()) return 0;
    ilvane::test::startBridge(holder, RunArgs(import),
                              Options({strace.path, "-qq", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                                       "inject=pwrite64:signal=STOP:when=1"}));
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
      qint64 pid = 0;
      const QByteArray line = readFileBytes(import + "/" + kLockFile);
      const QRegularExpression holderLine("^(\\d+)\\trun\\t2026/12/13 10:00:00\\n$");
      const QRegularExpressionMatch m = holderLine.match(QString::fromUtf8(line));
      if (m.hasMatch()) pid = m.captured(1).toLongLong();
      const QString state = pid > 0 ? ProcessState(pid) : QString();
      if (state == "T" || state == "t") return pid;
      if (holder.waitForFinished(5)) break;  // ended without ever stopping
    }
    ADD_FAILURE() << "the holder never stopped holding the lock";
    return 0;
  }

  QTemporaryDir home;
  QString import;
};

struct Contender {
  const char* id;
  QStringList args;  // the refusal test gives commands other than run the folder as --path
};

// While a run holds the import folder, every other command that would write into it is
// refused with one error line naming the holder, the empty progress pair and exit code 1,
// and changes nothing there; the holder then finishes as if alone.
TEST_F(FolderLockCli, SecondCommandIsRefusedAndWritesNothing) {
  const Snapshot single = SingleRun();
  QProcess holder;
  const qint64 pid = StartStoppedHolder(holder);
  if (pid == 0 && !HasFailure()) GTEST_SKIP() << "strace cannot stop the bridge here";
  ASSERT_GT(pid, 0);

  const Contender contenders[] = {
      {"run", RunArgs(import)},
      {"run_of_another_school", RunArgs(import).replaceInStrings("--school=1", "--school=2")},
      {"version", {"version"}},
      {"test",
       {"test", "--group=connection", "--dsn=" + IlvaneDb::get().dsn(), "--user=reader", "--pwd=s3cret"}},
      {"params", {"params", "--group=connection"}},
      {"undefined_command", {"nosuch"}},
  };
  const Snapshot held = TakeSnapshot(import);
  const QString refusal =
      QString(
          "error\tFolder Lock Error\tThe folder %1/ is in use by process %2 (run, started "
          "2026/12/13 10:00:00); nothing was written. Try again when it has ended.")
          .arg(import)
          .arg(pid);
  for (const Contender& c : contenders) {
    SCOPED_TRACE(c.id);
    QStringList args = c.args;
    if (c.args.first() != "run") args << "--path=" + import + "/";
    const BridgeRun r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errLines(), QStringList{refusal});
    QStringList messages = r.outLines();
    messages.removeIf([](const QString& line) { return line.startsWith("log\t"); });
    EXPECT_EQ(messages, kPair);
    EXPECT_EQ(TakeSnapshot(import), held) << Describe(TakeSnapshot(import));
  }
  EXPECT_TRUE(QDir(home.filePath("Documents")).isEmpty()) << "nothing logged elsewhere either";

  ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
  const BridgeRun finished = ilvane::test::finishBridge(holder);
  EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
  EXPECT_EQ(TakeSnapshot(import, {"*.log", kLockFile}), single);
}

// A run killed while it holds the lock (kill -9, a power cut alike), here as it is about
// to publish its first status file, leaves the lock file behind naming a process that
// is gone; the next run takes the folder at once.
TEST_F(FolderLockCli, KilledHolderLeavesNoStaleLock) {
  const ilvane::test::StraceCheck strace = ilvane::test::checkStrace();
  if (strace.path.isEmpty()) GTEST_SKIP() << strace.message.toStdString();
  const BridgeRun killed =
      Run(RunArgs(import), {strace.path, "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
                            "-e", "inject=rename,renameat,renameat2:signal=KILL:when=1"});
  ASSERT_NE(killed.exitCode, 0);
  ASSERT_TRUE(QFile::exists(import + "/BridgeStatus.tmp.part")) << "killed in the middle of its writes";
  const QRegularExpression holderLine("^(\\d+)\\trun\\t2026/12/13 10:00:00\\n$");
  const QRegularExpressionMatch left =
      holderLine.match(QString::fromUtf8(readFileBytes(import + "/" + kLockFile)));
  ASSERT_TRUE(left.hasMatch());
  ASSERT_TRUE(ProcessState(left.captured(1).toLongLong()).isEmpty());

  const BridgeRun next = Run(RunArgs(import));
  EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
  EXPECT_TRUE(readFileBytes(import + "/Data ExtractorStatus.tmp").contains("\tSucceeded\tSucceeded"));
  EXPECT_FALSE(readFileBytes(import + "/" + kLockFile).startsWith(left.captured(1).toUtf8() + "\t"));
}

// Two runs started together, again and again: each either ran or was refused with the
// lock's error line and nothing else, and the folder always ends as one run leaves it.
TEST_F(FolderLockCli, RunsStartedTogetherLeaveOneRunsFolder) {
  const Snapshot single = SingleRun();
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const QString folder = home.filePath(QString("together-%1").arg(round));
    QProcess first;
    QProcess second;
    ilvane::test::startBridge(first, RunArgs(folder), Options());
    ilvane::test::startBridge(second, RunArgs(folder), Options());
    int ran = 0;
    for (QProcess* p : {&first, &second}) {
      const BridgeRun r = ilvane::test::finishBridge(*p);
      if (r.exitCode == 0) {
        ++ran;
        continue;
      }
      EXPECT_EQ(r.exitCode, 1);
      ASSERT_EQ(r.errLines().size(), 1) << r.err.toStdString();
      EXPECT_TRUE(r.errLines().first().startsWith("error\tFolder Lock Error\tThe folder " + folder +
                                                  "/ is in use by "))
          << r.err.toStdString();
    }
    EXPECT_GE(ran, 1);
    EXPECT_EQ(TakeSnapshot(folder, {"*.log", kLockFile}), single);
  }
}

// A folder this user cannot write: no lock file can be made there, and a command fails
// as it always has, at its first write, having written nothing. As root, a read-only
// mount stands in for the folder.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : path_(path) {
    QDir().mkpath(path);
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() != 0) {
      ready_ = ::chmod(native.constData(), 0555) == 0;
      return;
    }
    mounted_ = ::mount("ilvane-test", native.constData(), "tmpfs", 0, "size=64k") == 0;
    ready_ = mounted_ && ::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    ::chmod(QFile::encodeName(path_).constData(), 0755);
  }
  bool Ready() const { return ready_; }

 private:
  QString path_;
  bool mounted_ = false;
  bool ready_ = false;
};

TEST_F(FolderLockCli, ReadOnlyFolderFailsAsBeforeWithoutALock) {
  const QString folder = home.filePath("readonly");
  ReadOnlyFolder readOnly(folder);
  if (!readOnly.Ready()) GTEST_SKIP() << "no read-only folder can be made here";
  const Contender cases[] = {
      {"version", {"version", "--path=" + folder + "/"}},
      {"run", RunArgs(folder) + QStringList{"--logpath=" + home.filePath("log") + "/"}},
  };
  for (const Contender& c : cases) {
    SCOPED_TRACE(c.id);
    const BridgeRun r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("error\tStatus File Error\tCould not write to: " + folder))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Folder Lock Error")) << r.err.toStdString();
    EXPECT_TRUE(TakeSnapshot(folder).empty()) << Describe(TakeSnapshot(folder));
  }
}

// Modes of what a run writes. Whatever the umask, the attendance cache folder is the
// bridge user's alone; with the umask of the shipped units, nothing the bridge writes
// (import folder, log folder) is open to other users. Folders that exist keep their modes.
QString ShippedUmask(const QString& unit) {
  const QRegularExpression line("^UMask=(0[0-7]{3})$", QRegularExpression::MultilineOption);
  return line.match(QString::fromUtf8(readFileBytes(sourcePath("packaging/examples/systemd/" + unit))))
      .captured(1);
}

QStringList UnderUmask(const QString& mask) {
  return {"sh", "-c", "umask " + mask + " && exec \"$0\" \"$@\""};
}

TEST_F(FolderLockCli, CacheFolderIsPrivateUnderAnyUmask) {
  const BridgeRun r = Run(RunArgs(import), UnderUmask("000"));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(import + "/Attendance").constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // A cache folder made earlier with another mode keeps it.
  const QString other = home.filePath("other");
  ASSERT_TRUE(QDir().mkpath(other + "/Attendance"));
  ASSERT_EQ(::chmod(QFile::encodeName(other + "/Attendance").constData(), 0750), 0);
  ASSERT_EQ(Run(RunArgs(other), UnderUmask("000")).exitCode, 0);
  ASSERT_EQ(::stat(QFile::encodeName(other + "/Attendance").constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
}

TEST_F(FolderLockCli, ShippedUnitsKeepEverythingFromOtherUsers) {
  for (const char* unit : {"ilvane-bridge@.service", "ilvane-district.service"}) {
    SCOPED_TRACE(unit);
    const QString mask = ShippedUmask(unit);
    ASSERT_FALSE(mask.isEmpty()) << "the unit sets no UMask=";
    const QString folder = home.filePath(QString(unit).section('.', 0, 0));
    const QString logs = folder + "-log";
    const BridgeRun r = Run(RunArgs(folder) + QStringList{"--logpath=" + logs + "/"}, UnderUmask(mask));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString& written : {folder, logs}) {
      const Snapshot snapshot = TakeSnapshot(written);
      EXPECT_FALSE(snapshot.empty()) << written.toStdString();
      for (const auto& [name, entry] : snapshot) EXPECT_EQ(entry.mode & 07, 0u) << name.toStdString();
    }
  }
}

}  // namespace
