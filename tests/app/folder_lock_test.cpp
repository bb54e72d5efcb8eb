#include "app/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

const QDateTime kStart(QDate(2026, 12, 13), QTime(10, 0, 0));

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct HolderCase {
  const char* id;
  QByteArray line;
  const char* described;  // empty: not a holder line
};
void PrintTo(const HolderCase& c, std::ostream* os) {
  *os << c.id;
}

class HolderLines : public ::testing::TestWithParam<HolderCase> {};

TEST_P(HolderLines, ReadBackOnlyWhenWhole) {
  const HolderCase& c = GetParam();
  qint64 pid = 0;
  EXPECT_EQ(FolderLock::DescribeHolder(c.line, &pid).toStdString(), c.described);
}

const HolderCase kHolderCases[] = {
    {"run", "4242\trun\t2026/12/13 10:00:00\n", "process 4242 (run, started 2026/12/13 10:00:00)"},
    {"version", "7\tversion\t2026/01/02 03:04:05\n", "process 7 (version, started 2026/01/02 03:04:05)"},
    {"empty", "", ""},
    {"no_line_end", "4242\trun\t2026/12/13 10:00:00", ""},
    {"two_lines", "4242\trun\t2026/12/13 10:00:00\n1\trun\tx\n", ""},
    {"two_fields", "4242\trun\n", ""},
    {"four_fields", "4242\trun\tx\ty\n", ""},
    {"pid_not_a_number", "abc\trun\t2026/12/13 10:00:00\n", ""},
    {"pid_zero", "0\trun\t2026/12/13 10:00:00\n", ""},
    {"pid_negative", "-5\trun\t2026/12/13 10:00:00\n", ""},
};
INSTANTIATE_TEST_SUITE_P(Table, HolderLines, ::testing::ValuesIn(kHolderCases),
                         [](const ::testing::TestParamInfo<HolderCase>& p) { return p.param.id; });

// The command word cannot break the line: control characters become spaces.
TEST(FolderLock, HolderLineKeepsOneLine) {
  EXPECT_EQ(FolderLock::HolderLine(12, "ru\tn\n", kStart), "12\tru n \t2026/12/13 10:00:00\n");
}

// A second open of the lock file is refused while the first holds it, even inside one
// process (a lock belongs to an open file, not to a process), and gets it once the
// first is gone. The file stays and names the holder.
TEST(FolderLock, OneHolderAtATime) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("import/school-1");
  QString detail;
  auto first = std::make_unique<FolderLock>();
  ASSERT_EQ(first->TryAcquire(folder, "run", kStart, &detail), FolderLock::Outcome::kHeld)
      << detail.toStdString();
  EXPECT_TRUE(first->held());
  const QString file = folder + "/" + FolderLock::kFileName;
  EXPECT_EQ(ReadAll(file), FolderLock::HolderLine(::getpid(), "run", kStart));

  FolderLock second;
  EXPECT_EQ(second.TryAcquire(folder, "version", kStart.addSecs(1), &detail), FolderLock::Outcome::kBusy);
  EXPECT_EQ(detail, QString("process %1 (run, started 2026/12/13 10:00:00)").arg(::getpid()));
  EXPECT_FALSE(second.held());
  EXPECT_EQ(ReadAll(file), FolderLock::HolderLine(::getpid(), "run", kStart))
      << "a refused one writes nothing";

  first.reset();
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(second.TryAcquire(folder, "version", kStart.addSecs(1), &detail), FolderLock::Outcome::kHeld);
  EXPECT_EQ(ReadAll(file), FolderLock::HolderLine(::getpid(), "version", kStart.addSecs(1)));
}

// A lock file that is not a plain file of its own is never used, nor followed.
TEST(FolderLock, RefusesWhatIsNotAPlainFile) {
  QTemporaryDir dir;
  const QString lockFile = dir.filePath(FolderLock::kFileName);
  for (const char* kind : {"symlink", "fifo", "folder"}) {
    SCOPED_TRACE(kind);
    QFile::remove(lockFile);
    QDir().rmdir(lockFile);
    const QString kindName(kind);
    if (kindName == "symlink") {
      ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), lockFile));
    } else if (kindName == "fifo") {
      ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
    } else {
      ASSERT_TRUE(QDir().mkdir(lockFile));
    }
    FolderLock lock;
    QString detail;
    EXPECT_EQ(lock.TryAcquire(dir.path(), "run", kStart, &detail), FolderLock::Outcome::kFailed);
    EXPECT_TRUE(detail.startsWith(lockFile + ": ")) << detail.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
  }
}

}  // namespace
