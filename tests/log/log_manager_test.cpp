/*
 * Checks LogManager, which sends each entry, by level, to a console sink (a tab-separated line on
 * stdout) and to a dated file sink (CRLF lines), all under a fixed clock and a temporary folder.
 * Together setLogFolder and setBaseName open <base>-<yyyy-mm-dd>.log, announce it, append on a
 * later run the same day, and prune older files of that base name. The sink mask, writeToSink,
 * banners, the operating-system description and the single process-wide Instance are checked too,
 * with StdCapture catching console output.
 */
#include "log/log_manager.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <string>

#include "foundation/x_clock.h"
#include "log/secret_mask.h"
#include "log/std_capture.h"
#include "support/bridge_process.h"

using ilvane::test::readFileBytes;
using ilvane::test::StdCapture;

namespace {

// kToday must match the day set on the fixed clock in SetUp, since log file names carry the
// current day in this form.
const QString kToday = QStringLiteral("2024-03-05");

void touch(const QString& path, const QByteArray& bytes = "old\r\n") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class LogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock makes the time in each expected line and the date in each file name the same
    // on every run.
    XClock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    ASSERT_TRUE(dir_.isValid());
  }
  // Releasing the clock and clearing SecretMask keeps process-wide state from carrying into later
  // tests in the same process.
  void TearDown() override {
    XClock::SetFixed(std::nullopt);
    SecretMask::Clear();
  }

  QString folder() const { return dir_.path(); }
  QString logPath(const QString& base = QStringLiteral("Bridge")) const {
    return folder() + QLatin1Char('/') + base + QLatin1Char('-') + kToday + QStringLiteral(".log");
  }

  // Opens Bridge-2024-03-05.log in the temporary folder with console output
  // caught, and remembers how much the set-up wrote so tests see only their lines.
  void openLog(LogManager& manager) {
    StdCapture quiet;
    ASSERT_TRUE(manager.setLogFolder(folder()));
    ASSERT_TRUE(manager.setBaseName(QStringLiteral("Bridge")));
    quiet.Finish();
    written_ = readFileBytes(logPath()).size();
  }
  // Slicing off the bytes counted by openLog leaves only the lines the test itself wrote.
  QByteArray newFileBytes() const { return readFileBytes(logPath()).mid(written_); }

  QTemporaryDir dir_;
  qsizetype written_ = 0;
};

