/*
 * Tests BridgeBase's params, test, validate and list commands by the exact tab-separated lines a
 * SignalRecorder records from the bridge. Each case builds a fresh bridge, fills its values map
 * with the inputs the command reads, runs one command, and compares the result, the message and
 * every line in order. Validation cases pass a case number that picks canned output and comes back
 * as the result. Each table is a parameterized test whose ids name the generated tests.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <map>

#include "app/bridge_base.h"
#include "signal_recorder.h"

namespace {

using ilvane::test::SignalRecorder;

// result starts at -1, so a run that never sets it cannot pass a case that expects 0 or more.
struct Outcome {
  int result = -1;
  QString message;
  QStringList lines;
};

// A bridge with a date and a number parameter added, so every entry type can be asked for.
class CommandBridge : public BridgeBase {
 public:
  // The date parameters hold 0 to 3 values so that every branch of date output is reached; the
  // number parameter holds a min and a max entry.
  CommandBridge() {
    addGroup("extras");
    addParam("extras", "date0", "No dates", "date", "", "");
    paramRecord("date0")->values = {};
    addParam("extras", "date1", "One date", "date", "", "");
    paramRecord("date1")->values = {"2024-09-01"};
    addParam("extras", "date2", "Two dates", "date", "", "");
    paramRecord("date2")->values = {"2024-09-01", "2025-06-30"};
    addParam("extras", "date3", "Three dates", "date", "", "");
    paramRecord("date3")->values = {"2024-09-01", "2025-06-30", "2024-10-01"};
    addParam("extras", "count", "Count", "number", "", "");
    paramRecord("count")->values = {"min=1", "max=5"};
  }
};

// Values go in before the recorder attaches, so only the command's own lines are recorded. A
// validateCase of 0 or more is also stored under "validate", and validateParams is called instead
// of commandParams.
Outcome runParams(const std::map<QString, QString>& values, int validateCase = -1) {
  CommandBridge bridge;
  for (const auto& [key, value] : values) bridge.values.insert(key, value);
  if (validateCase >= 0) bridge.values.insert("validate", QString::number(validateCase));
  SignalRecorder recorder(&bridge);
  Outcome out;
  // Both calls write their message into out.message, which starts empty.
  out.result = validateCase >= 0 ? bridge.validateParams(validateCase, out.message) : bridge.commandParams(out.message);
  out.lines = recorder.lines();
  return out;
}

struct ParamsCase {
  const char* id;
  std::map<QString, QString> values;
  int validateCase;  // -1: normal mode
  int result;
  const char* message;
  QStringList lines;
};
// Lets gtest print a failing case by its id.
void PrintTo(const ParamsCase& c, std::ostream* os) { *os << c.id; }

class ParamsCommandCases : public ::testing::TestWithParam<ParamsCase> {};

// The message is compared as std::string, so the expected C text can be written directly in the
// table.
TEST_P(ParamsCommandCases, WritesTheDocumentedLines) {
  const ParamsCase& c = GetParam();
  const Outcome out = runParams(c.values, c.validateCase);
  EXPECT_EQ(out.result, c.result);
  EXPECT_EQ(out.message.toStdString(), c.message);
  EXPECT_EQ(out.lines, c.lines);
}

const std::map<QString, QString> kConnection = {{"dsn", "D"}, {"user", "U"}, {"pwd", "P"}};
// base is taken by value, so with(kConnection, ...) returns a changed copy and leaves kConnection
// unchanged.
std::map<QString, QString> with(std::map<QString, QString> base, const QString& key, const QString& value) {
  base[key] = value;
  return base;
}

// In normal mode, a rejected group or paramkey gives a warning line plus an empty progress pair.
// Entries are framed by clear and a progress pair. File and number values give one line each. A
// date line takes two or three values and ends with an empty field when only two exist; one value
// is an error, and none gives no line. The school case without a pwd pins every missing report in
// the order the bridge emits them, repeats included. With a complete connection, the school and
// teacher cases fail only in loading, giving a warning, result 1 and an empty message.
const ParamsCase kParamsCases[] = {
    {"unknown_group", {{"group", "nosuch"}}, -1, 1, "No parameters for this group",
     {"warning\tgroup\tNo parameters for this group", "start_progress\t0", "end_progress"}},
    {"empty_group_value", {}, -1, 1, "No parameters for this group",
     {"warning\tgroup\tNo parameters for this group", "start_progress\t0", "end_progress"}},
    {"unknown_paramkey", {{"paramkey", "district"}}, -1, 1, "district does not exist in this Application.",
     {"warning\tparamkey\tdistrict does not exist in this Application.", "start_progress\t0", "end_progress"}},
    {"file_extensions", {{"paramkey", "securityfile"}}, -1, 0, "",
     {"clear", "start_progress\t0", "file\tsecurityfile\t*.MDW\t", "end_progress"}},
    {"number_entries", {{"paramkey", "count"}}, -1, 0, "",
     {"clear", "start_progress\t0", "number\tcount\tmin=1\t", "number\tcount\tmax=5\t", "end_progress"}},
    {"date_none", {{"paramkey", "date0"}}, -1, 0, "", {"clear", "start_progress\t0", "end_progress"}},
    {"date_one_is_an_error", {{"paramkey", "date1"}}, -1, 1, "",
     {"clear", "start_progress\t0",
      "error\tDate Settings Incorrect\tIncorrect application settings for this date parameter: date1", "end_progress"}},
    {"date_two", {{"paramkey", "date2"}}, -1, 0, "",
     {"clear", "start_progress\t0", "date\tdate2\t2024-09-01\t2025-06-30\t", "end_progress"}},
    {"date_three", {{"paramkey", "date3"}}, -1, 0, "",
     {"clear", "start_progress\t0", "date\tdate3\t2024-09-01\t2025-06-30\t2024-10-01", "end_progress"}},
    {"edit_has_no_values", {{"paramkey", "dsn"}}, -1, 1, "No parameter return set for type: edit",
     {"clear", "start_progress\t0", "error\tNo Parameter Return Type Set\tNo parameter return set for type: edit",
      "end_progress"}},
    {"school_needs_connection",
     {{"paramkey", "school"}, {"dsn", "D"}, {"user", "U"}},
     -1,
     1,
     "Requirements for group were not met, ie missing/incorrect parameters.",
     {"missing\tpwdencode\tPassword missing or blank.", "missing\tpwdencode\tPassword missing or blank.",
      "missing\tmasterfolder\tIlvane Folder missing or blank.", "missing\tsecurityfile\tSecurity File missing or blank.",
      "missing\tpwdencode\tPassword missing or blank.", "missing\tmasterfolder\tIlvane Folder missing or blank.",
      "missing\tsecurityfile\tSecurity File missing or blank.", "missing\tpwdencode\tPassword missing or blank.",
      "missing\tconnection\tRequired parameter missing.", "start_progress\t0", "end_progress"}},
    {"school_list_from_engine", with(kConnection, "paramkey", "school"), -1, 1, "",
     {"clear", "start_progress\t0",
      "warning\tLoading Schools Failed\tLoading Schools failed.  Consult the logs to discover what the problem is.",
      "end_progress"}},
    {"year_needs_school", with(kConnection, "paramkey", "year"), -1, 1, "Required params missing.",
     {"missing\tschool\tSchool Number missing or blank.", "warning\tparams\tRequired params missing.",
      "start_progress\t0", "end_progress"}},
    {"teacher_list_from_engine", {{"paramkey", "teacher"}}, -1, 1, "",
     {"clear", "start_progress\t0",
      "warning\tteacher\tLoading Bridgelist failed.  Consult the logs to discover what the problem is.",
      "end_progress"}},
    // Validation mode: canned entries, no progress lines, the case number as result.
    {"validate_teacher", {{"paramkey", "teacher"}}, 0, 0, "",
     {"clear", "bridgelist\tteacher\t1\tAbbott, Mary\t", "bridgelist\tteacher\t2\tBaker, John\t",
      "bridgelist\tteacher\t3\tClarke, Ruth\t"}},
    {"validate_school", with(kConnection, "paramkey", "school"), 0, 0, "",
     {"clear", "year_list\tschool\t1\tElementary (1)\t", "year_list\tschool\t2\tMiddle (2)\t",
      "year_list\tschool\t3\tHigh School (3)\t"}},
    {"validate_file", {{"paramkey", "securityfile"}}, 0, 0, "",
     {"clear", "file\tsecurityfile\t*.dat\t", "file\tsecurityfile\t*.exe\t", "file\tsecurityfile\t*.*\t"}},
    {"validate_number", {{"paramkey", "count"}}, 0, 0, "",
     {"clear", "number\tcount\tmin=3\t", "number\tcount\tmax=9\t"}},
    {"validate_date", {{"paramkey", "date1"}}, 0, 0, "", {"clear", "date\tdate1\t2009-09-08\t2010-06-18\t"}},
    {"validate_edit", {{"paramkey", "dsn"}}, 0, 1, "No parameter return set for type: edit",
     {"clear", "error\tNo Parameter Return Type Set\tNo parameter return set for type: edit", "end_progress"}},
    {"validate_group_case0", {{"group", "school"}}, 0, 0, "",
     {"start_progress\t8", "params\tschoolheader\theader\tSchool Information\t\t",
      "params\tschoollabel\tlabel\tPlease select the School Number of this school:\t\t",
      "params\tschool\tschool_list\tSchool Number\tChoose the School or Building number for your school\t",
      "params\tconfigheader\theader\tIlvane Configuration\t\t",
      "params\tconfiglabel\tlabel\tSelect \"No Staff Export\", if you do not wish your staff information to be "
      "exported.  Select \"No Linked Staff\" if your Staff ID and Teacher ID do not refer to the same person.\t\t",
      "params\tallstaff\tflag\tNo Staff Export\tUncheck this if you want staff in addition to teachers.  See User "
      "Guide for more info\t",
      "params\tlinkstaff\tflag\tNo Linked Staff\tUncheck if staff and teacher ID correspond to same person. See User "
      "Guide for more info\t",
      "params\tfilterphotos\tflag\tFilter Photos\tCheck to exclude photo export from Ilvane Database.  See User "
      "Guide for more info\t",
      "end_progress"}},
    {"validate_group_case1", {{"group", "school"}}, 1, 1, "", {"start_progress\t0", "end_progress"}},
    {"validate_group_case2", {{"group", "school"}}, 2, 2, "", {}},
    {"validate_group_case3", {{"group", "school"}}, 3, 3, "", {"start_progress\t0"}},
    {"validate_group_case4", {{"group", "school"}}, 4, 4, "No parameters for this group",
     {"warning\tgroup\tNo parameters for this group", "start_progress\t0", "end_progress"}},
    {"validate_group_case9", {{"group", "school"}}, 9, 9, "", {"start_progress\t0", "end_progress"}},
    {"validate_key_case1", {{"paramkey", "school"}}, 1, 1,
     "Requirements for group were not met, ie missing/incorrect parameters.",
     {"warning\tconnection\tRequired parameter missing.", "missing\tdsn\tDSN missing or blank.",
      "start_progress\t0", "end_progress"}},
    {"validate_key_case4", {{"paramkey", "school"}}, 4, 4, "school does not exist in this App.",
     {"warning\tparamkey\tschool does not exist in this App.", "start_progress\t0", "end_progress"}},
    {"validate_key_case5", {{"paramkey", "school"}}, 5, 5, "", {"start_progress\t0", "end_progress"}},
};
// In validation mode the case number is returned and picks canned output. For a group, case 0
// lists eight school records, 1 and 9 an empty progress pair, 2 nothing, 3 only start_progress,
// and 4 the no-parameters warning. For a paramkey, the canned entries replace the configured ones
// (count gives min=3 and max=9 instead of min=1 and max=5), and an edit field fails with the
// normal error text.
INSTANTIATE_TEST_SUITE_P(Table, ParamsCommandCases, ::testing::ValuesIn(kParamsCases),
                         [](const ::testing::TestParamInfo<ParamsCase>& p) { return p.param.id; });

TEST(ParamsCommand, GroupConnectionListsItsElevenRecords) {
  const Outcome out = runParams({{"group", "connection"}});
  EXPECT_EQ(out.result, 0);
  ASSERT_EQ(out.lines.size(), 13);
  // Thirteen lines: start_progress with 11, the eleven records, and end_progress; index 3 is the
  // third record and index 11 the last.
  EXPECT_EQ(out.lines.first(), "start_progress\t11");
  EXPECT_EQ(out.lines.at(3), "params\tdsn\tedit\tDSN\tName of MS SQL Server DSN from existing Data Source\t");
  EXPECT_EQ(out.lines.at(11),
            "params\tpwdencode\tpassword\tPassword\tPassword  corresponding to Ilvane/Database login\t");
  EXPECT_EQ(out.lines.last(), "end_progress");
}

struct ValidateCase {
  const char* id;
  const char* handler;  // "test", "version", "defaults"
  int n;
  QStringList lines;
};
void PrintTo(const ValidateCase& c, std::ostream* os) { *os << c.id; }

class ValidationCases : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidationCases, AnswerWithCannedOutput) {
  const ValidateCase& c = GetParam();
  BridgeBase bridge;
  // Set because the version line's help path is built from the folder of apppath:
  // "/opt/ib/bin/..." yields "/opt/ib/bin/help/...".
  bridge.values.insert("apppath", "/opt/ib/bin/ilvane-bridge");
  SignalRecorder recorder(&bridge);
  QString message;
  const QString handler = c.handler;
  int result = -1;
  if (handler == "test") {
    result = bridge.validateTest(c.n, "connection", message);
  } else if (handler == "version") {
    result = bridge.validateVersion(c.n);
  } else {
    result = bridge.validateDefaults(c.n);
  }
  // Every handler returns the case number it was given, -1 included.
  EXPECT_EQ(result, c.n);
  EXPECT_EQ(recorder.lines(), c.lines);
}

const QString kVersionLine =
    "version\tilvane\t4.1.1.1\t2.00.0033\tIlvane (Data Extractor)\t/opt/ib/bin/help/IlvaneGuide.pdf";
// Unknown cases such as test 6, test -1 and defaults 8 give an empty progress pair. Case 2 writes
// nothing for every handler. Test and defaults case 3 and version case 1 stop after
// start_progress. Version case 3 gives an empty progress pair.
const ValidateCase kValidateCases[] = {
    {"test_0", "test", 0,
     {"start_progress\t0", "inc_progress\tBeginning test...", "test\tconnection\tsuccess\tConnection Successful.",
      "end_progress"}},
    {"test_1", "test", 1,
     {"start_progress\t0", "test\tconnection\tfail\tParameter not valid.", "end_progress"}},
    {"test_2", "test", 2, {}},
    {"test_3", "test", 3, {"start_progress\t0"}},
    {"test_6", "test", 6, {"start_progress\t0", "end_progress"}},
    {"test_negative", "test", -1, {"start_progress\t0", "end_progress"}},
    {"version_0", "version", 0, {"start_progress\t1", kVersionLine, "end_progress"}},
    {"version_1", "version", 1, {"start_progress\t1"}},
    {"version_2", "version", 2, {}},
    {"version_3", "version", 3, {"start_progress\t0", "end_progress"}},
    {"defaults_0", "defaults", 0, {"start_progress\t0", "end_progress"}},
    {"defaults_2", "defaults", 2, {}},
    {"defaults_3", "defaults", 3, {"start_progress\t0"}},
    {"defaults_8", "defaults", 8, {"start_progress\t0", "end_progress"}},
};
INSTANTIATE_TEST_SUITE_P(Table, ValidationCases, ::testing::ValuesIn(kValidateCases),
                         [](const ::testing::TestParamInfo<ValidateCase>& p) { return p.param.id; });

TEST(TestCommand, ReportsTheGroupTestOutcome) {
  struct Row {
    const char* group;
    std::map<QString, QString> values;
    int result;
    QStringList lines;
  };
  // Every row returns 1. A complete connection still fails its test, and school 1 fails the school
  // check. Without a school value, the missing lines come before the fail line, and an unknown
  // group gives the group-undefined error.
  const Row rows[] = {
      {"connection", kConnection, 1,
       {"start_progress\t0", "inc_progress\tBeginning test...", "test\tconnection\tfail\tConnection Failed.",
        "end_progress"}},
      {"school", with(kConnection, "school", "1"), 1,
       {"start_progress\t0", "inc_progress\tBeginning test...", "test\tschool\tfail\tSchool Not Valid.",
        "end_progress"}},
      {"school", kConnection, 1,
       {"start_progress\t0", "missing\tschool\tSchool Number missing or blank.",
        "missing\tschool\tRequired parameter missing.", "test\tschool\tfail\tParameter not valid.", "end_progress"}},
      {"other", {}, 1,
       {"start_progress\t0", "inc_progress\tBeginning test...",
        "error\tGroup Undefined\tGroup is undefined, there is a problem with the bridge, please report this problem "
        "to Kestrelle Support.",
        "end_progress"}},
  };
  for (const Row& row : rows) {
    // Each row gets a fresh bridge and recorder, so no values or lines carry over from the row
    // before.
    BridgeBase bridge;
    for (const auto& [key, value] : row.values) bridge.values.insert(key, value);
    SignalRecorder recorder(&bridge);
    QString message = "Failed testing parameters.";
    EXPECT_EQ(bridge.commandTest(row.group, message), row.result) << row.group;
    EXPECT_EQ(recorder.lines(), row.lines) << row.group;
  }
}

TEST(ListLoaders, DistrictsAndPlainListsNeedNoEngine) {
  BridgeBase bridge;
  SignalRecorder recorder(&bridge);
  // With no connection values set, loadDistricts fails with a warning and result 1, while loadList
  // writes three canned entries and returns 0.
  EXPECT_EQ(bridge.loadDistricts("district"), 1);
  EXPECT_EQ(bridge.loadList("things"), 0);
  EXPECT_EQ(recorder.lines(),
            (QStringList{"warning\tLoading District Failed\tLoading Districts failed.  Consult the logs to discover "
                         "what the problem is.",
                         "list\tthings\t1\tList 1\t", "list\tthings\t2\tList 2\t", "list\tthings\t3\tList 3\t"}));
}

}  // namespace
