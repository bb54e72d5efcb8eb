/*
 * Checks BridgeBase's parameter registry and the static helpers that go with it. Each test builds
 * a fresh BridgeBase, fills bridge.values where needed, and watches through a SignalRecorder the
 * lines and log records it emits. groupParams, findParam and paramRecord expose the registered
 * records. checkRequirements reports each missing key and returns 0 or 1, while missingSentence
 * builds one message for a person and emits nothing. The remaining tests cover addParam and
 * setParam on repeated or bad input, ExtractMode, LogFileName and PasswordCodec.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <map>

#include "app/bridge_base.h"
#include "app/password_codec.h"
#include "signal_recorder.h"

namespace {

using ilvane::test::SignalRecorder;

// Keeps the order groupParams returns, since the callers compare whole lists and so pin the
// registration order.
QStringList keysOf(const QList<AppParam*>& records) {
  QStringList keys;
  for (const AppParam* r : records) keys << r->paramkey;
  return keys;
}

TEST(ParameterRegistry, GroupsHoldTheirRecordsInRegistrationOrder) {
  BridgeBase bridge;
  EXPECT_EQ(keysOf(bridge.groupParams("global")),
            (QStringList{"all", "att", "demo", "help", "group", "paramkey", "path", "logpath", "log", "validate",
                         "inactivedate", "year", "teacher"}));
  EXPECT_EQ(keysOf(bridge.groupParams("connection")),
            (QStringList{"rdHeader", "rdlabel", "dsn", "ldheader", "ldlabel", "masterfolder", "securityfile",
                         "lheader", "llabel", "user", "pwdencode"}));
  EXPECT_EQ(keysOf(bridge.groupParams("school")),
            (QStringList{"schoolheader", "schoollabel", "school", "configheader", "configlabel", "allstaff",
                         "linkstaff", "filterphotos"}));
  EXPECT_EQ(bridge.switchNames(), (QStringList{"all", "att", "demo", "help"}));
  // The encoded password brings its plain key along, right after it.
  const QStringList options = bridge.optionNames();
  EXPECT_EQ(options.indexOf("pwd"), options.indexOf("pwdencode") + 1);
  // "pwd" is an option name but has no record of its own. paramRecord matches only the exact key,
  // unlike findParam below.
  EXPECT_EQ(bridge.paramRecord("pwd"), nullptr);
  EXPECT_EQ(bridge.paramRecord("securityfile")->values, QStringList{"*.MDW"});
  EXPECT_EQ(bridge.paramRecord("configlabel")->paramname,
            "Select \"No Staff Export\", if you do not wish your staff information to be exported.  Select \"No "
            "Linked Staff\" if your Staff ID and Teacher ID do not refer to the same person.");
  EXPECT_EQ(bridge.values.value("appShortName_"), "Ilvane");
  EXPECT_EQ(bridge.values.value("appFinishedFile_"), "finished_bridge.tmp");
}

struct FindCase {
  const char* id;
  const char* key;
  const char* found;  // nullptr: no record
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.id; }

class FindParamCases : public ::testing::TestWithParam<FindCase> {};

// findParam tries the key as written, then with "encode" appended, then with a trailing "encode"
// removed. Matching is case-sensitive, and an empty key finds nothing.
TEST_P(FindParamCases, LooksUpExactThenEncodedThenPlain) {
  BridgeBase bridge;
  const AppParam* record = bridge.findParam(GetParam().key);
  if (GetParam().found == nullptr) {
    EXPECT_EQ(record, nullptr);
  } else {
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->paramkey.toStdString(), GetParam().found);
  }
}

const FindCase kFindCases[] = {
    {"exact", "dsn", "dsn"},
    {"plain_finds_encoded", "pwd", "pwdencode"},
    {"encoded_exact", "pwdencode", "pwdencode"},
    {"encode_suffix_removed", "dsnencode", "dsn"},
    {"unknown", "district", nullptr},
    {"empty", "", nullptr},
    {"case_differs", "DSN", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Table, FindParamCases, ::testing::ValuesIn(kFindCases),
                         [](const ::testing::TestParamInfo<FindCase>& p) { return p.param.id; });

struct RequirementCase {
  const char* id;
  const char* name;
  std::map<QString, QString> values;
  int result;
  QStringList lines;
};
void PrintTo(const RequirementCase& c, std::ostream* os) { *os << c.id; }

class RequirementCases : public ::testing::TestWithParam<RequirementCase> {};

// A prerequisite is checked before the requirement's own alternatives, and a failing prerequisite
// ends the check under its own name. school_without_connection therefore ends with the connection
// line and never reports the school key.
TEST_P(RequirementCases, ChecksPrerequisitesThenAlternatives) {
  const RequirementCase& c = GetParam();
  BridgeBase bridge;
  for (const auto& [key, value] : c.values) bridge.values.insert(key, value);
  SignalRecorder recorder(&bridge);
  EXPECT_EQ(bridge.checkRequirements(c.name), c.result);
  EXPECT_EQ(recorder.lines(), c.lines);
}

// The alternatives are tried in turn, each failed one reporting every key it lacks, until one
// passes. In files_plain_password, (dsn, user, pwd) lacks dsn, (dsn, user, pwdencode) lacks dsn
// and pwdencode, and the folder alternative with pwd is complete, so 0 follows three lines. In
// dsn_encoded_password, pwd is reported under the pwdencode record before the second alternative
// passes, so a result of 0 can still bring lines.
const RequirementCase kRequirementCases[] = {
    {"dsn_plain_password", "connection", {{"dsn", "D"}, {"user", "U"}, {"pwd", "P"}}, 0, {}},
    {"dsn_encoded_password", "connection", {{"dsn", "D"}, {"user", "U"}, {"pwdencode", "50"}}, 0,
     {"missing\tpwdencode\tPassword missing or blank."}},
    {"files_plain_password",
     "connection",
     {{"masterfolder", "/m/"}, {"securityfile", "/s.mdw"}, {"user", "U"}, {"pwd", "P"}},
     0,
     {"missing\tdsn\tDSN missing or blank.", "missing\tdsn\tDSN missing or blank.",
      "missing\tpwdencode\tPassword missing or blank."}},
    {"nothing_given",
     "connection",
     {},
     1,
     {"missing\tdsn\tDSN missing or blank.", "missing\tuser\tUsername missing or blank.",
      "missing\tpwdencode\tPassword missing or blank.", "missing\tdsn\tDSN missing or blank.",
      "missing\tuser\tUsername missing or blank.", "missing\tpwdencode\tPassword missing or blank.",
      "missing\tmasterfolder\tIlvane Folder missing or blank.",
      "missing\tsecurityfile\tSecurity File missing or blank.", "missing\tuser\tUsername missing or blank.",
      "missing\tpwdencode\tPassword missing or blank.", "missing\tmasterfolder\tIlvane Folder missing or blank.",
      "missing\tsecurityfile\tSecurity File missing or blank.", "missing\tuser\tUsername missing or blank.",
      "missing\tpwdencode\tPassword missing or blank.", "missing\tconnection\tRequired parameter missing."}},
    {"school_without_connection", "school", {{"school", "1"}, {"user", "U"}, {"pwd", "P"}}, 1,
     {"missing\tdsn\tDSN missing or blank.", "missing\tdsn\tDSN missing or blank.",
      "missing\tpwdencode\tPassword missing or blank.", "missing\tmasterfolder\tIlvane Folder missing or blank.",
      "missing\tsecurityfile\tSecurity File missing or blank.", "missing\tmasterfolder\tIlvane Folder missing or blank.",
      "missing\tsecurityfile\tSecurity File missing or blank.", "missing\tpwdencode\tPassword missing or blank.",
      "missing\tconnection\tRequired parameter missing."}},
    {"school_missing", "school", {{"dsn", "D"}, {"user", "U"}, {"pwd", "P"}}, 1,
     {"missing\tschool\tSchool Number missing or blank.",
      "missing\tschool\tRequired parameter missing."}},
    {"params_second_alternative", "params", {{"paramkey", "dsn"}}, 0, {"missing\tgroup\tGroup missing or blank."}},
    {"params_neither", "params", {}, 1,
     {"missing\tgroup\tGroup missing or blank.", "missing\tparamkey\tParam Key missing or blank.",
      "missing\tparams\tRequired parameter missing."}},
    {"run_without_path", "run", {{"dsn", "D"}, {"user", "U"}, {"pwd", "P"}, {"school", "1"}}, 1,
     {"missing\tpath\tPDE Folder missing or blank.",
      "missing\trun\tRequired parameter missing."}},
    {"name_without_requirements", "version", {}, 0, {}},
};
INSTANTIATE_TEST_SUITE_P(Table, RequirementCases, ::testing::ValuesIn(kRequirementCases),
                         [](const ::testing::TestParamInfo<RequirementCase>& p) { return p.param.id; });

struct MissingSentenceCase {
  const char* id;
  const char* command;
  const char* name;
  std::map<QString, QString> values;
  const char* sentence;  // "" when nothing is missing
};
void PrintTo(const MissingSentenceCase& c, std::ostream* os) {
  *os << c.id;
}

class MissingSentenceCases : public ::testing::TestWithParam<MissingSentenceCase> {};

// The sentence gives the program name and the command word, then the group whose settings fall
// short, or "the command" for the requirement's own keys. It lists the missing options as --key
// (label), joined by " and ", with alternatives joined by ", or". An empty value counts as
// missing, as with pwd in files_with_empty_password. With nothing given, only the two dsn
// alternatives are named: they lack three keys each, against four for the folder ones.
TEST_P(MissingSentenceCases, NamesTheOptionsOfTheNearestAlternative) {
  const MissingSentenceCase& c = GetParam();
  BridgeBase bridge;
  for (const auto& [key, value] : c.values) bridge.values.insert(key, value);
  SignalRecorder recorder(&bridge);
  EXPECT_EQ(bridge.missingSentence(c.command, c.name).toStdString(), c.sentence);
  // Telling a person queues nothing for the front end.
  EXPECT_TRUE(recorder.lines().isEmpty());
}

const MissingSentenceCase kMissingSentenceCases[] = {
    {"complete",
     "run",
     "run",
     {{"dsn", "D"}, {"user", "U"}, {"pwd", "P"}, {"school", "1"}, {"path", "/p/"}},
     ""},
    {"files_without_security_file",
     "run",
     "run",
     {{"masterfolder", "/m/"}, {"user", "U"}, {"pwd", "P"}, {"school", "1"}, {"path", "/p/"}},
     "ilvane-bridge: run: the connection settings lack --securityfile (Security File)."},
    {"files_with_empty_password",
     "run",
     "run",
     {{"masterfolder", "/m/"}, {"securityfile", "/s.mdw"}, {"user", "U"}, {"pwd", ""}, {"path", "/p/"}},
     "ilvane-bridge: run: the connection settings lack --pwd (Password), or --pwdencode (Password)."},
    {"nothing_given",
     "test",
     "connection",
     {},
     "ilvane-bridge: test: the connection settings lack --dsn (DSN), --user (Username) and --pwd (Password), "
     "or --dsn (DSN), --user (Username) and --pwdencode (Password)."},
    {"school_missing",
     "run",
     "run",
     {{"dsn", "D"}, {"user", "U"}, {"pwd", "P"}, {"path", "/p/"}},
     "ilvane-bridge: run: the school settings lack --school (School Number)."},
    {"school_test_without_connection",
     "test",
     "school",
     {{"school", "1"}, {"dsn", "D"}, {"pwd", "P"}},
     "ilvane-bridge: test: the connection settings lack --user (Username)."},
    {"run_without_path",
     "run",
     "run",
     {{"dsn", "D"}, {"user", "U"}, {"pwd", "P"}, {"school", "1"}},
     "ilvane-bridge: run: the command lacks --path (PDE Folder)."},
    {"params_neither",
     "params",
     "params",
     {},
     "ilvane-bridge: params: the command lacks --group (Group), or --paramkey (Param Key)."},
    {"name_without_requirements", "version", "version", {}, ""},
};
INSTANTIATE_TEST_SUITE_P(Table, MissingSentenceCases, ::testing::ValuesIn(kMissingSentenceCases),
                         [](const ::testing::TestParamInfo<MissingSentenceCase>& p) { return p.param.id; });

// An empty key passes with no line. An unknown key fails with a generic label. "pwd" fails under
// the key and label of the pwdencode record. Once dsn is set, it passes quietly.
TEST(ParameterRegistry, CheckRequiredValueNamesTheRecordOrTheKey) {
  BridgeBase bridge;
  SignalRecorder recorder(&bridge);
  EXPECT_EQ(bridge.checkRequiredValue(""), 0);
  EXPECT_EQ(bridge.checkRequiredValue("nosuch"), 1);
  EXPECT_EQ(bridge.checkRequiredValue("pwd"), 1);
  bridge.values.insert("dsn", "x");
  EXPECT_EQ(bridge.checkRequiredValue("dsn"), 0);
  EXPECT_EQ(recorder.lines(),
            (QStringList{"missing\tnosuch\tMissing or blank.", "missing\tpwdencode\tPassword missing or blank."}));
}

// Three log records are expected in call order, each as level|function|message. A password-type
// key without the encode suffix only warns and gets no encoded companion. A flag name of 16
// characters is cut to its first 15. An unknown group makes addParam return nullptr, although the
// key still joins optionNames.
TEST(ParameterRegistry, AddParamChecksPasswordKeysAndFlagNames) {
  BridgeBase bridge;
  SignalRecorder recorder(&bridge);
  bridge.addParam("school", "secret", "Secret", "password", "", "");
  AppParam* flag = bridge.addParam("school", "longflag", "Sixteen chars ok", "flag", "", "");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->paramname, "Sixteen chars o");
  EXPECT_EQ(bridge.addParam("nosuchgroup", "orphan", "Orphan", "edit", "", ""), nullptr);
  EXPECT_TRUE(bridge.optionNames().contains("orphan"));
  EXPECT_FALSE(bridge.optionNames().contains("secretencode"));
  EXPECT_EQ(recorder.logs(),
            (QStringList{"4|SISConfig::addParam|Parameter: secret is a Password style parameter, but does not use "
                         "'encode' this means it will not be encoded.",
                         "3|SISConfig::addParam|Parameter: longflag has a paramname that is too long: Sixteen chars ok",
                         "3|SISConfig::setParam|Tried to set a parameter for a non-existant group, please contact "
                         "Kestrelle Support."}));
}

// Registering an existing key again returns the same record and updates its name and type. It
// keeps the first default and does not add the record to its group a second time.
TEST(ParameterRegistry, SetParamUpdatesAllButTheDefault) {
  BridgeBase bridge;
  AppParam* first = bridge.setParam("school", "extra", "Extra", "edit", "help", "first default");
  AppParam* again = bridge.setParam("school", "extra", "Renamed", "flag", "other", "second default");
  EXPECT_EQ(first, again);
  EXPECT_EQ(again->paramname, "Renamed");
  EXPECT_EQ(again->type, "flag");
  EXPECT_EQ(again->defaultValue, "first default");
  EXPECT_EQ(bridge.groupParams("school").count(again), 1);
}

// year starts out requiring school, and school requires nothing beyond the empty entry. Once a
// global district key is registered, adding school again gives it district.
TEST(ParameterRegistry, YearAndSchoolRequireDistrictOnlyWhenItIsRegistered) {
  BridgeBase bridge;
  EXPECT_EQ(bridge.paramRecord("year")->requiredKeys, (QStringList{"", "school"}));
  EXPECT_EQ(bridge.paramRecord("school")->requiredKeys, QStringList{""});
  bridge.addParam("global", "district", "District", "district_list", "", "");
  AppParam* school = bridge.addParam("school", "school", "School Number", "school_list", "", "");
  EXPECT_EQ(school->requiredKeys, (QStringList{"", "district"}));
}

struct ModeCase {
  const char* id;
  bool demo;
  bool att;
  int mode;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.id; }
class ExtractModeCases : public ::testing::TestWithParam<ModeCase> {};
TEST_P(ExtractModeCases, FormsTheRunFlags) {
  EXPECT_EQ(SISConfig::ExtractMode(GetParam().demo, GetParam().att), GetParam().mode);
}
const ModeCase kModeCases[] = {
    {"none", false, false, -1}, {"demo", true, false, 1}, {"att", false, true, 2}, {"demo_and_att", true, true, 0}};
INSTANTIATE_TEST_SUITE_P(Table, ExtractModeCases, ::testing::ValuesIn(kModeCases),
                         [](const ::testing::TestParamInfo<ModeCase>& p) { return p.param.id; });

struct NameCase {
  const char* id;
  const char* site;
  const char* school;
  const char* name;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.id; }
class LogFileNameCases : public ::testing::TestWithParam<NameCase> {};
// Site and school are joined to the prefix with "-", and each character outside letters, digits
// and the allowed marks becomes one "_". "../../etc/x" keeps its dots and becomes ".._.._etc_x".
// The two UTF-8 bytes of "é" form one QString character, so they give a single "_".
TEST_P(LogFileNameCases, KeepsOnlyFileNameSafeCharacters) {
  EXPECT_EQ(SISConfig::LogFileName("Ilvane", GetParam().site, QString::fromUtf8(GetParam().school)).toStdString(),
            GetParam().name);
}
const NameCase kNameCases[] = {
    {"plain", "host", "12", "Ilvane-host-12"},
    {"empty_site", "", "12", "Ilvane--12"},
    {"allowed_marks", "h", "^&'@{}[],$=!-#()%.+~_", "Ilvane-h-^&'@{}[],$=!-#()%.+~_"},
    {"path_separators", "h", "../../etc/x", "Ilvane-h-.._.._etc_x"},
    {"spaces_and_quotes", "my host", "a b\"c", "Ilvane-my_host-a_b_c"},
    {"backslash_and_colon", "h", "C:\\x", "Ilvane-h-C__x"},
    {"non_ascii", "h", "\xc3\xa9", "Ilvane-h-_"},
    {"control", "h", "a\tb\nc", "Ilvane-h-a_b_c"},
};
INSTANTIATE_TEST_SUITE_P(Table, LogFileNameCases, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& p) { return p.param.id; });

struct CodecCase {
  const char* id;
  const char* encoded;
  QByteArray decoded;
};
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.id; }
class PasswordDecodeCases : public ::testing::TestWithParam<CodecCase> {};
// Each pair of encoded characters yields one byte, and the bytes are read as UTF-8, so "C3A9"
// becomes one two-byte character. A trailing unpaired character is dropped, so a single character
// yields an empty result.
TEST_P(PasswordDecodeCases, DecodesPairsOfAlphabetCharacters) {
  EXPECT_EQ(PasswordCodec::Decode(GetParam().encoded).toUtf8(), GetParam().decoded);
}
const CodecCase kCodecCases[] = {
    {"empty", "", ""},
    {"word", "536563726574", "Secret"},
    {"high_bytes_utf8", "C3A9", "\xc3\xa9"},
    {"lower_case_counts_as_three", "6a", "\x63"},
    {"outside_alphabet_counts_as_three", "Z!", "\x33"},
    {"odd_length_drops_last", "414", "A"},
    {"single_char", "4", ""},
    {"semicolon_and_braces", "3B7B7D", ";{}"},
};
INSTANTIATE_TEST_SUITE_P(Table, PasswordDecodeCases, ::testing::ValuesIn(kCodecCases),
                         [](const ::testing::TestParamInfo<CodecCase>& p) { return p.param.id; });

// Encode must round-trip every sample, including punctuation and multi-byte characters. Its output
// for "Secret" matches the decode table above.
TEST(PasswordCodec, EncodeIsTheInverseOfDecode) {
  for (const char* plain : {"", "a", "p@ss;w{o}rd", "\xc3\xa9t\xc3\xa9"}) {
    const QString text = QString::fromUtf8(plain);
    EXPECT_EQ(PasswordCodec::Decode(PasswordCodec::Encode(text)), text);
  }
  EXPECT_EQ(PasswordCodec::Encode("Secret"), "536563726574");
}

}  // namespace
