// An attendance run killed at many points (SIGKILL injected by strace at the N-th call of a
// system call that writes, syncs or renames), then run again cleanly. Wherever it died, the
// import folder never holds an incomplete ".PDU", and the update files, read in order as
// the importer reads them, give exactly the codes the SIS holds: no change is lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "attendance_update_files.h"
#include "support/bridge_process.h"
#include "support/ilvane_db.h"
#include "support/strace_tool.h"

namespace {

using attendance_test::CodeMap;
using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

struct CrashCase {
  const char* name;
  const char* variant;
  bool timeStamp;
  QStringList syscalls;  // each one is killed at its own N-th call
  int points;            // calls tried per system call at the most, spread over the run
};
void PrintTo(const CrashCase& c, std::ostream* os) {
  *os << c.name;
}

void CopyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + path.mid(from.size());
    if (it.fileInfo().isDir()) {
      QDir().mkpath(target);
    } else {
      QFile::copy(path, target);
    }
  }
}

// Which calls of a run to kill: all of them when few, else points spread from the first to
// the last.
QList<int> Points(int calls, int points) {
  QList<int> chosen;
  for (int i = 0; i < points && i < calls; ++i) {
    const int call = calls <= points
                         ? i + 1
                         : 1 + static_cast<int>(static_cast<long long>(i) * (calls - 1) / (points - 1));
    if (chosen.isEmpty() || chosen.last() != call) chosen << call;
  }
  return chosen;
}

class AttendanceCrashTest : public ::testing::TestWithParam<CrashCase> {
 protected:
  void SetUp() override {
    const ilvane::test::StraceCheck check = ilvane::test::checkStrace();
    if (check.refused) GTEST_SKIP() << check.message.toStdString();
    ASSERT_FALSE(check.path.isEmpty()) << check.message.toStdString();
    strace = check.path;

    ASSERT_TRUE(folder.isValid());
    IlvaneDbOptions options;
    options.variant = QString::fromLatin1(GetParam().variant);
    options.students = 40;
    options.days = 81;
    options.seed = 3;
    db = std::make_unique<IlvaneDb>(IlvaneDb::generate(options, folder.path() + "/db"));
    if (GetParam().timeStamp) db->execute("UPDATE ATT SET DTS = substr(DT, 1, 10) || ' 08:00:00'");
    base = folder.path() + "/base";
    ASSERT_EQ(Run(base, "2026-12-13 10:00:00").exitCode, 0);
    ChangeTheSis();
    // What the importer must hold in the end: the SIS's codes of the run's students.
    const QString start = db->scalar("SELECT MIN(DT) FROM DAY WHERE SC = 1 AND DEL = 0").left(10);
    const QString window = GetParam().timeStamp ? "DTS >= '" + start + "' AND DTS <= '2026-12-15'"
                                                : "DT >= '" + start + "' AND DT <= '2026-12-14'";
    sis = attendance_test::SisCodes(*db, "2026-12-14", window);
    for (const QStringList& row : db->query(attendance_test::IncludedStudents("2026-12-14")))
      students << row.first();
  }

  BridgeRun Run(const QString& import, const QString& time, const QStringList& wrapper = {}) {
    BridgeRunOptions options;
    options.fakeTime = time;
    options.env = db->env();
    options.wrapper = wrapper;
    return runBridge({"run", "--att", "--path=" + import + "/", "--dsn=" + db->dsn(), "--user=reader",
                      "--pwd=s3cret", "--school=1"},
                     options);
  }

  // Codes changed, cleared, deleted and added the day after the first run.
  void ChangeTheSis() {
    const QString stamp = GetParam().timeStamp ? ", DTS = '2026-12-14 08:00:00'" : "";
    const auto rows = [](const QString& condition, int count, int skip) {
      return QString(
                 "rowid IN (SELECT rowid FROM ATT WHERE SC = 1 AND DEL = 0 AND DT >= '2026-12-01' AND %1 "
                 "ORDER BY rowid LIMIT %2 OFFSET %3)")
          .arg(condition)
          .arg(count)
          .arg(skip);
    };
    QString sql = "UPDATE ATT SET AL = 'U'" + stamp + " WHERE " + rows("AL NOT IN ('', 'U')", 3, 0) + ";" +
                  "UPDATE ATT SET A1 = 'T'" + stamp + " WHERE " + rows("A1 NOT IN ('', 'T')", 2, 0) + ";" +
                  "UPDATE ATT SET AL = ''" + stamp + " WHERE " + rows("AL <> ''", 2, 3) + ";" +
                  "UPDATE ATT SET DEL = 1" + stamp + " WHERE " + rows("AL <> ''", 2, 5) + ";";
    if (!GetParam().timeStamp) sql += "DELETE FROM ATT WHERE " + rows("AL <> ''", 2, 7) + ";";
    const QString newcomers = attendance_test::IncludedStudents("2026-12-14") + " ORDER BY SN LIMIT 4";
    for (const QStringList& student : db->query(newcomers)) {
      sql += "INSERT INTO ATT (SN, DT, AL, A0, A1, A2, A3, A4, A5, A6, A7, A8, A9" +
             QString(GetParam().timeStamp ? ", DTS" : "") + ", SC, DEL) VALUES (" + student.first() +
             ", '2026-12-14', 'E', '', '', 'E', '', '', '', '', '', '', ''" +
             QString(GetParam().timeStamp ? ", '2026-12-14 08:00:00'" : "") + ", 1, 0);";
    }
    db->execute(sql);
  }

