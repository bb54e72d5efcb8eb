/*
 * Drives OptionParser through the bridge's command-line shape and checks what ends up in the bound
 * variables, the parse result, the exit code and the Qt warnings. parseLine registers one
 * positional command, two switches and four optional-value options, swaps in a message handler
 * that gathers warnings into g_warnings, parses, then restores the previous handler. The cases
 * show that words are read from the end of the list: an option without "=" takes the word written
 * before it, and the last bare word becomes the command.
 */
#include "app/option_parser.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <map>

namespace {

// Shared by captureMessages and the tests. Every user clears it before installing the handler, so
// it holds the warnings of a single parse only.
QStringList g_warnings;

void captureMessages(QtMsgType, const QMessageLogContext&, const QString& text) { g_warnings << text; }

// The frame's registration: the command word, two switches and optional-value options
// with an empty default.
struct ParsedLine {
  bool ok = false;
  int exitCode = -1;
  QString command;
  bool help = false;
  bool all = false;
  std::map<QString, QString> options;
  QStringList warnings;
};

ParsedLine parseLine(const QStringList& args) {
  ParsedLine result;
  OptionParser parser("/opt/bridge/ilvane-bridge", args);
  parser.addArgument("command", &result.command);
  parser.addSwitch("all", &result.all);
  parser.addSwitch("help", &result.help);
  // operator[] creates each map entry before its address is bound. std::map nodes never move, so
  // the pointers stay valid as later keys are added, all four keys exist for at() in the test, and
  // a key never given stays a null QString.
  for (const char* key : {"group", "path", "paramkey", "pwd"})
    parser.addOptionalOption(key, &result.options[key], QString());
  g_warnings.clear();
  QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  result.ok = parser.parse(false);
  qInstallMessageHandler(previous);
  result.exitCode = parser.exitCode();
  result.warnings = g_warnings;
  return result;
}

struct ParserCase {
  const char* id;
  QStringList args;
  bool ok;
  // nullptr expects a null QString. "" expects an empty but set one, as when an option given
  // without a value takes its empty default.
  const char* command;  // nullptr: the command stays null
  const char* group;    // nullptr: group stays null
  const char* path;
  const char* warning;  // nullptr: no warning
};
void PrintTo(const ParserCase& c, std::ostream* os) { *os << c.id; }

class OptionParserCases : public ::testing::TestWithParam<ParserCase> {};

TEST_P(OptionParserCases, ParsesAsDocumented) {
  const ParserCase& c = GetParam();
  const ParsedLine r = parseLine(c.args);
  EXPECT_EQ(r.ok, c.ok);
  EXPECT_EQ(r.exitCode, -1);
  auto expectText = [](const QString& actual, const char* expected, const char* what) {
    if (expected == nullptr) {
      EXPECT_TRUE(actual.isNull()) << what << " = " << actual.toStdString();
    } else {
      EXPECT_EQ(actual.toStdString(), expected) << what;
    }
  };
  expectText(r.command, c.command, "command");
  expectText(r.options.at("group"), c.group, "group");
  expectText(r.options.at("path"), c.path, "path");
  if (c.warning == nullptr) {
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join("|").toStdString();
  } else {
    // An expected warning is the only one, because the parser gives up at the first problem it
    // meets from the end. In short_word_option, "-help" fails before "params" is read, so the
    // command stays null.
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings.first().toStdString(), c.warning);
  }
}

// Traced from the end. In option_before_word_takes_it, "--path" takes "run" as its value, which
// leaves no command and gives the missing-argument warning. In optional_value_last_gets_default,
// the word before "--path" is itself an option, so path takes its empty default. In
// two_bare_words, "version" becomes the command and "params" is the extra word.
const ParserCase kCases[] = {
    {"command_first", {"params", "--group=connection"}, true, "params", "connection", nullptr, nullptr},
    {"command_last", {"--group=connection", "params"}, true, "params", "connection", nullptr, nullptr},
    // The bare word after an option without "=" is examined first and becomes the command.
    {"value_without_equals", {"params", "--group", "connection"}, true, "connection", "params", nullptr,
     nullptr},
    {"optional_value_last_gets_default", {"version", "--group=x", "--path"}, true, "version", "x", "", nullptr},
    {"split_at_first_equals", {"run", "--path=a=b"}, true, "run", nullptr, "a=b", nullptr},
    {"empty_value", {"run", "--path="}, true, "run", nullptr, "", nullptr},
    {"value_starting_with_dash", {"run", "--path=-1"}, true, "run", nullptr, "-1", nullptr},
    {"value_that_looks_like_option", {"run", "--path=--group=x"}, true, "run", nullptr, "--group=x", nullptr},
    {"value_is_double_dash", {"run", "--path=--"}, true, "run", nullptr, "--", nullptr},
    {"single_dash_is_bare", {"-"}, true, "-", nullptr, nullptr, nullptr},
    {"empty_token_is_bare", {""}, true, "", nullptr, nullptr, nullptr},
    {"switch_only_options", {"--all", "run", "--help"}, true, "run", nullptr, nullptr, nullptr},
    {"no_arguments", {}, false, nullptr, nullptr, nullptr, "Lacking required argument"},
    {"options_only", {"--group=x"}, false, nullptr, "x", nullptr, "Lacking required argument"},
    {"short_option", {"-x"}, false, nullptr, nullptr, nullptr, "Unknown option -x"},
    {"short_word_option", {"params", "-help"}, false, nullptr, nullptr, nullptr, "Unknown option -h"},
    {"unknown_long", {"params", "--nosuch=1"}, false, nullptr, nullptr, nullptr, "Unknown option --nosuch"},
    {"unknown_long_no_value", {"--nosuch", "params"}, false, "params", nullptr, nullptr,
     "Unknown option --nosuch"},
    {"two_bare_words", {"params", "version"}, false, "version", nullptr, nullptr,
     "Too many arguments --params"},
    {"option_before_word_takes_it", {"run", "--path"}, false, nullptr, nullptr, "run",
     "Lacking required argument"},
    {"case_sensitive_names", {"params", "--Group=x"}, false, nullptr, nullptr, nullptr,
     "Unknown option --Group"},
};

