/*
 * Tests XDateTime, a date paired with a time of day, either of which may be null. It covers one
 * pattern that formats both parts, arithmetic in mixed units, ordering, timestamp and pattern
 * parsing, and the clock and automation conversions. FrozenClock fixes what Now returns.
 */
#include "foundation/x_date_time.h"

#include <gtest/gtest.h>

#include "frozen_clock.h"

namespace {

using XDateTimeTest = FrozenClock;

// Hours print without a leading zero under this pattern, as the expected strings show.
const char* kFull = "YYYY-MM-DD HH:NN:SS.LLL";

struct FormatCase {
  const char* id;
  XDateTime value;
  const char* pattern;
  const char* expected;
};

// Hours are zero-padded in the packed stamp but not where separators follow. The AA form shows
// midnight as 12 AM and 14:00 as 2 PM. A null time still prints a date-only pattern, but any time
// letters make the whole result empty, as a null date always does.
TEST_F(XDateTimeTest, FormatTable) {
  const XDate day(2024, 3, 5);
  const FormatCase cases[] = {
      {"packed.stamp", XDateTime(day, XTime(9, 5, 7, 4)), "YYYYMMDDHHNNSS", "20240305090507"},
      {"stamp.with.ms", XDateTime(day, XTime(9, 5, 7, 4)), "YYYYMMDD HH:NN:SS:LLL", "20240305 9:05:07:004"},
      {"us.12h", XDateTime(day, XTime(0, 30, 0)), "mm/dd/yyyy HH:NN:SS AA", "03/05/2024 12:30:00 AM"},
      {"month.name.letters.pass", XDateTime(day, XTime(14, 0, 0)), "MMMM HH AA", "March 2 PM"},
      {"null.time.keeps.date", XDateTime(day), "MM/DD/YYYY", "03/05/2024"},
      {"null.time.with.time.pattern", XDateTime(day), "dd-mmm-yyyy hh:nn:ss", ""},
      {"null.time.with.am.pm", XDateTime(day), "mm/dd/yyyy HH:NN:SS AA", ""},
      {"null.date", XDateTime(XDate(), XTime(9, 0, 0)), "YYYY-MM-DD HH:NN", ""},
      {"null", XDateTime(), kFull, ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.value.Format(c.pattern), c.expected);
  }
}

struct AddCase {
  const char* id;
  XDateTime start;
  int32_t days, hours, minutes, seconds, ms;
  const char* expected;
};

// Each row is added and then subtracted back, so the round trip must restore the date and time,
// with a null start time coming back as midnight. Units combine: 1 day plus 36 hours from 06:00 on
// 1 March gives 3 March 18:00. Minus 1 ms from midnight borrows into 29 February.
TEST_F(XDateTimeTest, AddTable) {
  const XDate day(2024, 3, 1);
  const AddCase cases[] = {
      {"noon.plus.12h", XDateTime(day, XTime(12, 0, 0)), 0, 12, 0, 0, 0, "2024-03-02 0:00:00.000"},
      {"borrow.into.leap.day", XDateTime(day, XTime(0)), 0, 0, 0, 0, -1, "2024-02-29 23:59:59.999"},
      {"days.and.hours", XDateTime(day, XTime(6, 0, 0)), 1, 36, 0, 0, 0, "2024-03-03 18:00:00.000"},
      {"minutes.carry", XDateTime(day, XTime(23, 59, 0)), 0, 0, 2, 0, 0, "2024-03-02 0:01:00.000"},
      {"null.time.is.midnight", XDateTime(day), 0, 0, 0, 90, 0, "2024-03-01 0:01:30.000"},
      {"back.several.days", XDateTime(day, XTime(1, 0, 0)), -2, -2, 0, 0, 0, "2024-02-27 23:00:00.000"},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.id);
    XDateTime value = c.start;
    value.Add(c.days, c.hours, c.minutes, c.seconds, c.ms);
    EXPECT_EQ(value.Format(kFull), c.expected);
    value.Subtract(c.days, c.hours, c.minutes, c.seconds, c.ms);
    EXPECT_EQ(value.Date(), c.start.Date());
    EXPECT_EQ(value.Time().Milliseconds(), c.start.Time().IsNull() ? 0 : c.start.Time().Milliseconds());
  }
}

