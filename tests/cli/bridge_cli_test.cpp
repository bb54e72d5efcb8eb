/*
 * Runs the bridge executable as a child process and checks, from the outside, how it parses
 * arguments and what the params, version, defaults, test and run commands leave behind. Each test
 * goes through BridgeCli::run, which sets HOME, XDG_DATA_HOME and ODBCINI to paths inside a fresh
 * temporary folder and makes that folder the working directory, so every file the bridge writes or
 * searches for stays inside it. The checks compare the exit code, the message lines on standard
 * output with the log lines removed, the lines on standard error, and the status and marker files
 * in the --path folder. The table-driven suites derive from BridgeCli, so each case also gets its
 * own home, and each case is named by its id.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/bridge_process.h"

// Readable failure output for texts and text lists.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

// Each test gets its own home and data folders, so the documents fallback and the
// AVConfig.xml search never touch the real user's files.
class BridgeCli : public ::testing::Test {
 protected:
  // The three environment entries are added to options.env before the call, so the child sees only
  // this test's home. The working directory is home too, so a relative value such as --path=out
  // names the same folder as dir("out").
  BridgeRun run(const QStringList& args) {
    BridgeRunOptions options;
    options.env.insert("HOME", home.path());
    options.env.insert("XDG_DATA_HOME", home.filePath("data"));
    options.env.insert("ODBCINI", home.filePath("odbc.ini"));
    options.workingDir = home.path();
    return runBridge(args, options);
  }
  // Only builds a path under the temporary home and creates nothing, so tests can ask afterwards
  // whether the bridge created the file or folder.
  QString dir(const QString& name) { return home.filePath(name); }
  // Creates the missing parent folders first, so one call can place a file deep below the data
  // folder. ASSERT_TRUE inside a void helper returns only from this helper, so a failed open ends
  // the write but the calling test goes on.
  void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Message lines on standard output: everything except the log lines.
  static QStringList messages(const BridgeRun& r) {
    QStringList lines;
    for (const QString& line : r.outLines())
      if (!line.startsWith("log\t")) lines << line;
    return lines;
  }
  // Checks the status file a command leaves in folder. It must begin with a four-digit year,
  // month, day, time and a tab, and end with tail followed by CRLF. The finished marker next to it
  // must hold exactly "finished\r\n".
  static void expectStatus(const QString& folder, const QString& tail) {
    const QByteArray status = readFileBytes(folder + "/Data ExtractorStatus.tmp");
    // The ^ anchor requires the stamp at the very start of the file, not just somewhere in it.
    const QRegularExpression stamp("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\t");
    EXPECT_TRUE(stamp.match(QString::fromUtf8(status)).hasMatch()) << status.toStdString();
    EXPECT_TRUE(status.endsWith(tail.toUtf8() + "\r\n")) << status.toStdString();
    EXPECT_EQ(readFileBytes(folder + "/finished_bridge.tmp"), "finished\r\n");
  }
  // Every file below the folder, concatenated.
  static QByteArray allFiles(const QString& folder) {
    // Hidden includes dot files and Subdirectories walks the whole tree, so a value written
    // anywhere below the folder shows up. The order of the files does not matter, because callers
    // only search the bytes.
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) all += readFileBytes(it.next());
    return all;
  }

  // QTemporaryDir creates a unique folder when the fixture is built and removes it with all its
  // contents when the test ends.
  QTemporaryDir home;
};

// The progress lines around a command that did no work: an opening with count 0 and the closing
// line. Many expected outputs end with these two lines.
const QStringList kPair = {"start_progress\t0", "end_progress"};
// A data source name that nothing in the test home defines, so every connection attempt with it
// fails.
const QStringList kConnection = {"--dsn=NoSuchDsn", "--user=teacher"};

// With no argument at all, the warning goes to standard output and the usage goes to standard
// error. Only the start, a middle stretch and the end of the usage are pinned, and the header and
// label options must be absent.
TEST_F(BridgeCli, NoArgumentsPrintsUsageAndFails) {
  const BridgeRun r = run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(messages(r), QStringList({"warning\toptions\tLacking required argument"}) + kPair);
  EXPECT_TRUE(r.err.startsWith("Usage: \nilvane-bridge\n [command]\n  [--all]\n  [--att]\n  [--demo]\n  [--help]\n"
                               "   [--group=value]\n"))
      << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("   [--pwdencode=value]\n   [--pwd=value]\n"));
  EXPECT_FALSE(r.err.contains("[--rdHeader")) << "headers and labels are not offered";
  EXPECT_TRUE(r.err.endsWith("   [--filterphotos=value]\n\n"));
}

// Both the help command and --help given to another command stop after printing the usage, with
// exit 1 and the empty pair, before any status file is written into --path.
TEST_F(BridgeCli, HelpNeverWritesAStatusFile) {
  for (const QStringList& args : {QStringList{"help", "--path=" + dir("out")},
                                  QStringList{"version", "--help", "--path=" + dir("out")}}) {
    const BridgeRun r = run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(messages(r), kPair);
    EXPECT_TRUE(r.err.startsWith("Usage: \n"));
    EXPECT_FALSE(QFile::exists(dir("out/Data ExtractorStatus.tmp")));
  }
}

// One command line that the option parser rejects, with the exit code and the exact message lines
// it should produce.
struct ParserCase {
  const char* id;
  QStringList args;
  int exitCode;
  QStringList messages;
};
// Lets gtest show the case id in failure output instead of the raw bytes of the struct.
void PrintTo(const ParserCase& c, std::ostream* os) { *os << c.id; }

// Deriving from BridgeCli gives every parameter its own temporary home as well.
class ParserErrors : public BridgeCli, public ::testing::WithParamInterface<ParserCase> {};

TEST_P(ParserErrors, EndWithUsageOrExitTwo) {
  const ParserCase& c = GetParam();
  const BridgeRun r = run(c.args);
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(messages(r), c.messages);
  // A parse error stops the bridge before the status file is written, even in the cases that give
  // --path=out.
  EXPECT_FALSE(QFile::exists(dir("out/Data ExtractorStatus.tmp")));
}

// "--" alone is the only case here with exit 2 and no progress pair. A short option is reported by
// its first letter, so -help shows up as -h. An engine key that is not registered as an option
// counts as unknown, and a second command word is reported as too many arguments.
const ParserCase kParserCases[] = {
    {"double_dash", {"version", "--", "--path=out"}, 2, {"warning\toptions\t'--' feature not supported, yet"}},
    {"short_option", {"version", "-x"}, 1, QStringList{"warning\toptions\tUnknown option -x"} + kPair},
    {"short_word", {"version", "-help"}, 1, QStringList{"warning\toptions\tUnknown option -h"} + kPair},
    {"unknown_long", {"version", "--path=out", "--nosuch=1"}, 1,
     QStringList{"warning\toptions\tUnknown option --nosuch"} + kPair},
    {"unregistered_engine_key", {"version", "--photostu=PIC"}, 1,
     QStringList{"warning\toptions\tUnknown option --photostu"} + kPair},
    {"two_commands", {"params", "version", "--path=out"}, 1,
     QStringList{"warning\toptions\tToo many arguments --params"} + kPair},
};
// The generator turns each id into the test's name, so ids must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ParserErrors, ::testing::ValuesIn(kParserCases),
                         [](const ::testing::TestParamInfo<ParserCase>& p) { return p.param.id; });

// The expected shape of a params listing: the exit code, the number of message lines, and the
// first and last of those lines.
struct ParamsCase {
  const char* id;
  QStringList args;
  int exitCode;
  int lineCount;
  const char* first;
  const char* last;
};
void PrintTo(const ParamsCase& c, std::ostream* os) { *os << c.id; }

class ParamsCommand : public BridgeCli, public ::testing::WithParamInterface<ParamsCase> {};

// Only the count and the two ends are compared, so a change to a key's wording inside a group does
// not break these cases. The ASSERT stops the test before first() and last() are called on a list
// of the wrong size.
TEST_P(ParamsCommand, DescribesGroupsAndKeys) {
  const ParamsCase& c = GetParam();
  const BridgeRun r = run(c.args);
  EXPECT_EQ(r.exitCode, c.exitCode);
  const QStringList lines = messages(r);
  ASSERT_EQ(lines.size(), c.lineCount) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.first().toStdString(), c.first);
  EXPECT_EQ(lines.last().toStdString(), c.last);
}

// The progress pair is counted in lineCount, so for a listing group the number in start_progress
// is two less. For example, group_global has 15 lines, and 13 of them lie between start_progress
// 13 and end_progress. The option order does not matter, as group_connection shows. A school key
// without connection settings gives just the bare pair with exit 1.
const ParamsCase kParamsCases[] = {
    {"group_global", {"params", "--group=global"}, 0, 15, "start_progress\t13", "end_progress"},
    {"group_connection", {"--group=connection", "params"}, 0, 13, "start_progress\t11", "end_progress"},
    {"group_school", {"params", "--group=school"}, 0, 10, "start_progress\t8", "end_progress"},
    {"unknown_group", {"params", "--group=nosuch"}, 1, 3, "warning\tgroup\tNo parameters for this group",
     "end_progress"},
    {"file_key", {"params", "--paramkey=securityfile"}, 0, 3, "start_progress\t0", "end_progress"},
    {"unknown_key", {"params", "--paramkey=district"}, 1, 3,
     "warning\tparamkey\tdistrict does not exist in this Application.", "end_progress"},
    {"school_without_connection", {"params", "--paramkey=school"}, 1, 2, "start_progress\t0", "end_progress"},
    {"no_group_or_key", {"params"}, 1, 2, "start_progress\t0", "end_progress"},
};
INSTANTIATE_TEST_SUITE_P(Table, ParamsCommand, ::testing::ValuesIn(kParamsCases),
                         [](const ::testing::TestParamInfo<ParamsCase>& p) { return p.param.id; });

// A file-type key is listed in a "file" line with its name pattern, and params writes a succeeded
// status file into --path.
TEST_F(BridgeCli, ParamsFileKeyListsItsExtension) {
  const BridgeRun r = run({"params", "--paramkey=securityfile", "--path=" + dir("out")});
  EXPECT_EQ(messages(r), (QStringList{"start_progress\t0", "file\tsecurityfile\t*.MDW\t", "end_progress"}));
  expectStatus(dir("out"), "\tSucceeded\tSucceeded");
}

TEST_F(BridgeCli, MissingLinesStayQueuedUnlessAWarningFollows) {
  // The school key needs the connection settings, and none are given.
  const BridgeRun quiet = run({"params", "--paramkey=school"});
  // No missing line reaches the front end; a person reads what the list lacks.
  EXPECT_EQ(
      quiet.errLines(),
      QStringList{"ilvane-bridge: params: the connection settings lack --dsn (DSN), --user (Username) and "
                  "--pwd (Password), or --dsn (DSN), --user (Username) and --pwdencode (Password)."});
  // Here dsn, user and pwd are given but the school is not. The year key needs it, so a warning
  // follows. The queued missing lines then come out on standard error in place of the sentence for
  // a person.
  const BridgeRun loud = run({"params", "--paramkey=year", "--dsn=D", "--user=U", "--pwd=Secret9"});
  EXPECT_EQ(loud.exitCode, 1);
  // The first alternative of params (a group) did not pass either; its line was queued too.
  EXPECT_EQ(loud.errLines(), (QStringList{"missing\tgroup\tGroup missing or blank.",
                                          "missing\tschool\tSchool Number missing or blank."}));
  EXPECT_EQ(messages(loud), QStringList{"warning\tparams\tRequired params missing."} + kPair);
}

// One command that stops on a missing value. Any "<out>" in args is replaced by the test's own
// output folder before the run.
struct MissingTellCase {
  const char* name;
  QStringList args;
  QStringList messages;  // message lines on standard output
  const char* sentence;  // the one line on standard error
};
void PrintTo(const MissingTellCase& c, std::ostream* os) {
  *os << c.name;
}

class MissingTell : public BridgeCli, public ::testing::WithParamInterface<MissingTellCase> {};

// A command that stops on a missing value tells a person which option to give, on
// standard error, while the front end's lines stay as they were: the missing lines
// queued, the progress pair, result 1.
TEST_P(MissingTell, NamesTheOptionToGive) {
  const MissingTellCase& c = GetParam();
  // replaceInStrings rewrites every occurrence inside each argument, so "--masterfolder=<out>/m/"
  // becomes home's out folder followed by "/m/".
  QStringList args = c.args;
  args.replaceInStrings("<out>", dir("out"));
  const BridgeRun r = run(args);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(messages(r), c.messages);
  EXPECT_EQ(r.errLines(), QStringList{c.sentence});
  // The password value Secret9 given in these cases must appear on neither stream, whether in the
  // sentence or in the queued lines.
  EXPECT_FALSE(r.out.contains("Secret9") || r.err.contains("Secret9"));
}

// The cases cover both ways of naming a data source. A master folder also needs a security file,
// and an empty --pwd counts as missing. The connection test reports its failure as a test line
// between the progress lines rather than as the bare pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingTell,
    ::testing::Values(
        MissingTellCase{
            "RunWithoutSecurityFile",
            {"run", "--masterfolder=<out>/m/", "--user=U", "--pwd=Secret9", "--school=1", "--path=<out>"},
            kPair,
            "ilvane-bridge: run: the connection settings lack --securityfile (Security File)."},
        MissingTellCase{"RunWithEmptyPassword",
                        {"run", "--masterfolder=<out>/m/", "--securityfile=<out>/s.mdw", "--user=U",
                         "--pwd=", "--school=1", "--path=<out>"},
                        kPair,
                        "ilvane-bridge: run: the connection settings lack --pwd (Password), or --pwdencode "
                        "(Password)."},
        MissingTellCase{"RunWithoutSchool",
                        {"run", "--dsn=D", "--user=U", "--pwd=Secret9", "--path=<out>"},
                        kPair,
                        "ilvane-bridge: run: the school settings lack --school (School Number)."},
        MissingTellCase{"RunWithoutPath",
                        {"run", "--dsn=D", "--user=U", "--pwd=Secret9", "--school=1"},
                        kPair,
                        "ilvane-bridge: run: the command lacks --path (PDE Folder)."},
        MissingTellCase{"ConnectionTestWithoutUser",
                        {"test", "--group=connection", "--dsn=D", "--pwd=Secret9"},
                        {"start_progress\t0", "test\tconnection\tfail\tParameter not valid.", "end_progress"},
                        "ilvane-bridge: test: the connection settings lack --user (Username)."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BridgeCli, VersionWritesTheStatusFileAndMarker) {
  // A trailing quote in a folder value stands for the closing separator.
  const BridgeRun r = run({"version", "--path=" + dir("out") + "\""});
  EXPECT_EQ(r.exitCode, 0);
  // The guide is expected in a help folder next to the bridge binary, so the expected line follows
  // wherever the binary was built.
  const QString guide = QFileInfo(ilvane::test::bridgeBinary()).absolutePath() + "/help/IlvaneGuide.pdf";
  EXPECT_EQ(messages(r), (QStringList{"start_progress\t1",
                                      "version\tilvane\t4.1.1.1\t2.00.0033\tIlvane (Data Extractor)\t" + guide,
                                      "end_progress"}));
  expectStatus(dir("out"), "\tSucceeded\tSucceeded");
}

// An unknown command gets past the parser, so unlike a parse error it writes a failed status file.
// Its single error line is all that appears on standard error.
TEST_F(BridgeCli, UnknownCommandFailsWithStatus) {
  const BridgeRun r = run({"frobnicate", "--path=" + dir("out")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.errLines(), (QStringList{"error\tApp Problem\tThis command has not been defined: frobnicate"}));
  expectStatus(dir("out"), "\tFailed\tCommand not defined.");
}

// Folders cannot be created below /proc, so the status file cannot be written. The error names the
// folder followed by a separator.
TEST_F(BridgeCli, UnwritablePathIsAFailureWithAMessage) {
  const BridgeRun r = run({"version", "--path=/proc/no/such/folder"});
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(r.errLines().size(), 1);
  EXPECT_TRUE(r.errLines().first().startsWith("error\tStatus File Error\tCould not write to: /proc/no/such/folder/"));
}

// An importer configuration for one school. The expected lines map its attributes to groups and
// keys: the import folder to path, the data source to dsn, the password attribute to pwdencode and
// the school number to school. masterfolder is given empty because the file has no such attribute.
const QByteArray kAVConfig =
    "<AVSchoolConfFile><AVSchoolConf SISImportFolder=\"/imp/\" SISDSN=\"Ilv\" SISUserName=\"u\" "
    "SISPassword=\"5050\" SchoolNumber=\"7\"/></AVSchoolConfFile>";
const QStringList kAVConfigLines = {"start_progress\t1",
                                    "start_setting",
                                    "setting\tdefault\tpath\t/imp/",
                                    "setting\tconnection\tdsn\tIlv",
                                    "setting\tconnection\tmasterfolder\t",
                                    "setting\tconnection\tuser\tu",
                                    "setting\tconnection\tpwdencode\t5050",
                                    "setting\tschool\tschool\t7",
                                    "end_setting",
                                    "end_progress"};

// --path may name the configuration file itself instead of a folder.
TEST_F(BridgeCli, DefaultsReadsTheFileGivenAsPath) {
  write(dir("conf/AVConfig.xml"), kAVConfig);
  const BridgeRun r = run({"defaults", "--path=" + dir("conf/AVConfig.xml")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(messages(r), kAVConfigLines);
}

// Without --path the search looks below XDG_DATA_HOME, which run sets to home/data, and finds the
// file one folder below the importer's folder.
TEST_F(BridgeCli, DefaultsSearchesTheImporterFolders) {
  write(dir("data/Ambervale/Other/AVConfig.xml"), kAVConfig);
  const BridgeRun found = run({"defaults"});
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(messages(found), kAVConfigLines);
}

// A truncated file, a file with another root element, an empty file, a folder and a path that does
// not exist each fail with exit 1 and only the empty pair.
TEST_F(BridgeCli, DefaultsFailuresEndWithTheEmptyPair) {
  write(dir("bad/broken.xml"), "<AVSchoolConfFile><AVSchoolConf");
  write(dir("bad/other.xml"), "<Other/>");
  write(dir("bad/empty.xml"), "");
  for (const QString& path : {dir("bad/broken.xml"), dir("bad/other.xml"), dir("bad/empty.xml"), dir("bad"),
                              dir("bad/none.xml")}) {
    const BridgeRun r = run({"defaults", "--path=" + path});
    EXPECT_EQ(r.exitCode, 1) << path.toStdString();
    EXPECT_EQ(messages(r), kPair) << path.toStdString();
  }
  // Nothing below the data folder: the search finds no "Ambervale" folder.
  const BridgeRun none = run({"defaults"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(messages(none), kPair);
}

// With --validate=N a command finishes as case N would. For every number used in these cases the
// exit code equals N, and the message lines and status show how far it got.
struct ValidationCase {
  const char* id;
  QStringList args;
  int exitCode;
  QStringList messages;
  const char* status;  // nullptr: no status file expected
};
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.id; }

class ValidationMode : public BridgeCli, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationMode, AnswersWithTheCaseNumber) {
  const ValidationCase& c = GetParam();
  // --path is added to every case, so each status file lands in the test's own out folder.
  const BridgeRun r = run(c.args + QStringList{"--path=" + dir("out")});
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(messages(r), c.messages);
  // A null status marks a case that stops before writing a status file. Nothing is checked for it
  // then, not even that the file is absent.
  if (c.status != nullptr) expectStatus(dir("out"), c.status);
}

// A complete connection and school, so run passes its requirement checks and only --validate
// decides the outcome.
const QStringList kRunArgs = {"run", "--dsn=D", "--user=U", "--pwd=Secret9", "--school=1"};
// In run_0, start_progress 10 matches the ten inc_progress lines of a whole successful run, and no
// database is reached. Case 2 prints no line, 3 only the opening and 7 the whole pair, yet all
// three write the same failed status. A value that is not a number leaves the command in normal
// mode. run without a connection still fails its requirements with exit 1.
const ValidationCase kValidationCases[] = {
    {"run_0", kRunArgs + QStringList{"--validate=0"}, 0,
     {"start_progress\t10", "inc_progress\tStart Extraction...",
      "inc_progress\tValidate Connection Successful, using Oracle (ODBC) with prefix.",
      "inc_progress\tReading Look up Tables", "inc_progress\tReading Custom Field List...",
      "inc_progress\tReading Student Transportation...", "inc_progress\tReading Student Demographics...",
      "inc_progress\tReading Student Grades...",
      "inc_progress\tReading Student Period Attendance (08/25/2008 to 08/31/2008)...",
      "inc_progress\tReading Cached Period Attendance...", "inc_progress\tExport complete.", "end_progress"},
     "\tSucceeded\tSucceeded"},
    {"run_2", kRunArgs + QStringList{"--validate=2"}, 2, {}, "\tFailed\tFailed on extraction."},
    {"run_3", kRunArgs + QStringList{"--validate=3"}, 3, {"start_progress\t0"}, "\tFailed\tFailed on extraction."},
    {"run_7", kRunArgs + QStringList{"--validate=7"}, 7, kPair, "\tFailed\tFailed on extraction."},
    {"test_0", {"test", "--group=school", "--validate=0"}, 0,
     {"start_progress\t0", "inc_progress\tBeginning test...", "test\tschool\tsuccess\tConnection Successful.",
      "end_progress"},
     "\tSucceeded\tSucceeded"},
    {"version_1", {"version", "--validate=1"}, 1, {"start_progress\t1"}, "\tFailed\tFailed retrieving version."},
    {"defaults_3", {"defaults", "--validate=3"}, 3, {"start_progress\t0"},
     "\tFailed\tFailed retrieving default settings."},
    {"params_4", {"params", "--paramkey=nosuch", "--validate=4"}, 4,
     QStringList{"warning\tparamkey\tnosuch does not exist in this App."} + kPair,
     "\tFailed\tnosuch does not exist in this App."},
    {"not_a_number_is_normal_mode", {"params", "--group=nosuch", "--validate=two"}, 1,
     QStringList{"warning\tgroup\tNo parameters for this group"} + kPair, "\tFailed\tFailed retrieving parameters."},
    {"requirements_still_checked", {"run", "--validate=0"}, 1, kPair, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Table, ValidationMode, ::testing::ValuesIn(kValidationCases),
                         [](const ::testing::TestParamInfo<ValidationCase>& p) { return p.param.id; });

// NoSuchDsn is defined nowhere in the test home, so the connection test reports failure as a test
// line and still ends with end_progress.
TEST_F(BridgeCli, TestWithUnreachableDatabaseFails) {
  const BridgeRun r = run(QStringList{"test", "--group=connection", "--pwd=Pw"} + kConnection);
  EXPECT_EQ(r.exitCode, 1);
  const QStringList lines = messages(r);
  EXPECT_TRUE(lines.contains("test\tconnection\tfail\tConnection Failed.")) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.last(), "end_progress");
}

TEST_F(BridgeCli, RunWithUnreachableDatabaseFailsAndKeepsItsLog) {
  const QString plain = "Pl41nS3cret";
  const QString encoded = "456E633064656453336372337421";  // "Enc0dedS3cr3t!"
  // Both --pwd and --pwdencode are given, and the log is sent to its own folder.
  const BridgeRun r = run(QStringList{"run", "--school=1", "--path=" + dir("out"), "--logpath=" + dir("logs"),
                                      "--pwd=" + plain, "--pwdencode=" + encoded, "--log=consoleoff"} +
                          kConnection);
  EXPECT_EQ(r.exitCode, 1);
  expectStatus(dir("out"), "\tFailed\tFailed on extraction.");
  // After the failure the bridge status file still ends with "Extract Running", while the
  // extractor status file says Failed.
  EXPECT_TRUE(readFileBytes(dir("out/BridgeStatus.tmp")).endsWith("\tExtract Running\r\n"));

  // The name pattern puts the --school value 1 between dashes, and exactly one such log must be in
  // --logpath. The same file name is then read from the out folder as the copy.
  const QStringList logs = QDir(dir("logs")).entryList({"Ilvane-*-1-*.log"}, QDir::Files);
  ASSERT_EQ(logs.size(), 1);
  const QByteArray log = readFileBytes(dir("logs/") + logs.first());
  // The copy is taken when the extraction has ended: the whole log up to then, byte for
  // byte, down to the run's last line; the log goes on after it (the clean-up lines).
  const QByteArray copy = readFileBytes(dir("out/") + logs.first());
  EXPECT_TRUE(log.startsWith(copy)) << "the copy (" << copy.size() << " bytes) is not the start of the log ("
                                    << log.size() << " bytes)";
  EXPECT_TRUE(
      copy.endsWith(": Progress      : Bridge execution failed, consult logs for more information.\r\n"))
      << copy.right(300).toStdString();
  EXPECT_TRUE(log.contains("pwd is internal only."));
  // consoleoff keeps log lines off the console; only the banner's start line is written directly.
  for (const QString& line : r.outLines()) {
    if (!line.startsWith("log\t")) continue;
    EXPECT_TRUE(line.endsWith("Kestrelle Data Extractor for Ilvane started.")) << line.toStdString();
  }

  // Both streams and every file under home are searched. A password written to the log, a status
  // file or the copy would therefore be caught, in its plain, encoded and decoded forms.
  const QByteArray everything = r.out.toUtf8() + r.err.toUtf8() + allFiles(home.path());
  for (const QString& secret : {plain, encoded, QString("Enc0dedS3cr3t!")})
    EXPECT_FALSE(everything.contains(secret.toUtf8())) << secret.toStdString();
}

TEST_F(BridgeCli, RunLogFolderFallsBackToTheDocumentsFolder) {
  // /proc/nolog cannot be created, so the error line names that path. The log falls back to the
  // Documents folder under HOME, and the copy in --path is still made.
  const BridgeRun r = run(QStringList{"run", "--school=1", "--path=" + dir("out"), "--logpath=/proc/nolog",
                                      "--pwd=Secret9"} +
                          kConnection);
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_FALSE(r.errLines().isEmpty());
  EXPECT_TRUE(r.errLines().first().startsWith("error\tLog File Error\tCould not write to: /proc/nolog/Ilvane-"))
      << r.err.toStdString();
  EXPECT_EQ(QDir(dir("Documents")).entryList({"Ilvane-*.log"}, QDir::Files).size(), 1);
  EXPECT_EQ(QDir(dir("out")).entryList({"Ilvane-*.log"}, QDir::Files).size(), 1);
}

TEST_F(BridgeCli, RunRemovesOldMarkersAndKeepsItsLogInPlace) {
  // Markers from an earlier run are placed first. finished.tmp must be gone afterwards, and
  // BridgeStatus.tmp must be rewritten.
  write(dir("out/BridgeStatus.tmp"), "2024/01/01 00:00:00\tsucceeded\r\n");
  write(dir("out/finished.tmp"), "finished\r\n");
  const BridgeRun r = run(QStringList{"run", "--school=1", "--path=" + dir("out"), "--pwd=Secret9"} + kConnection);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(QFile::exists(dir("out/finished.tmp")));
  EXPECT_TRUE(readFileBytes(dir("out/BridgeStatus.tmp")).endsWith("\tExtract Running\r\n"));
  // Without a log folder the log lives in the import folder itself and is kept.
  const QStringList logs = QDir(dir("out")).entryList({"Ilvane-*-1-*.log"}, QDir::Files);
  ASSERT_EQ(logs.size(), 1);
  // "Command: run" in the kept log shows that it is this run's log and not a stray file.
  EXPECT_TRUE(readFileBytes(dir("out/") + logs.first()).contains("Command: run"));
}

}  // namespace
