/*
 * Checks how PDEWriter starts an attendance table: the kind picks a title and a .pef file name,
 * Attendance/Attendance.db is created, and in cache mode the update date read from
 * SchoolConfig.xml is moved back by the stored overlap in days. A second test shows that rows
 * written by one writer are found by the next writer that opens the same database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/pde_writer.h"
#include "export/school_config.h"
#include "export_test_support.h"

using export_test::ImportFolder;
using export_test::SignalRecorder;

namespace {

struct AttTableCase {
  const char* name;
  const char* kind;
  bool cacheMode;
  const char* storedOverlap;  // nullptr: no OverlapInDays element
  const char* expectedTitle;
  const char* expectedFile;
  const char* expectedUpdateDate;
  const char* savedOverlap;
};
void PrintTo(const AttTableCase& c, std::ostream* os) { *os << c.name; }

// The stored update date is always 20 March 2024.
const std::vector<AttTableCase> kAttTableCases = {
    {"daily_cache_mode_default_overlap", "DAILY_ATT", true, nullptr, "Student Daily Attendance",
     "StudentDailyAtt.pef", "2024-03-06", "14"},
    {"period_cache_mode_stored_overlap", "PERIOD_ATT", true, "3", "Student Period Attendance", "StudentPeriodAtt.pef",
     "2024-03-17", "3"},
    {"overlap_not_a_number_moves_nothing", "DAILY_ATT", true, "abc", "Student Daily Attendance",
     "StudentDailyAtt.pef", "2024-03-20", "abc"},
    {"time_stamp_mode_keeps_the_date", "DAILY_ATT", false, "3", "Student Daily Attendance", "StudentDailyAtt.pef",
     "2024-03-20", ""},
    {"unknown_kind", "OTHER_ATT", false, nullptr, "", "", "2024-03-20", ""},
};

class AttTableTest : public ::testing::TestWithParam<AttTableCase> {};

TEST_P(AttTableTest, StartsTheTableFromTheStoredDate) {
  const AttTableCase& c = GetParam();
  ImportFolder folder;
  std::string stored = "<SchoolConfig>\r\n<UpdateDate UpdateDateValue=\"20-Mar-2024\"/>\r\n";
  // Without the element the default overlap applies, so 20 March minus 14 days gives 6 March. A
  // stored 3 gives 17 March, and "abc" moves nothing but is saved as it stands.
  if (c.storedOverlap) stored += std::string("<OverlapInDays OverlapValue=\"") + c.storedOverlap + "\"/>\r\n";
  folder.Write("SchoolConfig.xml", stored + "</SchoolConfig>\r\n");
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);

  writer.StartAttTable(c.kind, c.cacheMode);
  EXPECT_EQ(writer.UpdateDate().Format("YYYY-MM-DD"), c.expectedUpdateDate);
  EXPECT_EQ(writer.TableName(), c.expectedTitle);
  EXPECT_EQ(writer.TableFileName(), c.expectedFile);
  // Even an unknown kind reports "inc Reading ..." with an empty title and still creates the
  // database.
  EXPECT_EQ(recorder.progress.back(), std::string("inc Reading ") + c.expectedTitle + "...");
  EXPECT_TRUE(folder.Exists("Attendance/Attendance.db"));
  // Outside cache mode the date stays and no overlap is saved.
  EXPECT_EQ(writer.ConfigValues().overlapInDays, c.savedOverlap);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttTableTest, ::testing::ValuesIn(kAttTableCases),
                         export_test::CaseName<AttTableCase>);

TEST(AttendanceCacheOfTheWriter, CodesReadAreKeptAcrossWriters) {
  ImportFolder folder;
  {
    PDEWriter writer;
    writer.SetImportFolder(folder.spec);
    writer.StartAttTable("DAILY_ATT", true);
    // The name with a quote is written and counts one row.
    EXPECT_EQ(writer.UpdateRow("DAILY_ATT", "O'Neil", XDate(2024, 3, 5), "DAY", "AttTimeFrameRef", "", "A", "", "",
                               "", "", "", ""),
              1);
  }
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  // The fresh writer opens the database that the first writer left.
  ASSERT_TRUE(writer.SetAttendanceDatabase(folder.spec));
  EXPECT_TRUE(writer.TableExists(writer.Attendance().Db(), "DAILY_ATT"));
  // The same code read again only touches the existing row.
  EXPECT_EQ(writer.UpdateRow("DAILY_ATT", "ONeil", XDate(2024, 3, 5), "DAY", "AttTimeFrameRef", "", "A", "", "", "",
                             "", "", ""),
            1);
  writer.DeleteDatabase();
  // DeleteDatabase removes the file itself.
  EXPECT_FALSE(folder.Exists("Attendance/Attendance.db"));
}

}  // namespace
