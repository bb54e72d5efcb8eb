/*
 * Checks the exact bytes SISMessageWriter writes to standard output and standard error by
 * capturing both streams around each call. Each line is a kind word followed by tab-separated
 * fields and a newline, and tabs, newlines and quotes inside fields are written as they are.
 * Missing-value lines are held by the writer and go to stderr just ahead of the next warning or
 * error, while clearMessages drops them. Further tests cover the single Instance, the held list
 * itself, and SecretMask, which hides whole-token secrets in description fields but leaves
 * protocol fields unchanged.
 */
#include "messages/sis_message_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "log/secret_mask.h"
#include "log/std_capture.h"

using ilvane::test::StdCapture;

namespace {

using Writer = SISMessageWriter;

// One table row: name labels the generated test, act drives a fresh writer, and out and err hold
// the exact bytes expected on each stream, where an empty string means the stream must stay empty.
struct LineCase {
  const char* name;
  std::function<void(Writer&)> act;
  const char* out;
  const char* err;
};
// Gives gtest a printer for the row, which it could not otherwise print because of the
// std::function member, so failures show the case name.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class MessageLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(MessageLineTest, WritesTheLine) {
  const LineCase& c = GetParam();
  // A new writer per case keeps held missing lines from one row out of the next; capturing starts
  // before act runs and Finish must come before out and err are read.
  Writer writer;
  StdCapture capture;
  c.act(writer);
  capture.Finish();
  EXPECT_EQ(capture.out, QByteArray(c.out));
  EXPECT_EQ(capture.err, QByteArray(c.err));
}

// Builds QStrings from UTF-8 literals so the non-ASCII bytes in BytesPassThrough come back out of
// the writer byte for byte.
QString q(const char* text) {
  return QString::fromUtf8(text);
}

