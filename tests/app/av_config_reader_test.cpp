/*
 * Tests AVConfigReader and the bridge's defaults command against files written into temporary
 * folders. Load runs over a table of file contents and must either succeed or fail with a given
 * text and level. Locate runs over a table of folder layouts. commandDefaults is checked by the
 * exact signal lines a SignalRecorder collects. Each test makes its own QTemporaryDir, which
 * deletes its files when the test ends.
 */
#include "app/av_config_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/bridge_base.h"
#include "signal_recorder.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  // Creates any missing parent folders first, so nested paths such as a/b/AVConfig.xml can be
  // written.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A failed assertion here ends only this helper; the calling test goes on and then fails on the
  // missing or empty file.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Two schools: the first has every attribute, the second sits inside a Group element with only
// three. Missing attributes must therefore read as empty, and nested school elements must still be
// found.
const QByteArray kTwoSchools =
    "<?xml version=\"1.0\"?>\n<AVSchoolConfFile>\n"
    " <AVSchoolConf SISImportFolder=\"/imp/1/\" SISDSN=\"IlvaneSQL\" SISMasterFolder=\"\" SISUserName=\"admin\" "
    "SISPassword=\"536563726574\" SchoolNumber=\"1\"/>\n"
    " <Group><AVSchoolConf SISMasterFolder=\"/data/ilvane/\" SISUserName=\"o'brien\" SchoolNumber=\"2\"/></Group>\n"
    "</AVSchoolConfFile>\n";

// The id names the generated test; level is compared only when ok is false.
struct LoadCase {
  const char* id;
  QByteArray content;  // written to AVConfig.xml; "<dir>" makes it a folder, "<none>" leaves it out
  bool ok;
  const char* logStart;  // start of the failure text
  int level;
};
// Lets gtest print a failing case by its id.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.id; }

class LoadCases : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadCases, ReadsOrFailsWithAText) {
  const LoadCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("AVConfig.xml");
  // "<dir>" puts a folder where the file should be, and opening it must fail with the same text as
  // a missing file.
  if (c.content == "<dir>") {
    QDir().mkpath(path);
  } else if (c.content != "<none>") {
    writeFile(path, c.content);
  }
  QDomDocument document;
  const AVConfigReader::Result r = AVConfigReader::Load(path, &document);
  EXPECT_EQ(r.ok, c.ok);
  if (c.ok) {
    EXPECT_EQ(r.logText, "");
  } else {
    EXPECT_TRUE(r.logText.startsWith(QString::fromUtf8(c.logStart))) << r.logText.toStdString();
    EXPECT_EQ(r.logLevel, c.level);
  }
}

QByteArray nested(int depth) {
  // nested(2) gives "<AVSchoolConfFile><a><a></a></a></AVSchoolConfFile>".
  return "<AVSchoolConfFile>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) +
         "</AVSchoolConfFile>";
}

// The nesting cases bracket the depth limit: 200 levels load, while 100000 are refused with a
// level-4 text. In entity_bomb each entity repeats the one before it ten times, so g stands for a
// million copies of a; the load must end in a parse error instead of expanding it.
const LoadCase kLoadCases[] = {
    {"two_schools", kTwoSchools, true, "", 0},
    {"no_schools", "<AVSchoolConfFile/>", true, "", 0},
    {"moderate_nesting", nested(200), true, "", 0},
    {"missing_file", "<none>", false, "Could not open: ", 4},
    {"folder", "<dir>", false, "Could not open: ", 4},
    {"empty_file", "", false, "XML parse error at line ", 8},
    {"truncated", kTwoSchools.left(120), false, "XML parse error at line ", 8},
    {"not_xml", "SISDSN=x\n", false, "XML parse error at line ", 8},
    {"wrong_root", "<Other><AVSchoolConf SchoolNumber=\"1\"/></Other>", false,
     "The file is not a valid AVConfig.xml file.  May be empty.", 8},
    {"deep_nesting", nested(100000), false, "The file nests its elements too deeply", 4},
    {"entity_bomb",
     "<!DOCTYPE AVSchoolConfFile [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
     "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
     "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
     "<AVSchoolConfFile><AVSchoolConf SISDSN=\"&g;\"/></AVSchoolConfFile>",
     false, "XML parse error at line ", 8},
};
// The name generator uses each id, so ids must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, LoadCases, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& p) { return p.param.id; });

TEST(AVConfigReader, RefusesAFileOverTheCapWithoutReadingIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("AVConfig.xml");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Only the size matters: Load must refuse by size alone and report the exact text ending in the
  // path.
  ASSERT_TRUE(f.resize(AVConfigReader::kMaxBytes + 1));  // sparse: no 16 MiB written
  f.close();
  QDomDocument document;
  const AVConfigReader::Result r = AVConfigReader::Load(path, &document);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.logText, "The file is too large to be an AVConfig.xml file: " + path);
}

