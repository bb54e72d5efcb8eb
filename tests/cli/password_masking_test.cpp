// Passwords that collide with what the front end reads: a school number, a date, a
// word of a school name or of a kind word. Every command is run twice, with the
// password under test and with an unrelated one; the message lines must be the same
// byte for byte, and no log line, log file or status file may show the password.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

// Readable failure output for texts and text lists.
static void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

const char kToday[] = "2026-12-13 10:00:00";
const char kUnrelated[] = "Qx-unrelated-7";

// A small database: the passwords meet its school numbers and names, not its size.
const IlvaneDb& SmallDb() {
  IlvaneDbOptions options;
  options.students = 8;
  options.days = 3;
  return IlvaneDb::get(options);
}

// The form the front end stores: each UTF-8 byte as two upper-case hex digits.
QString Encoded(const QString& password) {
  return QString::fromLatin1(password.toUtf8().toHex().toUpper());
}

// Whether text shows secret where the bridge must hide it: one of eight characters
// or more anywhere, a shorter one wherever it is not part of a longer run of letters
// and digits (so "c" shows in "Pwd=c;" but not in "Connection").
bool Shows(const QString& text, const QString& secret) {
  if (secret.size() >= 8) return text.contains(secret);
  const auto word = [](QChar c) { return c.isLetterOrNumber(); };
  for (qsizetype at = text.indexOf(secret); at >= 0; at = text.indexOf(secret, at + 1)) {
    const qsizetype end = at + secret.size();
    const bool openStart = !word(secret.front()) || at == 0 || !word(text.at(at - 1));
    const bool openEnd = !word(secret.back()) || end == text.size() || !word(text.at(end));
    if (openStart && openEnd) return true;
  }
  return false;
}

// One command of the table: its arguments, whether it needs the connection group,
// and whether the password is given encoded (--pwdencode) or in a file (--pwdfile)
// instead of plain.
struct Command {
  const char* name;
  QStringList args;
  bool connection;
  bool encoded = false;
  bool fromFile = false;
};

const Command kCommands[] = {
    {"params_school_list", {"params", "--paramkey=school"}, true},
    {"params_teacher_list", {"params", "--paramkey=teacher", "--school=1"}, true},
    {"params_school_group", {"params", "--group=school"}, false},
    {"params_connection_group", {"params", "--group=connection"}, false},
    {"test_connection", {"test", "--group=connection"}, true},
    {"test_school", {"test", "--group=school", "--school=1"}, true},
    {"run", {"run", "--school=1"}, true},
    {"run_encoded", {"run", "--school=1"}, true, true},
    {"params_school_list_file", {"params", "--paramkey=school"}, true, false, true},
    {"test_connection_file", {"test", "--group=connection"}, true, false, true},
    {"run_file", {"run", "--school=1"}, true, false, true},
};

// What one command left: its message lines, its console log texts, and the texts of
// the files it wrote into its folder.
struct Outcome {
  int exitCode = -1;
  QStringList messageLines;  // standard output without the log lines, then "stderr: " + each error line
  QStringList logTexts;      // method and message of every console log line
  QStringList fileTexts;     // log file entries (level 9 decoded) and status file fields, without times
  QStringList statusFields;  // status files by name, without their time stamps
};

