/*
 * Tests SchoolConfig, which saves the run configuration to SchoolConfig.xml, reads single values
 * back from it, and decides whether the current settings differ from the stored ones. Save writes
 * fourteen elements in byte order of their names, with dates one day before the last export. The
 * readers fall back to empty values on a missing, malformed or mismatched file and never create
 * one. Changed compares nine settings and logs each difference at level 7 through a LogSink, which
 * RecordingSink captures as "level message" strings.
 */
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "export/pde_writer.h"
#include "export/school_config.h"
#include "export_test_support.h"

using export_test::ImportFolder;

namespace {

// Keeps each entry as "level message"; the method argument is dropped.
struct RecordingSink : LogSink {
  std::vector<std::string> entries;  // "level message"
  void Log(int level, const XString& message, const XString&) override {
    entries.push_back(std::to_string(level) + " " + message.ToStd());
  }
};

XDate Date(int y, int m, int d) { return XDate(y, m, d); }
XDateTime DateTime(int y, int m, int d, int h, int n, int s) { return XDateTime(XDate(y, m, d), XTime(h, n, s)); }

// Current values for a run whose last export was 2024-03-05 at 9:05:07.
BridgeConfigValues BaseValues() {
  BridgeConfigValues values;
  values.schoolNumber = "12";
  values.schoolYear = "23";
  values.masterFolder = "/data/master/";
  values.securityFile = "/data/system.mdw";
  values.dsn = "SchoolDB";
  values.bridgeVersion = "7.5.0.0";
  values.globalFolder = "/data/global/";
  values.overlapInDays = "14";
  values.updateDate = Date(2024, 3, 5);
  values.updateDateTime = DateTime(2024, 3, 5, 9, 5, 7);
  return values;
}

// The exact saved file, with every setting on its own CRLF line, sorted by element name in byte
// order. LastDSN therefore comes before LastDistrict, because "S" sorts before "i". Only the two
// date values vary between tests.
std::string ConfigFile(const std::string& updateDate, const std::string& updateDateTime) {
  return "<SchoolConfig>\r\n"
         "<GlobalFolder GlobalFolderValue=\"/data/global/\"/>\r\n"
         "<LastBridgeLogLevel LastBridgeLogLevelValue=\"7\"/>\r\n"
         "<LastBridgeVersion LastBridgeVersionValue=\"7.5.0.0\"/>\r\n"
         "<LastDSN LastDSNValue=\"SchoolDB\"/>\r\n"
         "<LastDistrict LastDistrictValue=\"\"/>\r\n"
         "<LastMasterFile LastMasterFileValue=\"\"/>\r\n"
         "<LastMasterFolder LastMasterFolderValue=\"/data/master/\"/>\r\n"
         "<LastSchoolNumber LastSchoolNumberValue=\"12\"/>\r\n"
         "<LastSchoolYear LastSchoolYearValue=\"23\"/>\r\n"
         "<LastSecurityFile LastSecurityFileValue=\"/data/system.mdw\"/>\r\n"
         "<OverlapInDays OverlapValue=\"14\"/>\r\n"
         "<SIS SISValue=\"\"/>\r\n"
         "<UpdateDate UpdateDateValue=\"" +
         updateDate + "\"/>\r\n<UpdateDateTime UpdateDateTimeValue=\"" + updateDateTime + "\"/>\r\n</SchoolConfig>\r\n";
}

TEST(SchoolConfigFile, SavedFileIsExact) {
  ImportFolder folder;
  SchoolConfig config;
  config.Save(folder.spec, BaseValues());
  // The saved dates lie one day back: 2024-03-05 9:05:07 is written as "04-Mar-2024 9:05:07", with
  // no leading zero on the hour.
  EXPECT_EQ(folder.Read("SchoolConfig.xml"), ConfigFile("04-Mar-2024", "04-Mar-2024 9:05:07"));
  // Save without an earlier Read leaves Items empty.
  EXPECT_TRUE(config.Items().empty());
}

struct SaveDateCase {
  const char* name;
  XDate updateDate;
  XDateTime updateDateTime;
  std::string expectedDate;
  std::string expectedDateTime;
};
void PrintTo(const SaveDateCase& c, std::ostream* os) { *os << c.name; }

// A null date or day zero takes its date from the date-time. A date-time at midnight on 2024-03-01
// still steps back a day, to the leap day. Without a date-time the date is still written, and the
// date-time value stays empty.
const std::vector<SaveDateCase> kSaveDateCases = {
    {"both_set", Date(2024, 3, 5), DateTime(2024, 3, 5, 9, 5, 7), "04-Mar-2024", "04-Mar-2024 9:05:07"},
    {"null_date_takes_date_time", XDate(), DateTime(2024, 3, 5, 9, 5, 7), "04-Mar-2024", "04-Mar-2024 9:05:07"},
    {"day_zero_takes_date_time", XDate(0), DateTime(2024, 3, 5, 9, 5, 7), "04-Mar-2024", "04-Mar-2024 9:05:07"},
    {"midnight_goes_back_a_day", Date(2024, 3, 1), DateTime(2024, 3, 1, 0, 0, 0), "29-Feb-2024", "29-Feb-2024 0:00:00"},
    {"nothing_known", XDate(), XDateTime(), "", ""},
    {"date_without_date_time", Date(2024, 3, 5), XDateTime(), "04-Mar-2024", ""},
};

class SaveDateTest : public ::testing::TestWithParam<SaveDateCase> {};

TEST_P(SaveDateTest, DatesLieOneDayBeforeTheLastExport) {
  const SaveDateCase& c = GetParam();
  ImportFolder folder;
  BridgeConfigValues values = BaseValues();
  values.updateDate = c.updateDate;
  values.updateDateTime = c.updateDateTime;
  SchoolConfig().Save(folder.spec, values);
  EXPECT_EQ(folder.Read("SchoolConfig.xml"), ConfigFile(c.expectedDate, c.expectedDateTime));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveDateTest, ::testing::ValuesIn(kSaveDateCases),
                         export_test::CaseName<SaveDateCase>);

// Expected readings: dates formatted back, overlap and global folder as text, with "" for a
// default.
struct ReaderCase {
  const char* name;
  std::string content;  // "<none>": no file at all
  std::string updateDate;
  std::string updateDateTime;
  std::string overlap;
  std::string globalFolder;
};
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// The reader does not undo the one-day shift, so "04-Mar-2024" reads as 2024-03-04. Root and
// element names must match in case, and the last duplicate wins. A global folder gets a trailing
// "/", and a relative one is dropped. The garbage string is built with a length because of its
// leading NUL byte.
const std::vector<ReaderCase> kReaderCases = {
    {"complete_file", ConfigFile("04-Mar-2024", "04-Mar-2024 9:05:07"), "2024-03-04", "2024-03-04 9:05:07", "14",
     "/data/global/"},
    {"no_file", "<none>", "", "", "", ""},
    {"empty_file", "", "", "", "", ""},
    {"wrong_root", "<Other>\r\n<UpdateDate UpdateDateValue=\"04-Mar-2024\"/>\r\n</Other>\r\n", "", "", "", ""},
    {"root_differs_in_case", "<schoolconfig>\r\n<OverlapInDays OverlapValue=\"3\"/>\r\n</schoolconfig>\r\n", "", "",
     "", ""},
    {"binary_garbage", std::string("\x00\xff\x01<\x02>\"\x7f", 8), "", "", "", ""},
    {"date_not_a_date",
     "<SchoolConfig>\r\n<UpdateDate UpdateDateValue=\"yesterday\"/>\r\n"
     "<UpdateDateTime UpdateDateTimeValue=\"soon\"/>\r\n</SchoolConfig>\r\n",
     "", "", "", ""},
    {"duplicate_elements_last_wins",
     "<SchoolConfig>\r\n<OverlapInDays OverlapValue=\"3\"/>\r\n<OverlapInDays OverlapValue=\"5\"/>\r\n</SchoolConfig>\r\n",
     "", "", "5", ""},
    {"unknown_elements_and_attributes_ignored",
     "<SchoolConfig>\r\n<Extra ExtraValue=\"1\"/>\r\n<OverlapInDays WrongValue=\"9\"/>\r\n"
     "<GlobalFolder GlobalFolderValue=\"/g\"/>\r\n</SchoolConfig>\r\n",
     "", "", "", "/g/"},
    {"element_name_differs_in_case", "<SchoolConfig>\r\n<overlapindays OverlapValue=\"9\"/>\r\n</SchoolConfig>\r\n", "",
     "", "", ""},
    {"truncated_file", "<SchoolConfig>\r\n<UpdateDate UpdateDateValue=\"04-Mar-20", "", "", "", ""},
    {"relative_global_folder", "<SchoolConfig>\r\n<GlobalFolder GlobalFolderValue=\"./here\"/>\r\n</SchoolConfig>\r\n",
     "", "", "", ""},
};

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, ReadsValuesOrDefaults) {
  const ReaderCase& c = GetParam();
  ImportFolder folder;
  if (c.content != "<none>") folder.Write("SchoolConfig.xml", c.content);
  EXPECT_EQ(SchoolConfig::ReadUpdateDate(folder.spec).Format("YYYY-MM-DD").ToStd(), c.updateDate);
  EXPECT_EQ(SchoolConfig::ReadUpdateDateTime(folder.spec).Format("YYYY-MM-DD HH:NN:SS").ToStd(), c.updateDateTime);
  EXPECT_EQ(SchoolConfig::ReadOverlapInDays(folder.spec).ToStd(), c.overlap);
  EXPECT_EQ(SchoolConfig::ReadGlobalFolder(folder.spec).Path().ToStd(), c.globalFolder);
  // Reading must never leave a file behind: a failed first run would otherwise
  // keep an empty run configuration.
  EXPECT_EQ(QFileInfo::exists(folder.dir.path() + "/SchoolConfig.xml"), c.content != "<none>");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, ::testing::ValuesIn(kReaderCases), export_test::CaseName<ReaderCase>);

