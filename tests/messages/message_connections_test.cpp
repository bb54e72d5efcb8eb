/*
 * Checks that the application's and the engine's signal wiring turn each reporter signal into the
 * right console line. A Reporter declares the signals, emitAll fires each of them once in a fixed
 * order, and ConnectAppSignals or ConnectTaskSignals routes them to a SISMessageWriter and a
 * LogManager. A StdCapture opened after wiring collects standard output and standard error, which
 * are then compared with expectedOut and a fixed error text. The clock is fixed first so that log
 * lines carry a known time.
 */
#include "messages/message_connections.h"

#include <gtest/gtest.h>

#include "foundation/x_clock.h"
#include "log/std_capture.h"

using ilvane::test::StdCapture;

namespace {

// A reporter declaring the signals as the application object does; the engine's
// set is the same without the five that only the application connects.
class Reporter : public QObject {
  Q_OBJECT
 signals:
  // Level 5 shows up on the console as a "Progress" line with the time, method and text, while the
  // level 8 entry emitted next produces no console line in the expected output.
  void writeLog(int logLevel, const QString& message, const QString& method);
  void writeVersion(const QString& alias, const QString& version, const QString& minversion,
                    const QString& vname, const QString& guide);
  void writeParams(const QString& paramkey, const QString& type, const QString& paramname,
                   const QString& help, const QString& defaultValue);
  void writeHiddenParam(const QString& paramkey, const QString& paramvalue, const QString& defaultValue);
  void writeList(const QString& type, const QString& paramkey, const QString& displaykey,
                 const QString& displayname, const QString& defaultValue);
  void writeTree(const QString& paramkey, const QString& displaykey, const QString& parentkey,
                 const QString& displayname, const QString& defaultValue);
  void writeHidden(const QString& paramkey, const QString& type, const QString& paramname,
                   const QString& help, const QString& defaultValue);
  void writeFile(const QString& paramkey, const QString& extension, const QString& defaultValue);
  void writeNumber(const QString& paramkey, const QString& extension, const QString& defaultValue);
  void writeDate(const QString& paramkey, const QString& startdate, const QString& enddate,
                 const QString& defaultValue);
  void writeTest(const QString& success, const QString& group, const QString& message);
  void writeStatus(const QString& success, const QString& date, const QString& message);
  void writeManage(const QString& success, const QString& message);
  void writeProgress(const QString& progress_type, int progress_total = -1);
  void writeProgressIncrement(const QString& progress_message = QString());
  void writeProgressWarning(const QString& progress_message = QString());
  void writeSetting(const QString& setting_type, int setting_total = -1);
  void writeSettingIncrement(const QString& setting_type, const QString& group, const QString& key,
                             const QString& value);
  void writeSettingIncrementGrouping(const QString& setting_type, const QString& group, const QString& key,
                                     const QString& value, const QString& grouping);
  void writeWarning(const QString& key, const QString& message);
  void writeMissing(const QString& paramkey, const QString& message);
  void writeError(const QString& key, const QString& message);
  void clearMessages();
};

// Shortens the UTF-8 literal conversion that every emitted argument needs.
QString q(const char* text) {
  return QString::fromUtf8(text);
}

// The order of these emits is the order of the expected lines, so a signal added here must also be
// placed at the same spot in kTaskLines. Only the first writeMissing and the writeError appear on
// standard error; the second missing key, sent just before clearMessages, is expected to leave no
// line at all.
void emitAll(Reporter& r) {
  emit r.writeLog(5, q("Reading Students..."), q("ExpEngine::Run"));
  emit r.writeLog(8, q("file only"), q("ExpEngine::Run"));
  emit r.writeVersion(q("ilvane"), q("4.1.1.1"), q("2.00.0033"), q("Ilvane (Data Extractor)"), q("g"));
  emit r.writeParams(q("dsn"), q("edit"), q("DSN"), q("h"), q(""));
  emit r.writeHiddenParam(q("k"), q("v"), q("d"));
  emit r.writeList(q("school_list"), q("school"), q("001"), q("North"), q(""));
  emit r.writeTree(q("p"), q("k"), q("pk"), q("n"), q("d"));
  emit r.writeHidden(q("k"), q("t"), q("n"), q("h"), q("d"));
  emit r.writeFile(q("f"), q("*.MDW"), q(""));
  emit r.writeNumber(q("n"), q("e"), q("1"));
  emit r.writeDate(q("d"), q("s"), q("e"), q(""));
  emit r.writeTest(q("success"), q("school"), q("School found."));
  emit r.writeStatus(q("success"), q("date"), q("m"));
  emit r.writeManage(q("success"), q("m"));
  emit r.writeProgress(q("start_progress"), 0);
  emit r.writeProgressIncrement();
  emit r.writeProgressWarning(q("careful"));
  emit r.writeSetting(q("start_setting"));
  emit r.writeSettingIncrement(q("setting"), q("g"), q("k"), q("v"));
  emit r.writeSettingIncrementGrouping(q("setting"), q("g"), q("k"), q("v"), q("x"));
  emit r.writeMissing(q("dsn"), q("DSN missing or blank."));
  emit r.writeWarning(q("connection"), q("Required parameter missing."));
  emit r.writeMissing(q("user"), q("dropped"));
  emit r.clearMessages();
  emit r.writeError(q("Log File Error"), q("Could not write"));
  emit r.writeProgress(q("end_progress"));
}

// Expected standard output for the engine wiring. Each "%" marker stands where application-only
// lines go and has no newline of its own, so replacing it with an empty string leaves the
// neighbouring lines intact. The test line prints the group before the success value, the reverse
// of writeTest's argument order.
const char kTaskLines[] =
    "log\tProgress     \t09:30:00\tExpEngine::Run\tReading Students...\n"
    "version\tilvane\t4.1.1.1\t2.00.0033\tIlvane (Data Extractor)\tg\n"
    "params\tdsn\tedit\tDSN\th\t\n"
    "hidden_param\tk\tv\td\n"
    "school_list\tschool\t001\tNorth\t\n"
    "%tree"
    "%hidden"
    "file\tf\t*.MDW\t\n"
    "number\tn\te\t1\n"
    "date\td\ts\te\t\n"
    "test\tschool\tsuccess\tSchool found.\n"
    "%status"
    "start_progress\t0\n"
    "inc_progress\n"
    "warn_progress\tcareful\n"
    "start_setting\n"
    "setting\tg\tk\tv\n"
    "%grouping"
    "warning\tconnection\tRequired parameter missing.\n"
    "end_progress\n";

// Fills the markers for one wiring. With application true, %status becomes both the status and the
// manage line; with false, every marker becomes empty.
QByteArray expectedOut(bool application) {
  QByteArray text(kTaskLines);
  text.replace("%tree", application ? "tree\tp\tk\tpk\tn\td\n" : "");
  text.replace("%hidden", application ? "hidden\tk\tt\tn\th\td\n" : "");
  text.replace("%status", application ? "status\tsuccess\tdate\tm\nmanage\tsuccess\tm\n" : "");
  text.replace("%grouping", application ? "setting\tg\tk\tv\tx\n" : "");
  return text;
}

// One row of the parameterised test: the display name and whether the application wiring is used
// instead of the engine wiring.
struct WiringCase {
  const char* name;
  bool application;
};
void PrintTo(const WiringCase& c, std::ostream* os) { *os << c.name; }

class WiringTest : public ::testing::TestWithParam<WiringCase> {};

// Runs once for each wiring and compares both streams byte for byte. Any extra, missing or
// reordered line fails the test.
TEST_P(WiringTest, EverySignalReachesItsLine) {
  XClock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0)));
  Reporter reporter;
  SISMessageWriter writer;
  LogManager log(q("Ilvane"));
  if (GetParam().application)
    ConnectAppSignals(&reporter, &writer, &log);
  else
    ConnectTaskSignals(&reporter, &writer, &log);
  // Opened only after connecting, so nothing written during setup reaches the compared bytes.
  StdCapture capture;
  emitAll(reporter);
  capture.Finish();
  XClock::SetFixed(std::nullopt);
  EXPECT_EQ(capture.out, expectedOut(GetParam().application));
  EXPECT_EQ(capture.err,
            QByteArray("missing\tdsn\tDSN missing or blank.\nerror\tLog File Error\tCould not write\n"));
}

INSTANTIATE_TEST_SUITE_P(Senders, WiringTest,
                         ::testing::Values(WiringCase{"Application", true}, WiringCase{"Engine", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// With both receivers null, connecting must leave every signal unconnected, so emitting writes
// nothing to either stream. The casts give the null arguments the receiver pointer types.
TEST(WiringTest, NullReceiversAreSkipped) {
  Reporter reporter;
  ConnectAppSignals(&reporter, static_cast<SISMessageWriter*>(nullptr), static_cast<LogManager*>(nullptr));
  StdCapture capture;
  emitAll(reporter);
  capture.Finish();
  EXPECT_EQ(capture.out, QByteArray());
  EXPECT_EQ(capture.err, QByteArray());
}

}  // namespace

#include "message_connections_test.moc"
