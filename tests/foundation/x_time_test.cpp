/*
 * Checks XTime, a time of day held as milliseconds, under a frozen-clock fixture. Format expands
 * exact letter runs in a pattern, and Parse reads text by a pattern into a value or leaves the
 * time null. FromAutomation takes the day fraction of a floating-point stamp, and any out-of-range
 * construction gives a null time.
 */
#include "foundation/x_time.h"

#include <gtest/gtest.h>

#include "frozen_clock.h"

namespace {

using XTimeTest = FrozenClock;

struct FormatCase {
  const char* id;
  int h, m, s, ms;
  const char* pattern;
  const char* expected;
};

// Only the exact runs HH, NN, SS, LLL and AA are fields, so single letters, "LL", "AAA" and date
// letters are copied as written. The hour keeps its leading zero only before a letter or at the
// end: 9 prints "09" in "HHNNSS" but "9" before ':' or a space. Upper-case AA switches to 12-hour
// form (0 gives 12 AM, 13 gives 1 PM), while lower-case aa adds the marker but keeps the 24-hour
// value.
TEST_F(XTimeTest, FormatTable) {
  const FormatCase cases[] = {
      {"hour.before.separator", 9, 5, 7, 4, "hh:NN:SS", "9:05:07"},
      {"milliseconds", 9, 5, 7, 4, "HH:NN:SS.LLL", "9:05:07.004"},
      {"hour.before.letter", 9, 5, 7, 4, "HHNNSS", "090507"},
      {"hour.at.end", 9, 5, 7, 4, "HH", "09"},
      {"hour.before.space", 9, 5, 7, 4, "HH NN", "9 05"},
      {"two.digit.hour", 13, 0, 0, 0, "HH:NN", "13:00"},
      {"midnight.12h", 0, 30, 0, 0, "HH:NN AA", "12:30 AM"},
      {"noon.12h", 12, 0, 0, 0, "HH AA", "12 PM"},
      {"afternoon.12h", 13, 0, 0, 0, "HH:NN AA", "1:00 PM"},
      {"lower.aa.keeps.24h", 13, 0, 0, 0, "HH:NN aa", "13:00 PM"},
      {"single.letters.copied", 9, 5, 7, 4, "H:N:S", "H:N:S"},
      {"two.l.copied", 9, 5, 7, 4, "LL", "LL"},
      {"three.a.copied", 9, 5, 7, 4, "AAA", "AAA"},
      {"date.letters.copied", 9, 5, 7, 4, "YYYY HH", "YYYY 09"},
      {"empty", 9, 5, 7, 4, "", ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(XTime(c.h, c.m, c.s, c.ms).Format(c.pattern), c.expected);
  }
  // A default XTime is null and formats to empty text, whatever the pattern.
  EXPECT_EQ(XTime().Format("HH:NN"), "");
}

struct ParseCase {
  const char* id;
  const char* pattern;
  const char* text;
  const char* expected;  // "HH:NN:SS.LLL" text, or nullptr for a null time
};

TEST_F(XTimeTest, ParseTable) {
  const ParseCase cases[] = {
      {"pm", "HH:NN AA", "7:15 PM", "19:15:00.000"},
      {"midnight.am", "HH:NN AA", "12:00 AM", "0:00:00.000"},
      {"noon.pm", "HH:NN AA", "12:30 PM", "12:30:00.000"},
      {"lower.marker", "hh:nn aa", "07:15 pm", "19:15:00.000"},
      {"ends.before.marker", "HH:NN AA", "7:15", "7:15:00.000"},
      {"full", "HH:NN:SS.LLL", "13:45:30.250", "13:45:30.250"},
      {"packed", "HHNN", "0930", "9:30:00.000"},
      {"single.digits", "HH:NN", "9:5", "9:05:00.000"},
      {"seconds.optional", "HH:NN:SS", "23:59", "23:59:00.000"},
      {"no.marker.where.expected", "HH:NN AA", "7:15 XY", nullptr},
      {"one.marker.letter", "HH:NN AA", "7:15 P", nullptr},
      {"no.hour", "HH:NN", ":15", nullptr},
      {"letters", "HH:NN", "ab:cd", nullptr},
      {"empty", "HH:NN", "", nullptr},
      {"hour.25", "HH:NN:SS", "25:00:00", nullptr},
      {"minute.60", "HH:NN", "10:60", nullptr},
      {"hour.of.twelve.digits", "HHHHHHHHHHHH:NN", "662666664999:00", nullptr},
      {"leading.zeros", "HHHHHH:NN", "000009:30", "9:30:00.000"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Every row starts from a non-null time of 1000 ms, so a null result proves that a failed
    // Parse clears the value.
    XTime time(1000);
    // A marker in either case shifts the hour: 7:15 PM gives 19:15, and 12 AM gives 0. Text that
    // ends before the marker or the seconds is accepted, but a wrong or one-letter marker fails.
    // Hour 25, minute 60 and a twelve-digit hour fail rather than wrapping, while leading zeros
    // that fit the run parse.
    const bool ok = time.Parse(c.pattern, c.text);
    EXPECT_EQ(ok, c.expected != nullptr);
    EXPECT_EQ(time.IsNull(), c.expected == nullptr);
    if (c.expected != nullptr) {
      EXPECT_EQ(time.Format("HH:NN:SS.LLL"), c.expected);
    }
  }
}

TEST_F(XTimeTest, AutomationFractionsRoundToTheMillisecond) {
  EXPECT_TRUE(XTime::FromAutomation(0.0).IsNull());
  EXPECT_EQ(XTime::FromAutomation(45292.5).Milliseconds(), 12 * 3600000);
  EXPECT_EQ(XTime::FromAutomation(45292.0).Milliseconds(), 0) << "a whole day is midnight, not null";
  // 13:45:30 stored as a double is a hair below the exact fraction.
  const double stamp = 45292.0 + (13 * 3600 + 45 * 60 + 30) / 86400.0;
  EXPECT_EQ(XTime::FromAutomation(stamp).Format("HH:NN:SS.LLL"), "13:45:30.000");
  EXPECT_EQ(XTime::FromAutomation(-1.25).Format("HH:NN"), "6:00");
}

// Valid values run from 0 to kMillisecondsPerDay - 1, and the field constructor gives null if any
// one field is out of range, such as hour 24 or 1000 ms.
TEST_F(XTimeTest, OutOfRangeValuesAreNull) {
  EXPECT_TRUE(XTime(-1).IsNull());
  EXPECT_TRUE(XTime(XTime::kMillisecondsPerDay).IsNull());
  EXPECT_FALSE(XTime(XTime::kMillisecondsPerDay - 1).IsNull());
  EXPECT_TRUE(XTime(24, 0, 0).IsNull());
  EXPECT_TRUE(XTime(0, 0, 0, 1000).IsNull());
}

}  // namespace