struct ChangeCase {
  const char* name;
  std::function<void(std::string&)> editStored;
  std::function<void(BridgeConfigValues&)> editCurrent;
  bool changed;
  std::vector<std::string> logged;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Replaces only the first occurrence. from must be present, since a failed find gives npos and
// replace then throws std::out_of_range.
void ReplaceText(std::string& text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
}

// The DSN is compared without case, and the global folder, dates and overlap are not compared at
// all. A missing file, a missing setting or an unreadable file counts as changed without any log
// line.
const std::vector<ChangeCase> kChangeCases = {
    {"same_values", [](std::string&) {}, [](BridgeConfigValues&) {}, false, {}},
    {"first_run_no_file", [](std::string& f) { f = "<none>"; }, [](BridgeConfigValues&) {}, true, {}},
    {"thirteen_settings", [](std::string& f) { ReplaceText(f, "<OverlapInDays OverlapValue=\"14\"/>\r\n", ""); },
     [](BridgeConfigValues&) {}, true, {}},
    {"unreadable_file", [](std::string& f) { f = "\x01\x02 not xml"; }, [](BridgeConfigValues&) {}, true, {}},
    {"dsn_differs_in_case_only", [](std::string&) {}, [](BridgeConfigValues& v) { v.dsn = "schooldb"; }, false, {}},
    {"dsn_changed", [](std::string&) {}, [](BridgeConfigValues& v) { v.dsn = "OtherDB"; }, true,
     {"7 DSN Changed. Old=SchoolDB new=OtherDB"}},
    {"global_folder_alone_is_no_change", [](std::string&) {},
     [](BridgeConfigValues& v) { v.globalFolder = "/elsewhere/"; }, false, {}},
    {"dates_and_overlap_are_no_change", [](std::string&) {},
     [](BridgeConfigValues& v) {
       v.overlapInDays = "3";
       v.updateDate = XDate();
     },
     false, {}},
    {"school_and_year_in_stored_order", [](std::string&) {},
     [](BridgeConfigValues& v) {
       // Year is edited before school, yet the log follows the stored element order,
       // LastSchoolNumber before LastSchoolYear.
       v.schoolYear = "24";
       v.schoolNumber = "7";
     },
     true, {"7 School Changed. Old=12 new=7", "7 Year Changed. Old=23 new=24"}},
    {"every_compared_setting",
     [](std::string&) {},
     [](BridgeConfigValues& v) {
       // Six settings changed at once give six lines, again in stored element order.
       v.district = "D";
       v.sis = "S";
       v.masterFile = "/m.mdb";
       v.masterFolder = "/other/";
       v.securityFile = "";
       v.bridgeVersion = "7.6.0.0";
     },
     true,
     {"7 Version Changed. Old=7.5.0.0 new=7.6.0.0", "7 District Changed. Old= new=D",
      "7 MasterFile Changed. Old= new=/m.mdb", "7 MasterFolder Changed. Old=/data/master/ new=/other/",
      "7 Security File Changed. Old=/data/system.mdw new=", "7 SIS Changed. Old= new=S"}},
};

class ChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeTest, ComparesTheNineSettings) {
  const ChangeCase& c = GetParam();
  ImportFolder folder;
  std::string stored = ConfigFile("04-Mar-2024", "04-Mar-2024 9:05:07");
  c.editStored(stored);
  if (stored != "<none>") folder.Write("SchoolConfig.xml", stored);
  BridgeConfigValues current = BaseValues();
  c.editCurrent(current);
  RecordingSink sink;
  EXPECT_EQ(SchoolConfig().Changed(folder.spec, current, sink), c.changed);
  EXPECT_EQ(sink.entries, c.logged);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeTest, ::testing::ValuesIn(kChangeCases), export_test::CaseName<ChangeCase>);

