#include "engine/attendance_fill.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "sqlitewrapper/attendance_cache.h"
#include "sqlitewrapper/query.h"

namespace {

using Lines = std::vector<std::string>;

class RecordingLog : public LogSink {
 public:
  void Log(int level, const XString& message, const XString&) override {
    entries.push_back(std::to_string(level) + "|" + message.ToStd());
  }
  Lines entries;
};

XDate Date(const char* iso) {
  XDate date;
  date.ParseIso(iso);
  return date;
}

AttendanceFill::Day MakeDay(const char* student, const char* date,
                            std::initializer_list<std::pair<int, const char*>> codes) {
  AttendanceFill::Day day;
  day.student = student;
  day.date = Date(date);
  for (const auto& [frame, code] : codes) day.codes[static_cast<size_t>(frame)] = code;
  return day;
}

class AttendanceFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = XFileSpec(XString::FromQString(dir_.path() + "/"));
    cache_.SetImportFolder(folder_);
    ASSERT_TRUE(cache_.SetAttendanceDatabase(folder_));
  }
  void CreateTables() {
    cache_.CreateTable("PERIOD_ATT");
    cache_.CreateTable("DAILY_ATT");
  }
  // Every row of a table as "stdkey|attdate|frame|oldcode|newcode", in key order.
  Lines Rows(const char* table) {
    const char* frame = XString(table) == "DAILY_ATT" ? "timeframe" : "perkey";
    sqlite::Query query(cache_.Db());
    query.PrepareFormatted("SELECT stdkey, attdate, %s, oldcode, newcode FROM %s ORDER BY 1, 2, 3", frame,
                           table);
    Lines rows;
    while (query.Step()) {
      std::string row;
      for (int i = 0; i < 5; ++i) {
        const std::optional<XString> value = query.StringColumnAt(i);
        row += (i ? "|" : "") + (value ? value->ToStd() : std::string("<null>"));
      }
      rows.push_back(row);
    }
    return rows;
  }

  QTemporaryDir dir_;
  XFileSpec folder_;
  RecordingLog log_;
  AttendanceCache cache_{log_};
};

// The rules of recording, applied in the order the days were read: a day read again (the
// day two windows share) clears the codes it no longer has and changes the others; an
// empty code of a day the cache does not hold writes nothing.
TEST_F(AttendanceFillTest, RecordsTheDaysInTheOrderRead) {
  CreateTables();
  cache_.Db().Execute(
      "INSERT INTO PERIOD_ATT (stdkey, attdate, perkey, header, oldcode, newcode) VALUES "
      "('300', '2026-08-31', '2', 'AttPerRef', 'U', 'U')");
  {
    AttendanceFill fill(cache_, "PERIOD_ATT", "AttPerRef", 10);
    EXPECT_TRUE(fill.Add(MakeDay("100", "2026-09-01", {{0, "A"}, {3, "T"}})));
    EXPECT_TRUE(fill.Add(MakeDay("200", "2026-09-02", {})));
    fill.Flush();
    EXPECT_TRUE(fill.Add(MakeDay("100", "2026-09-01", {{3, "X"}})));
    EXPECT_TRUE(fill.Add(MakeDay("200", "2026-09-02", {{9, "E"}})));
    EXPECT_TRUE(fill.Add(MakeDay("300", "2026-08-31", {})));
    EXPECT_TRUE(fill.Add(MakeDay("O'Neil", "2026-09-03", {{1, "A'"}})));
    EXPECT_TRUE(fill.Finish());
  }
  EXPECT_EQ(Rows("PERIOD_ATT"),
            (Lines{"100|2026-09-01|0|<null>|", "100|2026-09-01|3|<null>|X", "200|2026-09-02|9|<null>|E",
                   "300|2026-08-31|2|U|", "ONeil|2026-09-03|1|<null>|A"}));
  {
    AttendanceFill fill(cache_, "DAILY_ATT", "AttTimeFrameRef", 1);
    EXPECT_TRUE(fill.Add(MakeDay("100", "2026-09-01", {{0, "A"}, {1, "ignored"}})));
    EXPECT_TRUE(fill.Add(MakeDay("100", "2026-09-02", {})));
    EXPECT_TRUE(fill.Add(MakeDay("100", "2026-09-01", {{0, "T"}})));
    EXPECT_TRUE(fill.Finish());
  }
  EXPECT_EQ(Rows("DAILY_ATT"), (Lines{"100|2026-09-01|DAY|<null>|T"}));
  EXPECT_TRUE(log_.entries.empty());
}

