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
  QStringList secrets;
  const char* text;
  const char* masked;
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class SecretMaskApplyTest : public ::testing::TestWithParam<ApplyCase> {
 protected:
  void SetUp() override {
    for (const QString& secret : GetParam().secrets) SecretMask::Add(secret);
    // Neither an empty value nor a second registration changes anything.
    SecretMask::Add(QString());
    for (const QString& secret : GetParam().secrets) SecretMask::Add(secret);
  }
  void TearDown() override { SecretMask::Clear(); }
};

TEST_P(SecretMaskApplyTest, HidesEveryRegisteredSecret) {
  EXPECT_EQ(SecretMask::Apply(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().masked));
}

const QStringList kSeveral = {"pa;ss", "abc", "abcdef"};

// Short secrets (under eight characters) are hidden as whole tokens only, long ones
// anywhere; a short one whose edge is not a letter or digit needs no boundary there.
const ApplyCase kApplyCases[] = {
    {"Plain", kSeveral, "Arguments: --pwd=pa;ss", "Arguments: --pwd=****"},
    {"LongerSecretWhole", kSeveral, "Pwd=abcdef;", "Pwd=****;"},
    {"ShorterSecret", kSeveral, "Pwd=abc;", "Pwd=****;"},
    {"Repeated", kSeveral, "abc abc", "**** ****"},
    {"ShortInsideALongerWordStays", kSeveral, "abcabc xabc abcx", "abcabc xabc abcx"},
    {"CaseMatters", kSeveral, "ABC", "ABC"},
    {"NoSecret", kSeveral, "Reading Students...", "Reading Students..."},
    {"Empty", kSeveral, "", ""},
    // A one-letter password hides only where it stands alone.
    {"LetterInsideWords", {"c"}, "Connection Successful.", "Connection Successful."},
    {"LetterAlone", {"c"}, "c", "****"},
    {"LetterInConnectionString", {"c"}, "DSN=x;UID=u;Pwd=c;", "DSN=x;UID=u;Pwd=****;"},
    {"LetterQuoted", {"c"}, "Login failed for password 'c'", "Login failed for password '****'"},
    {"SchoolNumber",
     {"1"},
     "Harbor View High School (1), school 12, SCH26001.mdb",
     "Harbor View High School (****), school 12, SCH26001.mdb"},
    {"YearInADate",
     {"2026"},
     "Ilvane-vm-1-2026-12-13.log, Update 20261213100000.PDU",
     "Ilvane-vm-1-****-12-13.log, Update 20261213100000.PDU"},
    {"WordOfAName", {"Harbor"}, "Harbor View, Harborside", "**** View, Harborside"},
    // "é" is a letter and joins the word; "€" is not.
    {"NonAsciiLetterJoinsAWord",
     {"ab"},
     "\xC3\xA9"
     "ab \xE2\x82\xAC"
     "ab",
     "\xC3\xA9"
     "ab \xE2\x82\xAC****"},
    {"EncodedFormAlone", {"63"}, "--pwdencode=63 in 1963", "--pwdencode=**** in 1963"},
    {"PunctuationEdgesMatchAnywhere", {";}"}, "a;}b", "a****b"},
    {"PunctuationInside", {"p;w}d"}, "Pwd={p;w}d}; xp;w}d", "Pwd={****}; xp;w}d"},
    // From eight characters on a secret is hidden inside longer words too.
    {"LongInsideAWord", {"Vq7#mL2pX9wz"}, "PWD=xVq7#mL2pX9wzy", "PWD=x****y"},
    {"EightCharacters", {"abcdefgh"}, "xxabcdefghxx", "xx****xx"},
    {"SevenCharacters", {"abcdefg"}, "xxabcdefgxx abcdefg", "xxabcdefgxx ****"},
    {"AdjacentLongCoversEach", {"abcdefgh"}, "abcdefghabcdefgh", "********"},
    {"OverlappingSecretsOneCover", {"abcdefgh", "efghijkl"}, "(abcdefghijkl)", "(****)"},
    {"OverlappingOccurrencesOneCover", {"aaaaaaaa"}, "aaaaaaaaaa", "****"},
    {"NestedSecrets", {"abcdefgh", "cdef"}, "abcdefgh cdef", "**** ****"},
};
INSTANTIATE_TEST_SUITE_P(Texts, SecretMaskApplyTest, ::testing::ValuesIn(kApplyCases),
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

// A log manager with Bridge-2024-03-05.log open at 14:07:09 and the console caught;
// newFileBytes() is what the test's entries added to the file.
class MaskedLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XClock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    ASSERT_TRUE(dir_.isValid());
    manager.setLogFolder(dir_.path());
    manager.setBaseName(QStringLiteral("Bridge"));
    before_ = readFileBytes(manager.logFilePath()).size();
  }
  void TearDown() override {
    SecretMask::Clear();
    XClock::SetFixed(std::nullopt);
  }
  QByteArray newFileBytes() const { return readFileBytes(manager.logFilePath()).mid(before_); }

  QTemporaryDir dir_;
  LogManager manager{QStringLiteral("Ilvane")};
  StdCapture capture;
  qsizetype before_ = 0;
};

// A short secret that equals a protocol word or digit must not break the lines
// the front end parses: only the texts are masked.
TEST_F(MaskedLogTest, ShortSecretsLeaveTheLineFormatAlone) {
  SecretMask::Add(QStringLiteral("log"));
  SecretMask::Add(QStringLiteral("0"));
  SecretMask::Add(QStringLiteral("Error"));
  manager.log(3, QStringLiteral("Error 0 in log"), QStringLiteral("A::b"));
  capture.Finish();
  EXPECT_TRUE(capture.out.endsWith("log\tError        \t14:07:09\tA::b\t**** **** in ****\n"));
  EXPECT_EQ(newFileBytes(), QByteArray("Ilvane:14:07:09: Error         A::b: **** **** in ****\r\n"));
}

// A one-letter password stays visible inside words of a log entry and is hidden
// where it stands alone, in the level 9 line before it is encoded too.
TEST_F(MaskedLogTest, ShortSecretIsHiddenOnlyAsAWholeToken) {
  SecretMask::Add(QStringLiteral("c"));
  manager.log(7, QStringLiteral("Validating Connection with Pwd=c;"),
              QStringLiteral("ExpEngine::ValidateConnection"));
  manager.log(9, QStringLiteral("Driver said: password 'c' rejected"), QString());
  capture.Finish();
  EXPECT_TRUE(capture.out.endsWith(
      "log\tInformational\t14:07:09\tExpEngine::ValidateConnection\tValidating Connection with Pwd=****;\n"));
  const QByteArray level9 =
      QByteArray("Ilvane:14:07:09: Proprietary   : Driver said: password '****' rejected");
  EXPECT_EQ(
      newFileBytes(),
      QByteArray("Ilvane:14:07:09: Informational ExpEngine::ValidateConnection: Validating Connection with "
                 "Pwd=****;\r\nproprietary:") +
          level9.toBase64() + "\r\n");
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