TEST(SchoolConfigFile, SaveAfterReadWritesTheFourteenSettingsInOrder) {
  ImportFolder folder;
  folder.Write("SchoolConfig.xml",
               "<SchoolConfig>\r\n<Zebra ZebraValue=\"1\"/>\r\n<UpdateDate UpdateDateValue=\"01-Jan-2020\"/>\r\n"
               "<SIS SISValue=\"x\"/>\r\n<Aardvark AardvarkValue=\"2\"/>\r\n</SchoolConfig>\r\n");
  SchoolConfig config;
  config.Read(folder.spec);
  // Of the four elements read, only two are kept as items.
  EXPECT_EQ(config.Items().size(), 2u);
  config.Save(folder.spec, BaseValues());
  // Save ignores what was read: Zebra, Aardvark and the old values are gone, replaced by exactly
  // the fourteen settings.
  EXPECT_EQ(folder.Read("SchoolConfig.xml"), ConfigFile("04-Mar-2024", "04-Mar-2024 9:05:07"));
}

TEST(SchoolConfigFile, WriterRecordsItsOwnVersionCreatorAndGlobalFolder) {
  ImportFolder folder;
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.AppInfo().appVersion_ = "7.5.0.0";
  BridgeConfigValues& values = writer.ConfigValues();
  values = BaseValues();
  values.globalFolder = "ignored";  // the writer records the folder it read itself
  writer.SetUpdateDate(Date(2024, 3, 5));
  writer.SetUpdateDateTime(DateTime(2024, 3, 5, 9, 5, 7));
  writer.SetOverlapInDays("14");
  // Unparseable dates do not matter here, since dates are not part of the comparison.
  folder.Write("SchoolConfig.xml", ConfigFile("x", "y"));
  writer.StartPDEWriter();  // unchanged configuration: reads the global folder, deletes nothing
  writer.SaveBridgeConfig();
  // The saved file carries the writer's own update dates and the global folder read from the
  // stored file, not "ignored".
  EXPECT_EQ(folder.Read("SchoolConfig.xml"), ConfigFile("04-Mar-2024", "04-Mar-2024 9:05:07"));
}

}  // namespace