struct LevelCase {
  const char* name;
  int level;
  const char* console;
  const char* file;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LogLevelTest : public LogManagerTest, public ::testing::WithParamInterface<LevelCase> {};

// Levels 0 to 7 go to both sinks. Console lines are "log", the level name padded to 13 characters,
// the time, the source and the message, joined by tabs. File lines are "<app>:<time>: <padded
// name> <source>: <message>" with CRLF. Level 6 has an empty name, level 8 is written only to the
// file, and level 9 goes only to the file as "proprietary:" followed by an encoded line. Each
// level tried outside 0 to 9, down to INT_MIN and up to INT_MAX, writes nothing, and stderr stays
// empty throughout.
TEST_P(LogLevelTest, WritesEachSinkItsOwnLine) {
  const LevelCase& c = GetParam();
  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);
  StdCapture capture;
  manager.log(c.level, QStringLiteral("Reading Students..."), QStringLiteral("ExpEngine::Run"));
  capture.Finish();
  EXPECT_EQ(capture.out, QByteArray(c.console));
  EXPECT_EQ(capture.err, QByteArray());
  EXPECT_EQ(newFileBytes(), QByteArray(c.file));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LogLevelTest,
    ::testing::Values(
        LevelCase{"Emergency", 0, "log\tEmergency    \t14:07:09\tExpEngine::Run\tReading Students...\n",
                  "Ilvane:14:07:09: Emergency     ExpEngine::Run: Reading Students...\r\n"},
        LevelCase{"Error", 3, "log\tError        \t14:07:09\tExpEngine::Run\tReading Students...\n",
                  "Ilvane:14:07:09: Error         ExpEngine::Run: Reading Students...\r\n"},
        LevelCase{"Progress", 5, "log\tProgress     \t14:07:09\tExpEngine::Run\tReading Students...\n",
                  "Ilvane:14:07:09: Progress      ExpEngine::Run: Reading Students...\r\n"},
        LevelCase{"ProgressWarningHasNoName", 6, "log\t\t14:07:09\tExpEngine::Run\tReading Students...\n",
                  "Ilvane:14:07:09:  ExpEngine::Run: Reading Students...\r\n"},
        LevelCase{"Informational", 7, "log\tInformational\t14:07:09\tExpEngine::Run\tReading Students...\n",
                  "Ilvane:14:07:09: Informational ExpEngine::Run: Reading Students...\r\n"},
        LevelCase{"DebugFileOnly", 8, "",
                  "Ilvane:14:07:09: Debug         ExpEngine::Run: Reading Students...\r\n"},
        LevelCase{
            "ProprietaryFileOnlyEncoded", 9, "",
            "proprietary:"
            "SWx2YW5lOjE0OjA3OjA5OiBQcm9wcmlldGFyeSAgIEV4cEVuZ2luZTo6UnVuOiBSZWFkaW5nIFN0dWRlbnRzLi4u\r\n"},
        LevelCase{"TenNowhere", 10, "", ""}, LevelCase{"NoneNowhere", -1, "", ""},
        LevelCase{"NegativeNowhere", -7, "", ""}, LevelCase{"HugeNowhere", INT_MAX, "", ""},
        LevelCase{"MostNegativeNowhere", INT_MIN, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

struct MaskCase {
  const char* name;
  int mask;
  bool console;
  bool file;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class SinkMaskTest : public LogManagerTest, public ::testing::WithParamInterface<MaskCase> {};

// Bit 1 selects the console and bit 2 the file. So -1 (all bits) selects both, -2 (…11110) keeps
// only the file bit, and -3 (…11101) keeps only the console bit.
TEST_P(SinkMaskTest, SelectsTheSinks) {
  const MaskCase& c = GetParam();
  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);
  manager.setSinkMask(c.mask);
  StdCapture capture;
  manager.log(3, QStringLiteral("Failed."), QStringLiteral("A::b"));
  capture.Finish();
  EXPECT_EQ(capture.out,
            c.console ? QByteArray("log\tError        \t14:07:09\tA::b\tFailed.\n") : QByteArray());
  EXPECT_EQ(newFileBytes(),
            c.file ? QByteArray("Ilvane:14:07:09: Error         A::b: Failed.\r\n") : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Masks, SinkMaskTest,
    ::testing::Values(MaskCase{"Both", -1, true, true}, MaskCase{"None", 0, false, false},
                      MaskCase{"FileOnly", -2, false, true}, MaskCase{"ConsoleOnly", -3, true, false},
                      MaskCase{"ConsoleBit", 1, true, false}, MaskCase{"FileBit", 2, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Mask 0 is set, yet both single-sink writes appear, so writeToSink ignores the mask and returns
// 0. Sink 0, both bits (3) and all bits (-1) return 1 and write nothing, so the sink must be
// exactly one of the two constants. An empty source leaves an empty console field.
TEST_F(LogManagerTest, WriteToSinkIgnoresTheMaskAndRejectsUnknownSinks) {
  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);
  manager.setSinkMask(0);
  StdCapture capture;
  EXPECT_EQ(manager.writeToSink(8, LogManager::kFileSink, QStringLiteral("Command: run"),
                                QStringLiteral("AppBase::LogHeader")),
            0);
  EXPECT_EQ(manager.writeToSink(4, LogManager::kConsoleSink, QStringLiteral("w"), QString()), 0);
  EXPECT_EQ(manager.writeToSink(4, 0, QStringLiteral("zero"), QString()), 1);
  EXPECT_EQ(manager.writeToSink(4, 3, QStringLiteral("both bits"), QString()), 1);
  EXPECT_EQ(manager.writeToSink(4, -1, QStringLiteral("all bits"), QString()), 1);
  capture.Finish();
  EXPECT_EQ(capture.out, QByteArray("log\tWarning      \t14:07:09\t\tw\n"));
  EXPECT_EQ(newFileBytes(),
            QByteArray("Ilvane:14:07:09: Debug         AppBase::LogHeader: Command: run\r\n"));
}

// Level 9 encodes the whole line, so the database file name in the message never appears in the
// plain bytes.
TEST_F(LogManagerTest, ProprietaryLineShowsNoReadableText) {
  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);
  manager.log(9, QStringLiteral("Dbq=/data/SCH24001.mdb"), QStringLiteral("Conn::Open"));
  const QByteArray line = newFileBytes();
  EXPECT_EQ(
      line,
      QByteArray(
          "proprietary:"
          "SWx2YW5lOjE0OjA3OjA5OiBQcm9wcmlldGFyeSAgIENvbm46Ok9wZW46IERicT0vZGF0YS9TQ0gyNDAwMS5tZGI=\r\n"));
  EXPECT_FALSE(line.contains("SCH24001"));
}

// Missing folders on the path are created, the trailing slash is dropped from logFolder, and the
// opening is announced at Informational on both sinks with the full path.
TEST_F(LogManagerTest, SetUpOpensTheDatedFileAndAnnouncesIt) {
  LogManager manager(QStringLiteral("Ilvane"));
  StdCapture capture;
  EXPECT_TRUE(manager.setLogFolder(folder() + QStringLiteral("/a/b/")));
  EXPECT_TRUE(manager.setBaseName(QStringLiteral("Bridge")));
  capture.Finish();
  const QString path = folder() + QStringLiteral("/a/b/Bridge-2024-03-05.log");
  EXPECT_EQ(manager.logFilePath(), path);
  EXPECT_EQ(manager.logFolder(), folder() + QStringLiteral("/a/b"));
  EXPECT_EQ(QString::fromUtf8(capture.out),
            QStringLiteral("log\tInformational\t14:07:09\tLogManager::setupLogFile\tLog file ") + path +
                QStringLiteral(" setup.\n"));
  EXPECT_EQ(QString::fromUtf8(readFileBytes(path)),
            QStringLiteral("Ilvane:14:07:09: Informational LogManager::setupLogFile: Log file ") + path +
                QStringLiteral(" setup.\r\n"));
}

// A base name set before any folder is refused, while an empty name or an empty folder is accepted
// but opens nothing, so logFilePath stays empty and no file appears.
TEST_F(LogManagerTest, SetUpNeedsFolderAndName) {
  LogManager manager(QStringLiteral("Ilvane"));
  StdCapture capture;
  EXPECT_TRUE(manager.setBaseName(QString()));
  EXPECT_FALSE(manager.setBaseName(QStringLiteral("Bridge")));
  EXPECT_TRUE(manager.setLogFolder(QString()));
  capture.Finish();
  EXPECT_EQ(manager.logFilePath(), QString());
  // The complaint is a Debug entry: it goes to no sink while there is no file.
  EXPECT_EQ(capture.out, QByteArray());
  EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

// "../escape" is refused before any file is made. Two Error lines follow: one gives the
// unnormalised path and the reason, and one says the file cannot be opened.
TEST_F(LogManagerTest, BaseNameCannotLeaveTheFolder) {
  QDir(folder()).mkdir(QStringLiteral("logs"));
  LogManager manager(QStringLiteral("Ilvane"));
  StdCapture capture;
  manager.setLogFolder(folder() + QStringLiteral("/logs"));
  EXPECT_FALSE(manager.setBaseName(QStringLiteral("../escape")));
  capture.Finish();
  EXPECT_EQ(manager.logFilePath(), QString());
  EXPECT_TRUE(
      capture.out.endsWith("/logs/../escape-2024-03-05.log: the name would leave the log folder\n"
                           "log\tError        \t14:07:09\tLogManager::setupLogFile\tLog file " +
                           folder().toUtf8() + "/logs/../escape-2024-03-05.log cannot be opened.\n"))
      << capture.out.toStdString();
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(QDir(folder() + QStringLiteral("/logs")).entryList(QDir::Files), QStringList());
}

// The second manager opens the same dated file for appending, so the first run's line survives and
// the setup announcement appears twice. An empty source leaves only ": " after the padded level
// name.
TEST_F(LogManagerTest, SecondRunOfTheDayAppends) {
  {
    LogManager first(QStringLiteral("Ilvane"));
    openLog(first);
    first.log(4, QStringLiteral("one"), QString());
  }
  LogManager second(QStringLiteral("Ilvane"));
  openLog(second);
  const QByteArray bytes = readFileBytes(logPath());
  EXPECT_TRUE(bytes.contains("Warning       : one\r\n"));
  EXPECT_EQ(bytes.count("setup.\r\n"), 2);
}

struct PruneCase {
  const char* name;
  int olderFiles;
  int expectedRemoved;
};
void PrintTo(const PruneCase& c, std::ostream* os) { *os << c.name; }

class PruneTest : public LogManagerTest, public ::testing::WithParamInterface<PruneCase> {};

// Only files named exactly <base>-YYYY-MM-DD.log count, and with the new current file the folder
// keeps seven of them. So 7 older files plus the current one lose 1, and 20 older lose 21 - 7 =
// 14, oldest first.
TEST_P(PruneTest, KeepsSevenFilesOfTheBaseName) {
  const PruneCase& c = GetParam();
  QStringList older;
  for (int day = 1; day <= c.olderFiles; ++day)
    older << QStringLiteral("Bridge-2024-02-%1.log").arg(day, 2, 10, QLatin1Char('0'));
  for (const QString& name : older) touch(folder() + QLatin1Char('/') + name);
  // Files that only look alike belong to someone else and stay.
  const QStringList strangers{QStringLiteral("Bridge-12-2024-01-01.log"),
                              QStringLiteral("Bridge-2024-01-01.txt"), QStringLiteral("Bridgework.log"),
                              QStringLiteral("Other-2024-01-01.log"), QStringLiteral("Bridge-2024-1-1.log")};
  for (const QString& name : strangers) touch(folder() + QLatin1Char('/') + name);
  // A folder with a matching name is left alone, and entryList with QDir::Files skips it in the
  // comparison.
  QDir(folder()).mkdir(QStringLiteral("Bridge-2023-01-01.log"));

  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);

  // older is built in day order, so mid(expectedRemoved) drops the oldest names. Zero-padded days
  // make name order the same as date order.
  QStringList expected = strangers + older.mid(c.expectedRemoved);
  expected << QStringLiteral("Bridge-2024-03-05.log");
  expected.sort();
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name), expected);
  EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/Bridge-2023-01-01.log")).isDir());
}

INSTANTIATE_TEST_SUITE_P(Counts, PruneTest,
                         ::testing::Values(PruneCase{"NoOlder", 0, 0}, PruneCase{"ThreeOlder", 3, 0},
                                           PruneCase{"SixOlder", 6, 0}, PruneCase{"SevenOlder", 7, 1},
                                           PruneCase{"NineOlder", 9, 3}, PruneCase{"TwentyOlder", 20, 14}),
                         [](const auto& row) { return std::string(row.param.name); });

// Eight later-dated files plus the current one make nine. Pruning removes 2025-01-01 and
// 2025-01-02, the two earliest names, and keeps the open file even though its date is the
// earliest.
TEST_F(LogManagerTest, PruningNeverRemovesTheCurrentFile) {
  // A clock set back: every other file has a later date.
  for (int day = 1; day <= 8; ++day)
    touch(folder() + QStringLiteral("/Bridge-2025-01-%1.log").arg(day, 2, 10, QLatin1Char('0')));
  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);
  const QStringList left = QDir(folder()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(left.size(), 7);
  EXPECT_EQ(left.first(), QStringLiteral("Bridge-2024-03-05.log"));
  EXPECT_EQ(left.at(1), QStringLiteral("Bridge-2025-01-03.log"));
}

// Rules of 73 dashes frame every banner.
const QByteArray kDashes(73, '-');

// The expected banner is a blank line, a rule, the given lines, an operating-system line under a
// blank label of 15 spaces then ": ", a rule and a blank line. Labels such as "Built on" are
// padded to the same 15 characters.
QByteArray bannerBytes(const QList<QByteArray>& middle) {
  QByteArray bytes = "\r\n" + kDashes + "\r\n";
  for (const QByteArray& line : middle) bytes += line + "\r\n";
  bytes +=
      "               : " + LogManager::OperatingSystemDescription().toUtf8() + "\r\n" + kDashes + "\r\n\r\n";
  return bytes;
}

// With mask 0 the banner still reaches the file and the start line still reaches the console, so
// writeBanner ignores the mask. "Generated on" uses the fixed clock in 12-hour form.
TEST_F(LogManagerTest, BannerWithBuildDateAndVersion) {
  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);
  manager.setSinkMask(0);
  StdCapture capture;
  manager.writeBanner(QStringLiteral("Kestrelle Data Extractor for Ilvane"), QStringLiteral("4.1.1.1"),
                      QStringLiteral("Mar 01 2024 09:15:00"));
  capture.Finish();
  EXPECT_EQ(newFileBytes(),
            bannerBytes({"Kestrelle Data Extractor for Ilvane",
                         "Copyright (c) Kestrelle Software. All rights reserved.",
                         "https://www.kestrelle-software.com", "Built on       : Mar 01 2024 09:15:00",
                         "Generated on   : Mar 05 2024 02:07:09 PM", "Version        : 4.1.1.1"}));
  // The start line is written whatever the mask says.
  EXPECT_EQ(capture.out,
            QByteArray("log\tInformational\t14:07:09\t\tKestrelle Data Extractor for Ilvane started.\n"));
}

// An empty title becomes "Log File", an empty build date or version drops its line, and an
// untitled banner prints no start line.
TEST_F(LogManagerTest, BannerWithoutTitleIsTitledLogFile) {
  LogManager manager(QStringLiteral("Ilvane"));
  openLog(manager);
  StdCapture capture;
  manager.writeBanner(QString(), QString(), QString());
  capture.Finish();
  EXPECT_EQ(newFileBytes(),
            bannerBytes({"Log File", "Copyright (c) Kestrelle Software. All rights reserved.",
                         "https://www.kestrelle-software.com", "Generated on   : Mar 05 2024 02:07:09 PM"}));
  EXPECT_EQ(capture.out, QByteArray());
}

// With no open file, the banner writes only its start line to the console and creates no file.
TEST_F(LogManagerTest, BannerWithoutFileOnlyAnnouncesTheStart) {
  LogManager manager(QStringLiteral("Ilvane"));
  StdCapture capture;
  manager.writeBanner(QStringLiteral("Extractor"), QStringLiteral("1"), QStringLiteral("today"));
  capture.Finish();
  EXPECT_EQ(capture.out, QByteArray("log\tInformational\t14:07:09\t\tExtractor started.\n"));
  EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

// Linux always answers uname: the description names its system, release and machine.
TEST_F(LogManagerTest, OperatingSystemIsDescribed) {
  struct utsname name {};
  ASSERT_EQ(uname(&name), 0);
  ASSERT_STREQ(name.sysname, "Linux");
  ASSERT_NE(name.release[0], '\0');
  ASSERT_NE(name.machine[0], '\0');
  // The description must be exactly the uname system name, then the release and the machine in
  // this wording.
  EXPECT_EQ(LogManager::OperatingSystemDescription().toStdString(),
            std::string("Linux (operating system version ") + name.release + ", " + name.machine + ")");
}

// The process-wide manager is made once per process: this is the only test that
// touches it, and CTest runs every test in a process of its own.
TEST_F(LogManagerTest, InstanceIsMadeOnceAndWritesBanners) {
  StdCapture capture;
  // Instance with a base name and folder makes the manager and opens <base>-<date>.log in that
  // folder, and the call without arguments returns the same pointer.
  LogManager* made = LogManager::Instance(QStringLiteral("Ilvane"), QStringLiteral("Bridge"), folder());
  LogManager* again = LogManager::Instance();
  capture.Finish();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, again);
  EXPECT_EQ(made->logFilePath(), logPath());
  const QByteArray bytes = readFileBytes(logPath());
  // Two banners titled "Log File": one from making the manager, one from the plain call.
  EXPECT_EQ(bytes.count("\r\nLog File\r\n"), 2);

  StdCapture second;
  // Later arguments still return the same object. The base name reopens the file as
  // Renamed-<date>.log in the folder already held, "/ignored" is never created, and the titled
  // banner adds its version line there and a start line on the console.
  EXPECT_EQ(
      LogManager::Instance(QStringLiteral("Other"), QStringLiteral("Renamed"), QStringLiteral("/ignored"),
                           QStringLiteral("Kestrelle Data Extractor for Ilvane"), QStringLiteral("4.1.1.1"),
                           QStringLiteral("Mar 01 2024 09:15:00")),
      made);
  second.Finish();
  // A non-empty folder sets the file up again in the folder already held.
  EXPECT_EQ(made->logFilePath(), logPath(QStringLiteral("Renamed")));
  EXPECT_TRUE(readFileBytes(logPath(QStringLiteral("Renamed"))).contains("\r\nVersion        : 4.1.1.1\r\n"));
  EXPECT_TRUE(
      second.out.endsWith("log\tInformational\t14:07:09\t\tKestrelle Data Extractor for Ilvane started.\n"));
  EXPECT_FALSE(QDir(QStringLiteral("/ignored")).exists());
}

struct BadFolderCase {
  const char* name;
  const char* folderBelowTemp;
  const char* reason;  // the system's words for the failed open
};
void PrintTo(const BadFolderCase& c, std::ostream* os) { *os << c.name; }

class UnwritableFolderTest : public LogManagerTest, public ::testing::WithParamInterface<BadFolderCase> {};

// Three ways the folder can fail: a path under a plain file, a path that is a file, and a log file
// name taken by a folder. After the failure, the Debug entry goes nowhere because it is file-only,
// while the Warning and the banner's start line still reach the console. A later good folder still
// opens the file.
TEST_P(UnwritableFolderTest, ReportsFailureAndKeepsTheConsole) {
  touch(folder() + QStringLiteral("/plainfile"));
  QDir(folder()).mkpath(QStringLiteral("taken/Bridge-2024-03-05.log"));
  const QString bad = folder() + QLatin1String(GetParam().folderBelowTemp);
  LogManager manager(QStringLiteral("Ilvane"));
  StdCapture capture;
  EXPECT_FALSE(manager.setBaseName(QStringLiteral("Bridge")));
  EXPECT_FALSE(manager.setLogFolder(bad));
  manager.log(8, QStringLiteral("nowhere"), QString());
  manager.log(4, QStringLiteral("still here"), QString());
  manager.writeBanner(QStringLiteral("X"), QString(), QString());
  capture.Finish();
  EXPECT_EQ(manager.logFilePath(), QString());
  EXPECT_EQ(QString::fromUtf8(capture.out),
            QStringLiteral("log\tError        \t14:07:09\tLogManager::setupLogFile\tLog file ") + bad +
                QStringLiteral("/Bridge-2024-03-05.log: ") + QLatin1String(GetParam().reason) +
                QStringLiteral("\nlog\tError        \t14:07:09\tLogManager::setupLogFile\tLog file ") + bad +
                QStringLiteral("/Bridge-2024-03-05.log cannot be opened.\n"
                               "log\tWarning      \t14:07:09\t\tstill here\n"
                               "log\tInformational\t14:07:09\t\tX started.\n"));
  // The frame's fallback: another folder works.
  StdCapture quiet;
  EXPECT_TRUE(manager.setLogFolder(folder() + QStringLiteral("/fallback")));
  quiet.Finish();
  EXPECT_EQ(manager.logFilePath(), folder() + QStringLiteral("/fallback/Bridge-2024-03-05.log"));
}

// The reasons are the system's standard error texts for ENOTDIR and EISDIR.
INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolderTest,
                         ::testing::Values(BadFolderCase{"BelowAFile", "/plainfile/logs", "Not a directory"},
                                           BadFolderCase{"IsAFile", "/plainfile", "Not a directory"},
                                           BadFolderCase{"LogNameIsAFolder", "/taken", "Is a directory"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