// The last lambda turns each row's name into its test name, so names must be unique and usable as
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Slots, MessageLineTest,
    ::testing::Values(
        LineCase{"Version",
                 [](Writer& w) { w.outVersion(q("ilvane"), q("4.1.1.1"), q("2.00.0033"), q("Ilvane (Data Extractor)"), q("/opt/help/IlvaneGuide.pdf")); },
                 "version\tilvane\t4.1.1.1\t2.00.0033\tIlvane (Data Extractor)\t/opt/help/IlvaneGuide.pdf\n", ""},
        LineCase{"ParamsWithEmptyFields", [](Writer& w) { w.outParams(q("dsn"), q("edit"), q("DSN"), q(""), q("")); },
                 "params\tdsn\tedit\tDSN\t\t\n", ""},
        LineCase{"HiddenParam", [](Writer& w) { w.outHiddenParam(q("k"), q("v"), q("d")); }, "hidden_param\tk\tv\td\n", ""},
        LineCase{"List", [](Writer& w) { w.outList(q("list"), q("school"), q("001"), q("North High"), q("001")); },
                 "list\tschool\t001\tNorth High\t001\n", ""},
        LineCase{"BridgeList", [](Writer& w) { w.outList(q("bridgelist"), q("p"), q("k"), q("n"), q("")); },
                 "bridgelist\tp\tk\tn\t\n", ""},
        LineCase{"SchoolList", [](Writer& w) { w.outList(q("school_list"), q("p"), q("k"), q("n"), q("d")); },
                 "school_list\tp\tk\tn\td\n", ""},
        LineCase{"DistrictList", [](Writer& w) { w.outList(q("district_list"), q("p"), q("k"), q("n"), q("d")); },
                 "district_list\tp\tk\tn\td\n", ""},
        LineCase{"YearList", [](Writer& w) { w.outList(q("year_list"), q("year"), q("24"), q("2023-2024"), q("24")); },
                 "year_list\tyear\t24\t2023-2024\t24\n", ""},
        LineCase{"ListTypeEdit", [](Writer& w) { w.outList(q("edit"), q("p"), q("k"), q("n"), q("d")); }, "",
                 "error\tlist\tList type not set up.\n"},
        LineCase{"ListTypeEmpty", [](Writer& w) { w.outList(q(""), q("p"), q("k"), q("n"), q("d")); }, "",
                 "error\tlist\tList type not set up.\n"},
        LineCase{"ListTypeUpperCase", [](Writer& w) { w.outList(q("LIST"), q("p"), q("k"), q("n"), q("d")); }, "",
                 "error\tlist\tList type not set up.\n"},
        LineCase{"ListTypePadded", [](Writer& w) { w.outList(q("list "), q("p"), q("k"), q("n"), q("d")); }, "",
                 "error\tlist\tList type not set up.\n"},
        LineCase{"Tree", [](Writer& w) { w.outTree(q("p"), q("k"), q("parent"), q("n"), q("d")); },
                 "tree\tp\tk\tparent\tn\td\n", ""},
        LineCase{"Hidden", [](Writer& w) { w.outHidden(q("k"), q("hidden"), q("n"), q("h"), q("d")); },
                 "hidden\tk\thidden\tn\th\td\n", ""},
        LineCase{"File", [](Writer& w) { w.outFile(q("securityfile"), q("*.MDW"), q("")); }, "file\tsecurityfile\t*.MDW\t\n", ""},
        LineCase{"Number", [](Writer& w) { w.outNumber(q("k"), q("e"), q("5")); }, "number\tk\te\t5\n", ""},
        LineCase{"Date", [](Writer& w) { w.outDate(q("k"), q("2024-01-01"), q("2024-12-31"), q("")); },
                 "date\tk\t2024-01-01\t2024-12-31\t\n", ""},
        LineCase{"TestGroupBeforeSuccess", [](Writer& w) { w.outTest(q("fail"), q("connection"), q("Connection Failed.")); },
                 "test\tconnection\tfail\tConnection Failed.\n", ""},
        LineCase{"Status", [](Writer& w) { w.outStatus(q("success"), q("2024/03/05"), q("m")); }, "status\tsuccess\t2024/03/05\tm\n", ""},
        LineCase{"Manage", [](Writer& w) { w.outManage(q("fail"), q("m")); }, "manage\tfail\tm\n", ""},
        LineCase{"ProgressWithoutTotal", [](Writer& w) { w.outProgress(q("end_progress")); }, "end_progress\n", ""},
        LineCase{"ProgressMinusOne", [](Writer& w) { w.outProgress(q("bridge_complete"), -1); }, "bridge_complete\n", ""},
        LineCase{"ProgressZero", [](Writer& w) { w.outProgress(q("start_progress"), 0); }, "start_progress\t0\n", ""},
        LineCase{"ProgressTen", [](Writer& w) { w.outProgress(q("start_progress"), 10); }, "start_progress\t10\n", ""},
        LineCase{"ProgressMinusTwo", [](Writer& w) { w.outProgress(q("start_progress"), -2); }, "start_progress\t-2\n", ""},
        LineCase{"IncrementWithMessage", [](Writer& w) { w.outProgress_increment(q("Reading Students...")); },
                 "inc_progress\tReading Students...\n", ""},
        LineCase{"IncrementEmpty", [](Writer& w) { w.outProgress_increment(); }, "inc_progress\n", ""},
        LineCase{"WarningProgress", [](Writer& w) { w.outProgress_warning(q("No photos.")); }, "warn_progress\tNo photos.\n", ""},
        LineCase{"WarningProgressEmpty", [](Writer& w) { w.outProgress_warning(q("")); }, "inc_progress\n", ""},
        LineCase{"SettingAlone", [](Writer& w) { w.outSetting(q("start_setting")); }, "start_setting\n", ""},
        LineCase{"SettingWithTotal", [](Writer& w) { w.outSetting(q("start_setting"), 3); }, "start_setting\t3\n", ""},
        LineCase{"SettingIncrement",
                 [](Writer& w) { w.outSetting_increment(q("setting"), q("connection"), q("dsn"), q("SISDSN")); },
                 "setting\tconnection\tdsn\tSISDSN\n", ""},
        LineCase{"SettingIncrementGrouping",
                 [](Writer& w) { w.outSetting_increment(q("setting"), q("school"), q("school"), q("001"), q("g1")); },
                 "setting\tschool\tschool\t001\tg1\n", ""},
        LineCase{"Warning", [](Writer& w) { w.outWarning(q("group"), q("No parameters for this group")); },
                 "warning\tgroup\tNo parameters for this group\n", ""},
        LineCase{"Error", [](Writer& w) { w.outError(q("App Problem"), q("This command has not been defined: x")); }, "",
                 "error\tApp Problem\tThis command has not been defined: x\n"},
        LineCase{"FieldsUnescaped", [](Writer& w) { w.outWarning(q("a\tb"), q("line\nbreak \"q\"")); },
                 "warning\ta\tb\tline\nbreak \"q\"\n", ""},
        LineCase{"BytesPassThrough", [](Writer& w) { w.outWarning(q("k"), q("Zo\xC3\xAB \xE2\x82\xAC")); },
                 "warning\tk\tZo\xC3\xAB \xE2\x82\xAC\n", ""},
        // Missing-value lines wait for a warning or an error.
        LineCase{"MissingAloneWritesNothing", [](Writer& w) { w.outMissing(q("dsn"), q("DSN missing or blank.")); }, "", ""},
        LineCase{"MissingTwiceThenError",
                 [](Writer& w) {
                   // The second identical call adds nothing: stderr gets one missing line, then
                   // the error that flushes it.
                   w.outMissing(q("dsn"), q("DSN missing or blank."));
                   w.outMissing(q("dsn"), q("DSN missing or blank."));
                   w.outError(q("connection"), q("Required parameter missing."));
                 },
                 "", "missing\tdsn\tDSN missing or blank.\nerror\tconnection\tRequired parameter missing.\n"},
        LineCase{"MissingThenWarning",
                 [](Writer& w) {
                   // Held lines are compared whole, so the same key with other text is kept; the
                   // flushed lines go to stderr even though the warning itself goes to stdout.
                   w.outMissing(q("user"), q("User missing."));
                   w.outMissing(q("dsn"), q("DSN missing or blank."));
                   w.outMissing(q("dsn"), q("Other text."));
                   w.outWarning(q("connection"), q("Required parameter missing."));
                 },
                 "warning\tconnection\tRequired parameter missing.\n",
                 "missing\tuser\tUser missing.\nmissing\tdsn\tDSN missing or blank.\nmissing\tdsn\tOther text.\n"},
        LineCase{"MissingClearedThenWarning",
                 [](Writer& w) {
                   w.outMissing(q("dsn"), q("DSN missing or blank."));
                   // Dropping the held line here means the warning is written alone and stderr
                   // stays empty.
                   w.clearMessages();
                   w.outWarning(q("connection"), q("Required parameter missing."));
                 },
                 "warning\tconnection\tRequired parameter missing.\n", ""},
        LineCase{"MissingFlushedOnlyOnce",
                 [](Writer& w) {
                   w.outMissing(q("dsn"), q("m"));
                   // The first warning flushes and empties the held list, so the second adds
                   // nothing to stderr; the missing line after it is held again and the error
                   // writes it a second time.
                   w.outWarning(q("a"), q("1"));
                   w.outWarning(q("b"), q("2"));
                   w.outMissing(q("dsn"), q("m"));
                   w.outError(q("c"), q("3"));
                 },
                 "warning\ta\t1\nwarning\tb\t2\n", "missing\tdsn\tm\nmissing\tdsn\tm\nerror\tc\t3\n"},
        LineCase{"MissingBeforeListTypeError",
                 [](Writer& w) {
                   w.outMissing(q("school"), q("School missing."));
                   // A rejected list type writes its error to stderr, and that error flushes the
                   // held line ahead of itself just as outError does.
                   w.outList(q("edit"), q("p"), q("k"), q("n"), q("d"));
                 },
                 "", "missing\tschool\tSchool missing.\nerror\tlist\tList type not set up.\n"},
        LineCase{"ProgressDoesNotFlushMissing",
                 [](Writer& w) {
                   w.outMissing(q("dsn"), q("m"));
                   // Progress lines do not flush, so the held missing line is never written before
                   // the writer goes away.
                   w.outProgress(q("start_progress"), 0);
                   w.outProgress(q("end_progress"));
                 },
                 "start_progress\t0\nend_progress\n", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Reads the held list directly instead of through the streams, without any warning or error to
// flush it.
TEST(SISMessageWriterTest, PendingLinesKeepTheirOrderUntilCleared) {
  Writer writer;
  writer.outMissing(q("b"), q("2"));
  writer.outMissing(q("a"), q("1"));
  writer.outMissing(q("b"), q("2"));
  // Held entries carry no trailing newline and keep first-seen order; the repeated "b\t2" is not
  // added again.
  EXPECT_EQ(writer.pendingLines(), (QStringList{q("missing\tb\t2"), q("missing\ta\t1")}));
  writer.clearMessages();
  // clearMessages leaves the list empty, which is what keeps a later warning from writing the
  // dropped lines.
  EXPECT_TRUE(writer.pendingLines().isEmpty());
}

TEST(SISMessageWriterTest, InstanceIsOneWriter) {
  // Each call returns the same non-null pointer; the other tests use their own local writers
  // instead.
  EXPECT_NE(Writer::Instance(), nullptr);
  EXPECT_EQ(Writer::Instance(), Writer::Instance());
}

// Descriptions may quote a driver message or a command-line word: secrets are
// hidden there. A setting's value is data (the stored password the front end
// asked for) and is written as read.
TEST(SISMessageWriterTest, SecretsAreHiddenInDescriptions) {
  // SecretMask is global, so Clear runs right after Finish and before the checks, keeping this
  // secret out of later tests.
  SecretMask::Add(q("s3cret"));
  Writer writer;
  StdCapture capture;
  // The value field of a setting keeps the secret; only description fields are masked.
  writer.outSetting_increment(q("setting"), q("connection"), q("pwdencode"), q("s3cret"));
  // The masked text is always four stars, whatever the secret's length: the six-character "s3cret"
  // becomes "****".
  writer.outMissing(q("pwd"), q("Bad password s3cret"));
  writer.outWarning(q("options"), q("Unknown option --s3cret"));
  // Progress warnings are descriptions too and are masked like warnings and errors.
  writer.outProgress_warning(q("Skipped 's3cret'"));
  writer.outError(q("connection"), q("Login failed for s3cret"));
  capture.Finish();
  SecretMask::Clear();
  EXPECT_EQ(capture.out, QByteArray("setting\tconnection\tpwdencode\ts3cret\n"
                                    "warning\toptions\tUnknown option --****\n"
                                    "warn_progress\tSkipped '****'\n"));
  EXPECT_EQ(capture.err,
            QByteArray("missing\tpwd\tBad password ****\nerror\tconnection\tLogin failed for ****\n"));
}

// The front end stores what it reads: a password equal to a school number, a key,
// a kind word or a letter of them changes no protocol field.
TEST(SISMessageWriterTest, ProtocolFieldsKeepTheirBytesWhateverThePassword) {
  // Each secret equals a protocol word, key, digit or name written below, so any masking of a
  // non-description field would show up as changed bytes.
  for (const char* secret : {"1", "c", "school", "warning", "0", "2026", "Harbor", "success"})
    SecretMask::Add(q(secret));
  Writer writer;
  StdCapture capture;
  writer.outProgress(q("start_progress"), 10);
  // "1", "school", "school_list" and "Harbor" all appear here as list fields, and the expected
  // line shows none of them masked.
  writer.outList(q("school_list"), q("school"), q("1"), q("Harbor View High School (1)"), q("1"));
  writer.outParams(q("school"), q("school_list"), q("School Number"), q("Choose the School"), q(""));
  // The status word "success" is itself a secret yet stays in its field.
  writer.outTest(q("success"), q("connection"), q("Connection Successful."));
  writer.outProgress_increment(q("Reading Student Period Attendance (09/03/2026 to 09/08/2026)..."));
  writer.outSetting_increment(q("setting"), q("school"), q("school"), q("1"));
  writer.outDate(q("inactivedate"), q("2026-01-01"), q("2026-12-31"), q(""));
  // The kind field "warning" is untouched; in the description "x0" keeps its "0" because only
  // whole tokens match, while the lone "c" becomes "****".
  writer.outWarning(q("warning"), q("x0 c"));
  // Held until the error below, which writes it to stderr first.
  writer.outMissing(q("school"), q("School Number missing or blank."));
  // The lone "1" is a whole token and is masked, giving "School **** not found".
  writer.outError(q("school"), q("School 1 not found"));
  capture.Finish();
  SecretMask::Clear();
  EXPECT_EQ(capture.out,
            QByteArray("start_progress\t10\n"
                       "school_list\tschool\t1\tHarbor View High School (1)\t1\n"
                       "params\tschool\tschool_list\tSchool Number\tChoose the School\t\n"
                       "test\tconnection\tsuccess\tConnection Successful.\n"
                       "inc_progress\tReading Student Period Attendance (09/03/2026 to 09/08/2026)...\n"
                       "setting\tschool\tschool\t1\n"
                       "date\tinactivedate\t2026-01-01\t2026-12-31\t\n"
                       "warning\twarning\tx0 ****\n"));
  // The descriptions are masked, but only whole tokens: "School" is not "school".
  EXPECT_EQ(capture.err, QByteArray("missing\tschool\tSchool Number missing or blank.\n"
                                    "error\tschool\tSchool **** not found\n"));
}

}  // namespace
