// The windows of dates attendance is read in, as the run walks from its update date to today.
#include "engine/attendance_window.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <string>

#include "foundation/x_clock.h"

namespace {

struct WindowCase {
  const char* name;
  const char* today;
  const char* cursor;  // empty: null (a first run)
  const char* schoolStart;
  const char* schoolEnd;
  bool timeStampMode;
  const char* windows;  // "start-end" in mm/dd/yyyy, comma separated; an open start is empty
};
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

XDate Date(const char* text) {
  XDate date;
  if (*text) date.ParseIso(text);
  return date;
}

const WindowCase kCases[] = {
    // Update date 1 October, today 20 October: four windows, the last one ending tomorrow.
    {"TimeStampFromTheUpdateDate", "2026-10-20", "2026-10-01", "2026-09-01", "2027-06-10", true,
     "10/01/2026-10/07/2026, 10/07/2026-10/13/2026, 10/13/2026-10/19/2026, 10/19/2026-10/21/2026"},
    // The same run through the cache: 14 days of overlap before 1 October.
    {"CacheFromTheOverlap", "2026-10-20", "2026-09-17", "2026-09-01", "2027-06-10", false,
     "09/17/2026-09/23/2026, 09/23/2026-09/29/2026, 09/29/2026-10/05/2026, 10/05/2026-10/11/2026, "
     "10/11/2026-10/17/2026, 10/17/2026-10/20/2026"},
    {"FirstRunStartsAtTheFirstSchoolDay", "2026-10-20", "", "2026-10-10", "2027-06-10", false,
     "10/10/2026-10/16/2026, 10/16/2026-10/20/2026"},
    {"UpdateDateBeforeTheSchoolYear", "2026-10-20", "2026-06-30", "2026-10-10", "2027-06-10", true,
     "10/10/2026-10/16/2026, 10/16/2026-10/21/2026"},
    {"SixDaysAreOneWindow", "2026-10-20", "2026-10-14", "2026-09-01", "2027-06-10", false,
     "10/14/2026-10/20/2026"},
    {"SevenDaysAreTwo", "2026-10-20", "2026-10-13", "2026-09-01", "2027-06-10", false,
     "10/13/2026-10/19/2026, 10/19/2026-10/20/2026"},
    {"UpdateDateToday", "2026-10-20", "2026-10-20", "2026-09-01", "2027-06-10", false,
     "10/20/2026-10/20/2026"},
    {"UpdateDateInTheFuture", "2026-10-20", "2026-10-25", "2026-09-01", "2027-06-10", true,
     "10/20/2026-10/21/2026"},
    // After the last school day, through the cache nothing later is read; by time stamp the
    // corrections stamped after it are, up to today. Before the first day, only that day.
    {"SummerStopsAtTheLastSchoolDay", "2027-07-20", "2027-06-01", "2026-09-01", "2027-06-10", false,
     "06/01/2027-06/07/2027, 06/07/2027-06/10/2027"},
    {"LateCorrectionsByTimeStamp", "2027-07-20", "2027-06-01", "2026-09-01", "2027-06-10", true,
     "06/01/2027-06/07/2027, 06/07/2027-06/13/2027, 06/13/2027-06/19/2027, 06/19/2027-06/25/2027, "
     "06/25/2027-07/01/2027, 07/01/2027-07/07/2027, 07/07/2027-07/13/2027, 07/13/2027-07/19/2027, "
     "07/19/2027-07/21/2027"},
    {"BeforeTheFirstSchoolDay", "2026-08-01", "", "2026-09-01", "2027-06-10", false, "09/01/2026-09/01/2026"},
    // A calendar without days: one window far in the future, which finds nothing.
    {"CalendarWithoutDays", "2026-10-20", "", "3000-12-31", "1600-01-02", false, "12/31/3000-12/31/3000"},
    // No calendar at all: the dates count as day 0, and the one window lies in 1600. A year
    // that starts on day 0 is read up to today in one window open to the past.
    {"NoCalendarReadsNothing", "2026-10-20", "", "", "", false, "-01/01/1600"},
    {"NoCalendarByTimeStamp", "2026-10-20", "2026-10-01", "", "", true, "01/01/1600-01/02/1600"},
    {"YearFromDayZero", "2026-10-20", "1600-01-01", "1600-01-01", "2027-06-10", false, "-10/20/2026"},
};

class AttendanceWindowTest : public ::testing::TestWithParam<WindowCase> {
 protected:
  void TearDown() override { XClock::SetFixed(std::nullopt); }
};

TEST_P(AttendanceWindowTest, WalksFromTheUpdateDateToToday) {
  const WindowCase& c = GetParam();
  XClock::SetFixed(QDateTime(Date(c.today).ToQDate(), QTime(10, 0)));
  XDate cursor = Date(c.cursor);
  std::string windows;
  for (int guard = 0; guard < 100; ++guard) {
    XDate start;
    XDate end;
    const bool last =
        NextAttendanceWindow(cursor, start, end, Date(c.schoolStart), Date(c.schoolEnd), c.timeStampMode);
    if (!windows.empty()) windows += ", ";
    windows += (start.Format("mm/dd/yyyy") + "-" + end.Format("mm/dd/yyyy")).ToStd();
    EXPECT_EQ(cursor, end) << "the cursor moves to the end of the window";
    if (last) break;
  }
  EXPECT_EQ(windows, c.windows);
}

// The days a whole reading covers: the first window's start to the last one's end, the
// cursor itself left where it was.
TEST_P(AttendanceWindowTest, RangeSpansEveryWindow) {
  const WindowCase& c = GetParam();
  XClock::SetFixed(QDateTime(Date(c.today).ToQDate(), QTime(10, 0)));
  const XDate cursor = Date(c.cursor);
  XDate from;
  XDate to;
  AttendanceReadRange(cursor, from, to, Date(c.schoolStart), Date(c.schoolEnd), c.timeStampMode);
  const std::string windows = c.windows;
  const std::string first = windows.substr(0, windows.find('-'));
  const std::string last = windows.substr(windows.rfind('-') + 1);
  EXPECT_EQ(from.Format("mm/dd/yyyy").ToStd(), first);
  EXPECT_EQ(to.Format("mm/dd/yyyy").ToStd(), last);
  EXPECT_EQ(cursor, Date(c.cursor));
}

INSTANTIATE_TEST_SUITE_P(Cases, AttendanceWindowTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
