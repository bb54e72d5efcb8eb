/*
 * Checks LogManager's static helpers for small status files in a folder. writeFolderFile creates
 * the folder and replaces the file with one line ending in CRLF, folderFileSucceeded looks for
 * "succeeded" in the file in any letter case, and removeFolderFile deletes a regular file. Each
 * test gets its own temporary folder. Names that would reach outside the folder and folders that
 * cannot exist make all three calls return false, and an empty folder means the default log folder
 * under HOME.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "log/log_manager.h"
#include "support/bridge_process.h"

using ilvane::test::readFileBytes;

namespace {

// An ASSERT in a void helper returns only from the helper, so the calling test goes on after a
// failed open.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class FolderFilesTest : public ::testing::Test {
 protected:
  // The ASSERT in SetUp stops the test before any file work if the temporary folder could not be
  // made.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  QTemporaryDir dir_;
};

struct SucceededCase {
  const char* name;
  const char* content;  // nullptr: no file at all
  bool succeeded;
};
// PrintTo makes gtest show a failing row by its name instead of its raw bytes.
void PrintTo(const SucceededCase& c, std::ostream* os) { *os << c.name; }

class SucceededTest : public FolderFilesTest, public ::testing::WithParamInterface<SucceededCase> {};

// The word must be whole and on one line: "Succeed" and "Succ\r\needed" fail, and an empty or
// missing file gives false rather than an error.
TEST_P(SucceededTest, LooksForSucceededInAnyCase) {
  const SucceededCase& c = GetParam();
  if (c.content) writeBytes(path(QStringLiteral("BridgeStatus.tmp")), c.content);
  EXPECT_EQ(LogManager::folderFileSucceeded(dir_.path(), QStringLiteral("BridgeStatus.tmp")), c.succeeded);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SucceededTest,
    ::testing::Values(
        SucceededCase{"StatusLine", "2024/03/05 14:07:09\tSucceeded\tSucceeded\r\n", true},
        SucceededCase{"LowerCase", "succeeded", true}, SucceededCase{"UpperCase", "SUCCEEDED", true},
        SucceededCase{"MixedCaseInsideText", "xxSuCcEeDeDxx", true},
        SucceededCase{"Running", "2024/03/05 14:07:09\tExtract Running\r\n", false},
        SucceededCase{"FailedStatus", "2024/03/05 14:07:09\tFailed\tFailed on extraction.\r\n", false},
        SucceededCase{"ShortWord", "Succeed", false}, SucceededCase{"Split", "Succ\r\needed", false},
        SucceededCase{"Empty", "", false}, SucceededCase{"Missing", nullptr, false}),
    [](const auto& row) { return std::string(row.param.name); });

// A longer line and then a shorter one leave only the shorter line, so each write truncates. The
// second call also shows that a trailing slash on the folder is accepted.
TEST_F(FolderFilesTest, WriteCreatesTheFolderAndTruncates) {
  const QString folder = path(QStringLiteral("new/deeper"));
  writeBytes(path(QStringLiteral("x")), "");
  EXPECT_TRUE(
      LogManager::writeFolderFile(folder, QStringLiteral("BridgeStatus.tmp"),
                                  QStringLiteral("2024/03/05 14:07:09\tExtract Running and more text")));
  EXPECT_TRUE(LogManager::writeFolderFile(folder + QLatin1Char('/'), QStringLiteral("BridgeStatus.tmp"),
                                          QStringLiteral("2024/03/05 14:07:09\tExtract Running")));
  EXPECT_EQ(readFileBytes(folder + QStringLiteral("/BridgeStatus.tmp")),
            QByteArray("2024/03/05 14:07:09\tExtract Running\r\n"));
}

// Only an actual removal returns true: a second call and a folder with the file's name both give
// false, and the folder is left in place.
TEST_F(FolderFilesTest, RemoveSaysWhetherAFileWasRemoved) {
  writeBytes(path(QStringLiteral("finished.tmp")), "finished");
  EXPECT_TRUE(LogManager::removeFolderFile(dir_.path(), QStringLiteral("finished.tmp")));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("finished.tmp"))));
  EXPECT_FALSE(LogManager::removeFolderFile(dir_.path(), QStringLiteral("finished.tmp")));
  QDir(dir_.path()).mkdir(QStringLiteral("folder.tmp"));
  EXPECT_FALSE(LogManager::removeFolderFile(dir_.path(), QStringLiteral("folder.tmp")));
}

struct BadNameCase {
  const char* name;
  const char* fileName;
};
void PrintTo(const BadNameCase& c, std::ostream* os) { *os << c.name; }

class BadNameTest : public FolderFilesTest, public ::testing::WithParamInterface<BadNameCase> {};

// victim.tmp sits one level above the folder used and holds "Succeeded". A false from
// folderFileSucceeded plus its unchanged bytes show that no call read, wrote or removed outside
// the folder.
TEST_P(BadNameTest, NamesOutsideTheFolderAreRefused) {
  const QString inner = path(QStringLiteral("inner"));
  QDir().mkpath(inner);
  writeBytes(path(QStringLiteral("victim.tmp")), "Succeeded");
  const QString fileName = QString::fromUtf8(GetParam().fileName);
  EXPECT_FALSE(LogManager::writeFolderFile(inner, fileName, QStringLiteral("overwritten")));
  EXPECT_FALSE(LogManager::folderFileSucceeded(inner, fileName));
  EXPECT_FALSE(LogManager::removeFolderFile(inner, fileName));
  EXPECT_EQ(readFileBytes(path(QStringLiteral("victim.tmp"))), QByteArray("Succeeded"));
}

INSTANTIATE_TEST_SUITE_P(Names, BadNameTest,
                         ::testing::Values(BadNameCase{"Parent", "../victim.tmp"}, BadNameCase{"Empty", ""},
                                           BadNameCase{"Dot", "."}, BadNameCase{"DotDot", ".."},
                                           BadNameCase{"Absolute", "/tmp/victim.tmp"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A folder cannot be made under a plain file, so writing fails and reading or removing return
// false instead of erroring.
TEST_F(FolderFilesTest, UnwritableFolderGivesFalse) {
  writeBytes(path(QStringLiteral("plainfile")), "");
  const QString bad = path(QStringLiteral("plainfile/sub"));
  EXPECT_FALSE(LogManager::writeFolderFile(bad, QStringLiteral("BridgeStatus.tmp"), QStringLiteral("x")));
  EXPECT_FALSE(LogManager::folderFileSucceeded(bad, QStringLiteral("BridgeStatus.tmp")));
  EXPECT_FALSE(LogManager::removeFolderFile(bad, QStringLiteral("BridgeStatus.tmp")));
}

// HOME points at the temporary folder and XDG_CONFIG_HOME is unset, so the default folder is a
// fixed Documents subpath inside the test folder. HOME is restored at the end because EXPECT
// failures do not return early.
TEST_F(FolderFilesTest, EmptyFolderMeansTheDefaultLogFolder) {
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", dir_.path().toUtf8());
  qunsetenv("XDG_CONFIG_HOME");
  const QString logs = dir_.path() + QStringLiteral("/Documents/Kestrelle Software/Logs");
  EXPECT_EQ(LogManager::DefaultLogFolder(), logs);
  EXPECT_TRUE(LogManager::writeFolderFile(QString(), QStringLiteral("BridgeStatus.tmp"),
                                          QStringLiteral("Succeeded")));
  EXPECT_EQ(readFileBytes(logs + QStringLiteral("/BridgeStatus.tmp")), QByteArray("Succeeded\r\n"));
  EXPECT_TRUE(LogManager::folderFileSucceeded(QString(), QStringLiteral("BridgeStatus.tmp")));
  EXPECT_TRUE(LogManager::removeFolderFile(QString(), QStringLiteral("BridgeStatus.tmp")));
  qputenv("HOME", home);
}

}  // namespace