// start is the folder handed to Locate; path is where the result must point, with both relative to
// the temporary folder.
struct LocateCase {
  const char* id;
  QStringList files;  // relative to the temporary folder
  const char* start;  // the application-data path, relative
  bool ok;
  const char* path;  // expected result, relative
};
void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.id; }

class LocateCases : public ::testing::TestWithParam<LocateCase> {};

TEST_P(LocateCases, SearchesBelowTheAmbervaleFolder) {
  const LocateCase& c = GetParam();
  QTemporaryDir dir;
  for (const QString& file : c.files) writeFile(dir.filePath(file), kTwoSchools);
  // Every layout also gets an empty sibling folder. Its name sorts before Mid, Xyz and Zed, so the
  // sibling cases show that folders without the file are skipped, and the layout without any file
  // ends in this folder.
  QDir().mkpath(dir.filePath("Ambervale/Empty"));
  const AVConfigReader::Result r = AVConfigReader::Locate(dir.filePath(c.start), QString());
  EXPECT_EQ(r.ok, c.ok) << r.logText.toStdString();
  if (c.ok) {
    EXPECT_EQ(r.path, dir.filePath(c.path));
  } else {
    EXPECT_TRUE(r.logText.startsWith("Cannot find AppDataPath: ")) << r.logText.toStdString();
  }
}

// The start folder wins when it holds the file. Otherwise the first sibling by name that holds it
// is used, even when the start folder does not exist. With no file anywhere, a path in the empty
// folder (the only and last folder here) is still returned as ok. A start outside the expected
// parent fails.
const LocateCase kLocateCases[] = {
    {"in_own_folder", {"Ambervale/Ilvane/AVConfig.xml", "Ambervale/Aaa/AVConfig.xml"}, "Ambervale/Ilvane", true,
     "Ambervale/Ilvane/AVConfig.xml"},
    {"first_sibling_by_name", {"Ambervale/Zed/AVConfig.xml", "Ambervale/Mid/AVConfig.xml"}, "Ambervale/Ilvane", true,
     "Ambervale/Mid/AVConfig.xml"},
    {"none_ends_in_last_folder", {}, "Ambervale/Ilvane", true, "Ambervale/Empty/AVConfig.xml"},
    {"no_ambervale_folder", {}, "Other/Ilvane", false, ""},
    {"own_folder_missing", {"Ambervale/Xyz/AVConfig.xml"}, "Ambervale/Ilvane", true, "Ambervale/Xyz/AVConfig.xml"},
};
INSTANTIATE_TEST_SUITE_P(Table, LocateCases, ::testing::ValuesIn(kLocateCases),
                         [](const ::testing::TestParamInfo<LocateCase>& p) { return p.param.id; });

TEST(DefaultsCommand, WritesSixSettingLinesPerSchool) {
  QTemporaryDir dir;
  writeFile(dir.filePath("AVConfig.xml"), kTwoSchools);
  BridgeBase bridge;
  // commandDefaults reads the file named by the bridge's "path" value.
  bridge.values.insert("path", dir.filePath("AVConfig.xml"));
  ilvane::test::SignalRecorder recorder(&bridge);
  EXPECT_EQ(bridge.commandDefaults(), 0);
  // start_progress carries the school count, and each school gets six setting lines between
  // start_setting and end_setting; the second school's missing attributes show up as empty last
  // fields.
  EXPECT_EQ(recorder.lines(),
            (QStringList{"start_progress\t2", "start_setting", "setting\tdefault\tpath\t/imp/1/",
                         "setting\tconnection\tdsn\tIlvaneSQL", "setting\tconnection\tmasterfolder\t",
                         "setting\tconnection\tuser\tadmin", "setting\tconnection\tpwdencode\t536563726574",
                         "setting\tschool\tschool\t1", "end_setting", "start_setting", "setting\tdefault\tpath\t",
                         "setting\tconnection\tdsn\t", "setting\tconnection\tmasterfolder\t/data/ilvane/",
                         "setting\tconnection\tuser\to'brien", "setting\tconnection\tpwdencode\t",
                         "setting\tschool\tschool\t2", "end_setting", "end_progress"}));
}

TEST(DefaultsCommand, EveryFailureEndsWithTheEmptyPair) {
  QTemporaryDir dir;
  writeFile(dir.filePath("wrong.xml"), "<Other/>");
  // A wrong root, a missing file and a folder must each give result 1 and only an empty progress
  // pair with count 0.
  for (const QString& path : {dir.filePath("wrong.xml"), dir.filePath("missing.xml"), dir.path()}) {
    BridgeBase bridge;
    bridge.values.insert("path", path);
    ilvane::test::SignalRecorder recorder(&bridge);
    EXPECT_EQ(bridge.commandDefaults(), 1) << path.toStdString();
    EXPECT_EQ(recorder.lines(), (QStringList{"start_progress\t0", "end_progress"})) << path.toStdString();
  }
}

}  // namespace