INSTANTIATE_TEST_SUITE_P(Table, OptionParserCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParserCase>& p) { return p.param.id; });

// A bare "--" is refused: parse fails with one warning and sets exit code 2. It is the only case
// here that moves exitCode off -1.
TEST(OptionParser, BareDoubleDashRequestsExitTwo) {
  const ParsedLine r = parseLine({"params", "--", "--group=x"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.exitCode, 2);
  ASSERT_EQ(r.warnings.size(), 1);
  EXPECT_EQ(r.warnings.first(), "'--' feature not supported, yet");
}

TEST(OptionParser, SwitchesAreSetAndAppNameIsTheFileName) {
  QString command;
  bool help = true;
  OptionParser parser("/opt/bridge/ilvane-bridge", {"--help", "params"});
  parser.addArgument("command", &command);
  parser.addSwitch("help", &help);
  EXPECT_FALSE(help) << "registration clears the flag";
  EXPECT_TRUE(parser.parse());
  EXPECT_TRUE(help);
  EXPECT_EQ(parser.appName(), "ilvane-bridge");
}

// parse(true) stops after the first switch it meets from the end. "run" becomes the command and
// "--all" sets the switch, but "--group=x" is never read, so group stays null rather than "x" or
// its default "dflt".
TEST(OptionParser, UntilFirstSwitchStopsAfterIt) {
  QString command;
  bool all = false;
  QString group;
  OptionParser parser("bridge", {"--group=x", "--all", "run"});
  parser.addArgument("command", &command);
  parser.addSwitch("all", &all);
  parser.addOptionalOption("group", &group, "dflt");
  EXPECT_TRUE(parser.parse(true));
  EXPECT_TRUE(all);
  EXPECT_EQ(command, "run");
  EXPECT_TRUE(group.isNull());
}

TEST(OptionParser, RequiredValueAndRepeatableOptions) {
  QString command;
  QString name;
  QStringList tags;
  // Read from the end: an option takes the word written before it; "-tc" carries its value.
  OptionParser parser("bridge", {"b", "--tag", "-tc", "a", "-t", "n", "--name", "go"});
  parser.addArgument("command", &command);
  parser.addOption('n', "name", &name);
  parser.addRepeatableOption('t', "tag", &tags);
  EXPECT_TRUE(parser.parse());
  EXPECT_EQ(command, "go");
  EXPECT_EQ(name, "n");
  // "--name" takes "n", "-t" takes "a", "-tc" supplies "c" itself, and "--tag" takes "b". The
  // repeatable option therefore appends in the order a, c, b.
  EXPECT_EQ(tags, (QStringList{"a", "c", "b"}));
}

TEST(OptionParser, RequiredValueMissingIsReported) {
  QString command;
  QString name;
  OptionParser parser("bridge", {"--name", "go"});
  parser.addArgument("command", &command);
  parser.addOption('n', "name", &name);
  g_warnings.clear();
  QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  EXPECT_FALSE(parser.parse());
  qInstallMessageHandler(previous);
  ASSERT_EQ(g_warnings.size(), 1);
  EXPECT_EQ(g_warnings.first(), "Expected an argument after 'name' option");
  EXPECT_EQ(command, "go");
}

TEST(OptionParser, VariableLengthOptionCollectsFollowingWords) {
  QString command;
  QStringList files;
  OptionParser parser("bridge", {"a", "--unknown", "b", "--files"});
  parser.addOptionalArgument("command", &command);
  parser.addVariableLengthOption("files", &files);
  EXPECT_TRUE(parser.parse());
  // Words are taken last first; the unknown option inside the list counts as a word.
  EXPECT_EQ(files, (QStringList{"b", "--unknown", "a"}));
  // The optional command stays null because "--files" consumed every word before it.
  EXPECT_TRUE(command.isNull());
}

}  // namespace
