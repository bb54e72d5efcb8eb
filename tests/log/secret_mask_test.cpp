#include "log/secret_mask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "foundation/x_clock.h"
#include "log/log_manager.h"
#include "log/std_capture.h"
#include "support/bridge_process.h"

using ilvane::test::readFileBytes;
using ilvane::test::StdCapture;

namespace {

struct ApplyCase {
  const char* name;
  const char* text;
  const char* masked;
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class SecretMaskApplyTest : public ::testing::TestWithParam<ApplyCase> {
 protected:
  void SetUp() override {
    SecretMask::Add(QStringLiteral("pa;ss"));
    SecretMask::Add(QStringLiteral("abc"));
    SecretMask::Add(QStringLiteral("abcdef"));
    SecretMask::Add(QString());
    SecretMask::Add(QStringLiteral("abc"));
  }
  void TearDown() override { SecretMask::Clear(); }
};

TEST_P(SecretMaskApplyTest, HidesEveryRegisteredSecret) {
  EXPECT_EQ(SecretMask::Apply(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().masked));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SecretMaskApplyTest,
    ::testing::Values(ApplyCase{"Plain", "Arguments: --pwd=pa;ss", "Arguments: --pwd=****"},
                      ApplyCase{"LongerSecretWhole", "Pwd=abcdef;", "Pwd=****;"},
                      ApplyCase{"ShorterSecret", "Pwd=abc;", "Pwd=****;"},
                      ApplyCase{"Repeated", "abc abc", "**** ****"},
                      ApplyCase{"Adjacent", "abcabc", "********"}, ApplyCase{"CaseMatters", "ABC", "ABC"},
                      ApplyCase{"NoSecret", "Reading Students...", "Reading Students..."},
                      ApplyCase{"Empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SecretMaskTest, ClearForgetsSecrets) {
  SecretMask::Add(QStringLiteral("hunter2"));
  SecretMask::Clear();
  EXPECT_EQ(SecretMask::Apply(QStringLiteral("hunter2")), QStringLiteral("hunter2"));
}

// Every output of the log manager: console line, file line, level 9 line, banner
// and status file.
TEST(SecretMaskTest, NoLogOutputShowsASecret) {
  XClock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  LogManager::addSecret(QStringLiteral("s3cret"));
  LogManager::addSecret(QStringLiteral("7333633352657474"));
  LogManager manager(QStringLiteral("Ilvane"));
  StdCapture capture;
  manager.setLogFolder(dir.path());
  manager.setBaseName(QStringLiteral("Bridge"));
  manager.log(8, QStringLiteral("Arguments: --pwdencode=7333633352657474"),
              QStringLiteral("SISConfig::processCommandLine"));
  manager.log(7, QStringLiteral("Arguments: --pwd=s3cret"), QStringLiteral("SISConfig::processCommandLine"));
  manager.log(9, QStringLiteral("Connection String From File:Dbq=x.mdb;Pwd=s3cret;"), QString());
  manager.writeBanner(QStringLiteral("Bridge s3cret"), QStringLiteral("s3cret"), QString());
  capture.Finish();

  EXPECT_TRUE(capture.out.contains(
      "log\tInformational\t14:07:09\tSISConfig::processCommandLine\tArguments: --pwd=****\n"));
  const QByteArray file = readFileBytes(manager.logFilePath());
  EXPECT_TRUE(file.contains("Debug         SISConfig::processCommandLine: Arguments: --pwdencode=****\r\n"));
  EXPECT_TRUE(file.contains("\r\nVersion        : ****\r\n"));
  const QByteArray encoded =
      QByteArray("Ilvane:14:07:09: Proprietary   : Connection String From File:Dbq=x.mdb;Pwd=****;")
          .toBase64();
  EXPECT_TRUE(file.contains("proprietary:" + encoded + "\r\n"));
  for (const QByteArray& output : {capture.out, capture.err, file}) {
    EXPECT_FALSE(output.contains("s3cret"));
    EXPECT_FALSE(output.contains("7333633352657474"));
    EXPECT_FALSE(output.contains(QByteArray("s3cret").toBase64().left(6)));
  }
  SecretMask::Clear();
  XClock::SetFixed(std::nullopt);
}

// A short secret that equals a protocol word or digit must not break the lines
// the front end parses: only the texts are masked.
TEST(SecretMaskTest, ShortSecretsLeaveTheLineFormatAlone) {
  XClock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  LogManager manager(QStringLiteral("Ilvane"));
  StdCapture capture;
  manager.setLogFolder(dir.path());
  manager.setBaseName(QStringLiteral("Bridge"));
  const qsizetype before = readFileBytes(manager.logFilePath()).size();
  SecretMask::Add(QStringLiteral("log"));
  SecretMask::Add(QStringLiteral("0"));
  SecretMask::Add(QStringLiteral("Error"));
  manager.log(3, QStringLiteral("Error 0 in log"), QStringLiteral("A::b"));
  capture.Finish();
  SecretMask::Clear();
  XClock::SetFixed(std::nullopt);
  EXPECT_TRUE(capture.out.endsWith("log\tError        \t14:07:09\tA::b\t**** **** in ****\n"));
  EXPECT_EQ(readFileBytes(manager.logFilePath()).mid(before),
            QByteArray("Ilvane:14:07:09: Error         A::b: **** **** in ****\r\n"));
}

// Status files are read by the front end word for word: a one-letter password
// must not turn "Succeeded" or "Extract Running" into something else.
TEST(SecretMaskTest, StatusFilesKeepTheirProtocolWords) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SecretMask::Add(QStringLiteral("e"));
  SecretMask::Add(QStringLiteral("x"));
  const bool written = LogManager::writeFolderFile(dir.path(), QStringLiteral("Status.tmp"),
                                                   QStringLiteral("2024/03/05 14:07:09\tSucceeded\tSucceeded"));
  const bool running = LogManager::writeFolderFile(dir.path(), QStringLiteral("BridgeStatus.tmp"),
                                                   QStringLiteral("2024/03/05 14:07:09\tExtract Running"));
  SecretMask::Clear();
  EXPECT_TRUE(written && running);
  EXPECT_EQ(readFileBytes(dir.path() + QStringLiteral("/Status.tmp")),
            QByteArray("2024/03/05 14:07:09\tSucceeded\tSucceeded\r\n"));
  EXPECT_EQ(readFileBytes(dir.path() + QStringLiteral("/BridgeStatus.tmp")),
            QByteArray("2024/03/05 14:07:09\tExtract Running\r\n"));
  EXPECT_TRUE(LogManager::folderFileSucceeded(dir.path(), QStringLiteral("Status.tmp")));
}

}  // namespace