// Far more days than travel at once, handed over with and without flushes: every one is
// recorded, in order (each day's second reading wins).
TEST_F(AttendanceFillTest, RecordsEveryDayOfALargeReading) {
  CreateTables();
  constexpr int kStudents = 3000;
  // In one transaction, as the reading runs it: a commit per row would sync the file each time.
  cache_.Db().Execute("begin transaction");
  {
    AttendanceFill fill(cache_, "PERIOD_ATT", "AttPerRef", 10);
    for (int pass = 0; pass < 2; ++pass) {
      for (int student = 0; student < kStudents; ++student) {
        for (int day = 1; day <= 5; ++day) {
          AttendanceFill::Day read;
          read.student = XString::Printf("%d", student);
          read.date = Date(XString::Printf("2026-09-%02d", day).CStr());
          read.codes[static_cast<size_t>(student % 10)] = pass == 0 ? "A" : "T";
          ASSERT_TRUE(fill.Add(std::move(read)));
        }
        if (student % 700 == 0) fill.Flush();
      }
    }
    ASSERT_TRUE(fill.Finish());
  }
  cache_.Db().Execute("commit transaction");
  sqlite::Query count(cache_.Db());
  count.Prepare("SELECT COUNT(*), SUM(newcode = 'T') FROM PERIOD_ATT");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.StringColumnAt(0).value_or(XString()).ToStd(), std::to_string(kStudents * 5));
  EXPECT_EQ(count.StringColumnAt(1).value_or(XString()).ToStd(), std::to_string(kStudents * 5));
}

// A day the cache cannot take stops the fill there: nothing after it is recorded, the
// reader is told, and the cache's own account of the failure reaches the log at Finish, in
// the reading thread, not before.
TEST_F(AttendanceFillTest, AFailureStopsTheFillAndItsLogComesAtFinish) {
  // No tables: the first statement fails.
  AttendanceFill fill(cache_, "PERIOD_ATT", "AttPerRef", 10);
  bool refused = false;
  for (int i = 0; i < 100000 && !refused; ++i) {
    refused = !fill.Add(MakeDay("100", "2026-09-01", {{0, "A"}}));
    if (i % 256 == 255) fill.Flush();
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_FALSE(fill.Finish());
  ASSERT_EQ(log_.entries.size(), 2u);
  EXPECT_EQ(log_.entries[0],
            "8|Attendance: Update Row: UPDATE PERIOD_ATT SET newcode='A', excused='', absent='', tardy='', "
            "truant='', discipline='' WHERE stdkey='100' AND attdate='2026-09-01' AND perkey='0' AND "
            "header='AttPerRef'");
  EXPECT_EQ(log_.entries[1].rfind("8|Attendance: Update Row: Sql Error: no such table: PERIOD_ATT", 0), 0u)
      << log_.entries[1];
}

// A fill left early, as when the SIS reading fails, stops its thread and gives the cache
// its log back.
TEST_F(AttendanceFillTest, AFillLeftEarlyGivesTheLogBack) {
  CreateTables();
  {
    AttendanceFill fill(cache_, "PERIOD_ATT", "AttPerRef", 10);
    for (int i = 0; i < 2000; ++i) fill.Add(MakeDay("100", "2026-09-01", {{i % 10, "A"}}));
  }
  EXPECT_EQ(cache_.InsertRow("NO_SUCH_ATT", "1", Date("2026-09-01"), "0", "AttPerRef", "", "A", "", "", "",
                             "", "", ""),
            -1);
  EXPECT_EQ(log_.entries, (Lines{"8|Attendance: Insert Row: no attendance table for NO_SUCH_ATT"}));
}

}  // namespace
