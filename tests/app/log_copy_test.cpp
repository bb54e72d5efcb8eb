#include "app/log_copy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The copy replaces an older, longer one whole, byte for byte, also past one read chunk.
TEST(LogCopy, ReplacesTheCopyWithTheWholeLog) {
  QTemporaryDir dir;
  QByteArray log;
  for (int i = 0; i < 20000; ++i)
    log += "Ilvane:10:00:00: Debug         : line " + QByteArray::number(i) + "\r\n";
  WriteAll(dir.filePath("run.log"), log);
  WriteAll(dir.filePath("copy.log"), log + log);
  ASSERT_TRUE(copyLogFile(dir.filePath("run.log"), dir.filePath("copy.log")));
  EXPECT_EQ(ReadAll(dir.filePath("copy.log")), log);
}

// A log that is not there, or a target that cannot be replaced, is a failure, and no
// partial copy is left behind.
TEST(LogCopy, FailuresLeaveNoCopy) {
  QTemporaryDir dir;
  EXPECT_FALSE(copyLogFile(dir.filePath("missing.log"), dir.filePath("copy.log")));
  EXPECT_FALSE(QFile::exists(dir.filePath("copy.log")));
  WriteAll(dir.filePath("run.log"), "entry\r\n");
  ASSERT_TRUE(QDir().mkpath(dir.filePath("in-the-way/child")));
  EXPECT_FALSE(copyLogFile(dir.filePath("run.log"), dir.filePath("in-the-way")));
  EXPECT_FALSE(copyLogFile(dir.filePath("run.log"), dir.filePath("no-folder/copy.log")));
  EXPECT_FALSE(QFile::exists(dir.filePath("no-folder/copy.log")));
}

}  // namespace