// Entry lines of the log file: application name, time, level name (13 characters,
// or empty at level 6), then the method and the message.
const QRegularExpression kEntryLine(QStringLiteral("^Ilvane:\\d\\d:\\d\\d:\\d\\d: (?:.{13})? (.*)$"));
const QRegularExpression kStatusStamp(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t"));

// The texts of a log file: each entry without its time and level; a level 9 entry
// decoded first. The banner block is left out: its lines are fixed texts, the clock
// and the operating system, none of them outside input.
QStringList LogFileTexts(const QByteArray& bytes) {
  QStringList texts;
  for (const QByteArray& raw : bytes.split('\n')) {
    QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    if (line.startsWith("proprietary:")) line = QByteArray::fromBase64(line.mid(12));
    const QRegularExpressionMatch entry = kEntryLine.match(QString::fromUtf8(line));
    if (entry.hasMatch()) texts << entry.captured(1);
  }
  return texts;
}

Outcome RunCommand(const Command& command, const QString& password, const QString& folder) {
  QStringList args = command.args;
  args << "--path=" + folder;
  if (command.fromFile) {
    const QString file = folder + "/pwd";
    QDir().mkpath(folder);
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write(password.toUtf8() + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    args << "--pwdfile=" + file;
  } else {
    args << (command.encoded ? "--pwdencode=" + Encoded(password) : "--pwd=" + password);
  }
  if (command.connection) args << "--dsn=" + SmallDb().dsn() << "--user=reader";
  BridgeRunOptions options;
  options.fakeTime = kToday;
  options.env = SmallDb().env();
  const BridgeRun run = runBridge(args, options);

  Outcome outcome;
  outcome.exitCode = run.exitCode;
  for (const QString& line : run.outLines()) {
    if (!line.startsWith("log\t")) {
      outcome.messageLines << line;
      continue;
    }
    // "log", level name, time, then the texts.
    outcome.logTexts << line.section(QLatin1Char('\t'), 3);
  }
  for (const QString& line : run.errLines()) outcome.messageLines << "stderr: " + line;

  const QDir dir(folder);
  for (const QString& name : dir.entryList({"*.log"}, QDir::Files))
    outcome.fileTexts << LogFileTexts(readFileBytes(dir.filePath(name)));
  for (const QString& name : dir.entryList({"*.tmp"}, QDir::Files, QDir::Name)) {
    QString text = QString::fromUtf8(readFileBytes(dir.filePath(name)));
    text.remove(kStatusStamp);
    outcome.fileTexts << text;
    outcome.statusFields << name + ": " + text;
  }
  return outcome;
}

struct PasswordCase {
  const char* name;
  const char* password;
};
void PrintTo(const PasswordCase& c, std::ostream* os) {
  *os << c.name;
}

class PasswordMaskingTest : public ::testing::TestWithParam<PasswordCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString Folder(const QString& name) const { return folder.filePath(name); }
  QTemporaryDir folder;
};

TEST_P(PasswordMaskingTest, ChangesNoMessageLineAndShowsNowhere) {
  const QString password = QString::fromUtf8(GetParam().password);
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    const Outcome baseline =
        RunCommand(command, kUnrelated, Folder(QStringLiteral("unrelated_") + command.name));
    const Outcome outcome = RunCommand(command, password, Folder(QStringLiteral("tested_") + command.name));
    ASSERT_EQ(baseline.exitCode, 0) << baseline.messageLines.join("\n").toStdString();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.messageLines, baseline.messageLines);
    EXPECT_EQ(outcome.statusFields, baseline.statusFields);
    EXPECT_FALSE(outcome.statusFields.isEmpty());

    for (const QString& secret : {password, Encoded(password)}) {
      for (const QString& text : outcome.logTexts)
        EXPECT_FALSE(Shows(text, secret)) << "log line: " << text.toStdString();
      for (const QString& text : outcome.fileTexts)
        EXPECT_FALSE(Shows(text, secret)) << "file: " << text.toStdString();
    }
  }
}

// A run leaves log entries to check, level 9 among them: without them the check
// above would pass on an empty file.
TEST(PasswordMaskingCheck, RunLeavesEntriesToCheck) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const Outcome outcome = RunCommand({"run", {"run", "--school=1"}, true}, kUnrelated, folder.path());
  ASSERT_EQ(outcome.exitCode, 0);
  const QStringList logs = QDir(folder.path()).entryList({"*.log"}, QDir::Files);
  ASSERT_EQ(logs.size(), 1);
  const QByteArray bytes = readFileBytes(folder.filePath(logs.first()));
  EXPECT_TRUE(bytes.contains("\r\nproprietary:"));
  EXPECT_GT(outcome.fileTexts.size(), 100);
  EXPECT_TRUE(outcome.fileTexts.contains("AppBase::LogHeader: Command: run"));
  EXPECT_TRUE(outcome.logTexts.contains("\tSchool Id: 1"));
}

// Shows() itself, so that a check that finds nothing is not a check that cannot.
TEST(PasswordMaskingCheck, ShowsFindsWholeTokensAndLongPasswordsAnywhere) {
  EXPECT_TRUE(Shows("DSN=x;Pwd=c;", "c"));
  EXPECT_TRUE(Shows("'c'", "c"));
  EXPECT_FALSE(Shows("Connection Successful.", "c"));
  EXPECT_TRUE(Shows("Ilvane-vm-1-2026-12-13.log", "2026"));
  EXPECT_FALSE(Shows("Update 20261213100000.PDU", "2026"));
  EXPECT_FALSE(Shows("Pwd=xp;w}d", "p;w}d"));
  EXPECT_TRUE(Shows("{p;w}d}", "p;w}d"));
  EXPECT_TRUE(Shows("xxVq7#mL2pX9wzxx", "Vq7#mL2pX9wz"));
}

const PasswordCase kPasswords[] = {
    {"OneLetter", "c"},               // inside "connection", "success", "school"
    {"SchoolNumber", "1"},            // the school number and its list entry "(1)"
    {"Year", "2026"},                 // today's year, in every date the bridge writes
    {"WordOfASchoolName", "Harbor"},  // "Harbor View High School"
    {"KindWord", "school"},           // the key and the list kind "school_list"
    {"Long", "Vq7#mL2pX9wz"},         // a realistic password, hidden anywhere
    {"Punctuation", "p;w}d"},         // what a connection string must quote
};
INSTANTIATE_TEST_SUITE_P(Table, PasswordMaskingTest, ::testing::ValuesIn(kPasswords),
                         [](const ::testing::TestParamInfo<PasswordCase>& p) { return p.param.name; });

}  // namespace