  // How often the run after the changes calls each system call.
  QMap<QString, int> CountCalls() {
    const QString import = folder.path() + "/count";
    CopyFolder(base, import);
    const QString trace = folder.path() + "/trace.txt";
    const BridgeRun run =
        Run(import, "2026-12-14 10:00:00",
            {strace, "-f", "-qq", "-o", trace, "-e", "trace=" + GetParam().syscalls.join(',')});
    EXPECT_EQ(run.exitCode, 0) << run.out.right(2000).toStdString();
    QMap<QString, int> calls;
    static const QRegularExpression call("^(?:\\d+ +)?([a-z0-9_]+)\\(");
    for (const QByteArray& line : readFileBytes(trace).split('\n')) {
      const QRegularExpressionMatch match = call.match(QString::fromLatin1(line));
      if (match.hasMatch()) ++calls[match.captured(1)];
    }
    return calls;
  }

  // Every update file of import is whole; answers their names.
  QStringList ExpectCompleteUpdates(const QString& import, const std::string& where) {
    const QStringList updates = attendance_test::UpdateFiles(import);
    for (const QString& name : updates) {
      EXPECT_TRUE(attendance_test::CompleteUpdate(readFileBytes(import + "/" + name)))
          << where << ": " << name.toStdString() << " is not complete";
    }
    return updates;
  }

  // The SIS's codes as the importer holds them after reading every update file in order.
  void ExpectEveryChange(const QString& import, const std::string& where) {
    CodeMap held;
    for (const QString& name : attendance_test::UpdateFiles(import)) {
      attendance_test::Apply(readFileBytes(import + "/" + name), held);
    }
    // A student who left in between keeps the codes exported before; only today's students count.
    for (auto it = held.begin(); it != held.end();) {
      it = students.contains(it.key().section('\t', 0, 0)) ? std::next(it) : held.erase(it);
    }
    EXPECT_EQ(held, sis) << where;
  }

  QString strace;
  QTemporaryDir folder;
  std::unique_ptr<IlvaneDb> db;
  QString base;
  CodeMap sis;
  QStringList students;
};

TEST_P(AttendanceCrashTest, KilledAnywhereLosesNothing) {
  const CrashCase& c = GetParam();
  const QMap<QString, int> calls = CountCalls();
  int killed = 0;
  for (const QString& syscall : c.syscalls) {
    for (const int n : Points(calls.value(syscall), c.points)) {
      const std::string where = (syscall + " call " + QString::number(n)).toStdString();
      const QString import = folder.path() + "/" + syscall + QString::number(n);
      CopyFolder(base, import);
      const BridgeRun crashed = Run(import, "2026-12-14 10:00:00",
                                    {strace, "-f", "-qq", "-o", "/dev/null", "-e",
                                     QString("inject=%1:signal=KILL:when=%2").arg(syscall).arg(n)});
      if (crashed.exitCode != 0) ++killed;
      const QStringList left = ExpectCompleteUpdates(import, where + ", killed");

      const BridgeRun again = Run(import, "2026-12-14 11:00:00");
      ASSERT_EQ(again.exitCode, 0) << where << "\n" << again.out.right(3000).toStdString();
      const QStringList after = ExpectCompleteUpdates(import, where + ", run again");
      // The importer may not have read them yet: no update file may go.
      for (const QString& name : left)
        EXPECT_TRUE(after.contains(name)) << where << ": " << name.toStdString();
      EXPECT_TRUE(QDir(import).entryList({"*.part"}, QDir::Files).isEmpty()) << where;
      ExpectEveryChange(import, where);
      if (HasFailure()) return;
    }
  }
  std::printf("%s: %d runs killed at %s\n", c.name, killed, c.syscalls.join(',').toStdString().c_str());
  EXPECT_GT(killed, 0) << "no run was killed: " << c.syscalls.join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Points, AttendanceCrashTest,
    ::testing::Values(
        CrashCase{
            "ByTimeStampAtSyncsAndRenames", "full", true, {"fsync", "fdatasync", "rename", "renameat2"}, 20},
        CrashCase{"ByTimeStampAtFileWrites", "full", true, {"pwrite64"}, 30},
        CrashCase{"ByTimeStampAtLogWrites", "full", true, {"write"}, 15},
        CrashCase{"ThroughTheCacheAtSyncsAndRenames",
                  "no-dts",
                  false,
                  {"fsync", "fdatasync", "rename", "renameat2"},
                  20},
        CrashCase{"ThroughTheCacheAtFileWrites", "no-dts", false, {"pwrite64"}, 30},
        CrashCase{"ThroughTheCacheAtLogWrites", "no-dts", false, {"write"}, 15}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