// Dates decide first and times only break ties. A null value is below everything, and a null time
// is below any time on the same date.
TEST_F(XDateTimeTest, ComparesDatesFirstWithNullSmallest) {
  const XDateTime morning(XDate(2024, 3, 5), XTime(8, 0, 0));
  const XDateTime evening(XDate(2024, 3, 5), XTime(20, 0, 0));
  const XDateTime nextDay(XDate(2024, 3, 6), XTime(1, 0, 0));
  EXPECT_TRUE(evening > morning);
  EXPECT_FALSE(morning > evening);
  EXPECT_TRUE(nextDay > evening);
  EXPECT_TRUE(morning > XDateTime());
  EXPECT_FALSE(XDateTime() > morning);
  EXPECT_TRUE(morning > XDateTime(XDate(2024, 3, 5)));
  EXPECT_FALSE(morning > morning);
}

struct TimestampCase {
  const char* id;
  const char* text;
  const char* expected;  // formatted with kFull; "" when the time is null
  bool timeNull;
};

// A space or T may split date and time, and the fraction is optional. Text with no time leaves the
// time null.
TEST_F(XDateTimeTest, TimestampTable) {
  const TimestampCase cases[] = {
      {"full", "2024-01-15 13:45:30.250", "2024-01-15 13:45:30.250", false},
      {"no.fraction", "2024-01-15 13:45:30", "2024-01-15 13:45:30.000", false},
      {"iso.t", "2024-01-15T07:05:00", "2024-01-15 7:05:00.000", false},
      {"date.only", "2024-01-15", "", true},  // a time pattern over a missing time gives nothing
      {"garbage", "not a date", "", true},
      {"empty", "", "", true},
  };
  for (const TimestampCase& c : cases) {
    SCOPED_TRACE(c.id);
    const XDateTime value = XDateTime::ParseTimestamp(c.text);
    EXPECT_EQ(value.Format(kFull), c.expected);
    EXPECT_EQ(value.Time().IsNull(), c.timeNull);
  }
}

// AA with PM lifts 07:15 to 19:15. A date-only pattern clears the time, and a failed parse nulls
// the whole value.
TEST_F(XDateTimeTest, ParseReadsBothPartsWithOnePattern) {
  XDateTime value;
  EXPECT_TRUE(value.Parse("MM/DD/YYYY HH:NN AA", "03/05/2024 07:15 PM"));
  EXPECT_EQ(value.Format(kFull), "2024-03-05 19:15:00.000");
  EXPECT_TRUE(value.Parse("MM/DD/YYYY", "03/05/2024"));
  EXPECT_TRUE(value.Time().IsNull());
  EXPECT_FALSE(value.Parse("MM/DD/YYYY", "nothing"));
  EXPECT_TRUE(value.IsNull());
}

TEST_F(XDateTimeTest, NowAndAutomationNumbers) {
  EXPECT_EQ(XDateTime::Now().Format(kFull), "2025-06-15 10:20:30.456");
  // Unlike XDate, the automation fraction here becomes the time: .5 is noon.
  EXPECT_TRUE(XDateTime::FromAutomation(0.0).IsNull());
  EXPECT_EQ(XDateTime::FromAutomation(45292.5).Format(kFull), "2024-01-01 12:00:00.000");
  const QDateTime q = XDateTime(XDate(2024, 3, 5), XTime(9, 5, 7, 4)).ToQDateTime();
  EXPECT_EQ(q, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7, 4)));
  // A null value converts to an invalid QDateTime.
  EXPECT_FALSE(XDateTime().ToQDateTime().isValid());
}

}  // namespace
