/*
 * Tests XDate, a date held as a count of days where 1 January 1600 is day 0. The tests check it
 * against tables of known dates and against QDate over 200000 consecutive days, and they cover its
 * formatting, parsing and clock entry points. Table rows run under SCOPED_TRACE so a failure names
 * its row id. FrozenClock fixes the current time, so Today can be compared with a constant.
 */
#include "foundation/x_date.h"

#include <gtest/gtest.h>

#include "frozen_clock.h"

namespace {

using XDateTest = FrozenClock;

// One row of the day-number table, where -1 is what a null date reports from DayNumber.
struct YmdCase {
  const char* id;
  int y, m, d;
  int32_t day;  // -1: null
};

// 1600 is a leap year, so 29 February is day 59 and 1601 starts at 366. A day past the month's end
// rolls into the next month instead of failing. A date before 1600, or a month or day out of
// range, gives null.
TEST_F(XDateTest, DayNumbersTable) {
  const YmdCase cases[] = {
      {"first.day", 1600, 1, 1, 0},
      {"jan.last", 1600, 1, 31, 30},
      {"feb.first", 1600, 2, 1, 31},
      {"leap.day.1600", 1600, 2, 29, 59},
      {"march.1600", 1600, 3, 1, 60},
      {"year.1601", 1601, 1, 1, 366},
      {"automation.zero", 1899, 12, 30, 109571},
      {"rolls.over", 2024, 2, 30, XDate(2024, 3, 1).DayNumber()},
      {"before.1600", 1599, 12, 31, -1},
      {"month.zero", 2024, 0, 1, -1},
      {"month.13", 2024, 13, 1, -1},
      {"day.zero", 2024, 1, 0, -1},
      {"day.negative", 2024, 1, -3, -1},
  };
  for (const YmdCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(XDate(c.y, c.m, c.d).DayNumber(), c.day);
  }
}

// Checks both directions of the conversion and the weekday. QDate numbers Monday 1 and XDate
// numbers it 0, hence the minus one. ASSERT stops at the first bad day.
TEST_F(XDateTest, EveryDayRoundTripsAgainstTheGregorianCalendar) {
  const QDate origin(1600, 1, 1);
  for (int32_t n = 0; n < 200000; ++n) {
    const QDate expected = origin.addDays(n);
    const XDate date(n);
    ASSERT_EQ(date.ToQDate(), expected) << "day " << n;
    ASSERT_EQ(XDate(expected.year(), expected.month(), expected.day()).DayNumber(), n);
    ASSERT_EQ(date.WeekDay(), expected.dayOfWeek() - 1) << "day " << n;
  }
}

// Arithmetic treats a null date as day 0, so adding 366 lands on 1 January 1601. Stepping below
// day 0 (day 1 minus 5) yields null, as does a negative day number.
TEST_F(XDateTest, NullDateBehaviour) {
  const XDate null;
  const XDate date(2024, 3, 5);
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.Format("YYYY-MM-DD"), "");
  EXPECT_EQ(null.WeekDay(), -1);
  EXPECT_TRUE(null < date);
  EXPECT_FALSE(date < null);
  EXPECT_TRUE(date > null);
  EXPECT_TRUE(date >= null);
  EXPECT_TRUE(null == XDate());
  XDate added;
  added.AddDays(366);
  EXPECT_EQ(added, XDate(1601, 1, 1)) << "a null date counts from 1 January 1600";
  XDate early(1600, 1, 2);
  early.SubtractDays(5);
  EXPECT_TRUE(early.IsNull());
  EXPECT_EQ(XDate(-7).DayNumber(), -1);
}

// Gregorian rules: 1900 is not a leap year and 2000 is. Months 0 and 13 give 0 days rather than
// failing.
TEST_F(XDateTest, DaysInMonthTable) {
  const struct {
    int month, year, days;
  } cases[] = {{2, 2024, 29},  {2, 1900, 28}, {2, 2000, 29},  {2, 2023, 28}, {4, 2024, 30},
               {11, 2024, 30}, {1, 2024, 31}, {12, 2024, 31}, {0, 2024, 0},  {13, 2024, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(XDate::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
  }
}

struct FormatCase {
  const char* id;
  const char* pattern;
  const char* expected;
};

// Pattern letters are read as case-insensitive runs. Y runs of 1, 2 or 4 give that many trailing
// year digits, while runs of 3 or 5 are copied as text. D and M give a number for 1 or 2 letters,
// a short name for 3 and a full name for more. W of length n gives the first n letters of the
// weekday name.
TEST_F(XDateTest, FormatTable) {
  const XDate date(2024, 3, 5);  // a Tuesday
  const FormatCase cases[] = {
      {"dd-mmm-yyyy", "dd-mmm-yyyy", "05-Mar-2024"},
      {"us", "MM/DD/YYYY", "03/05/2024"},
      {"long.month", "MMM DD, YYYY", "Mar 05, 2024"},
      {"iso", "YYYY-MM-DD", "2024-03-05"},
      {"no.zeros", "M/D/YY", "3/5/24"},
      {"one.y", "Y", "4"},
      {"three.y.copied", "YYY", "YYY"},
      {"five.y.copied", "YYYYY", "YYYYY"},
      {"mixed.case.run", "yYyY", "2024"},
      {"weekday.short", "DDD", "Tue"},
      {"weekday.full", "DDDD", "Tuesday"},
      {"weekday.long.run", "dddddd", "Tuesday"},
      {"month.full", "MMMM", "March"},
      {"w1", "W", "T"},
      {"w2", "WW", "Tu"},
      {"w3", "WWW", "Tue"},
      {"w4", "WWWW", "Tuesday"},
      {"other.letters.copied", "Ye", "4e"},
      {"time.letters.kept", "HH:NN", "HH:NN"},
      {"empty", "", ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(date.Format(c.pattern), c.expected);
  }
  EXPECT_EQ(date.FormatIso(), "2024-03-05");
  // A null pattern gives an empty string, like an empty one.
  EXPECT_EQ(date.Format(nullptr), "");
}

struct ParseCase {
  const char* id;
  const char* pattern;
  const char* text;
  const char* expected;  // ISO text, or nullptr for a failed parse
};

// Month names match in any case and as prefixes, with Ju read as June, and an unmatched name reads
// as December. Fields may have one digit and text after the pattern is ignored. Two-digit years
// are windowed so 46 is 1946 and 45 is 2045. YYYY needs four digits.
TEST_F(XDateTest, ParseTable) {
  const ParseCase cases[] = {
      {"month.name.lower", "dd-mmm-yyyy", "15-jan-2024", "2024-01-15"},
      {"unknown.month.is.december", "dd-mmm-yyyy", "15-Xyz-2024", "2024-12-15"},
      {"single.digits", "YYYY-MM-DD", "2024-1-5", "2024-01-05"},
      {"packed", "YYYYMMDD", "20240115", "2024-01-15"},
      {"packed.month.name", "DDMMMYYYY", "15JAN2024", "2024-01-15"},
      {"full.month.name", "MMM DD, YYYY", "March 5, 2024", "2024-03-05"},
      {"month.prefix", "MMM DD YYYY", "Ju 4 2024", "2024-06-04"},
      {"window.low", "MM/DD/YY", "01/15/46", "1946-01-15"},
      {"window.high", "MM/DD/YY", "01/15/45", "2045-01-15"},
      {"dots", "DD.MM.YYYY", "5.3.2024", "2024-03-05"},
      {"trailing.time", "YYYY-MM-DD", "2024-03-05 13:45:00", "2024-03-05"},
      {"day.rolls.over", "MM/DD/YYYY", "02/30/2024", "2024-03-01"},
      {"two.digit.year.for.yyyy", "YYYY-MM-DD", "24-01-05", nullptr},
      {"month.13", "MM/DD/YYYY", "13/01/2024", nullptr},
      {"before.1600", "YYYY-MM-DD", "1599-12-31", nullptr},
      {"empty.text", "MM/DD/YYYY", "", nullptr},
      {"letters.for.digits", "MM/DD/YYYY", "ab/cd/efgh", nullptr},
      {"missing.year", "MM/DD/YYYY", "01/15", nullptr},
      {"day.zero", "MM/DD/YYYY", "01/00/2024", nullptr},
      {"three.digit.year", "YYYY-MM-DD", "202-01-05", nullptr},
      {"empty.pattern", "", "2024-01-05", nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Starting from a real date makes a failed parse's reset to null visible.
    XDate date(2000, 1, 1);
    const bool ok = date.Parse(c.pattern, c.text);
    EXPECT_EQ(ok, c.expected != nullptr);
    EXPECT_EQ(date.IsNull(), c.expected == nullptr);
    if (c.expected != nullptr) {
      EXPECT_EQ(date.FormatIso(), c.expected);
    }
  }
}

// ParseIso reads the ten-byte stored form directly; whatever the text, it answers what the
// general reader answers for "YYYY-MM-DD".
TEST_F(XDateTest, ParseIsoAnswersAsTheGeneralReader) {
  for (const char* text : {"2024-02-29", "2023-02-29", "2024-02-30",          "2024-13-01", "2024-00-10",
                           "2024-01-00", "1600-01-01", "1599-12-31",          "9999-12-31", "0000-01-01",
                           "2024-1-05",  "2024-01-5 ", "2024-01-05 13:45:00", "2024/01/05", "2024-0a-05",
                           "abcd-ef-gh", "+024-01-05", "2024--1-05",          "20240105",   "",
                           "2024-01-05x"}) {
    SCOPED_TRACE(text);
    XDate general(2000, 1, 1), direct(2000, 1, 1);
    const bool expected = general.Parse("YYYY-MM-DD", text);
    EXPECT_EQ(direct.ParseIso(text), expected);
    EXPECT_EQ(direct.IsNull(), general.IsNull());
    if (!general.IsNull()) {
      EXPECT_EQ(direct.FormatIso(), general.FormatIso());
    }
  }
}

TEST_F(XDateTest, TodayAndAutomationComeFromTheClockAndTheEpoch) {
  EXPECT_EQ(XDate::Today(), XDate(2025, 6, 15));
  // 0.0 alone gives null, and 1.0 is 31 December 1899. The fraction is dropped toward zero, so
  // -1.25 counts as -1, which is 29 December 1899. -200000 falls before 1600 and gives null.
  EXPECT_TRUE(XDate::FromAutomation(0.0).IsNull());
  EXPECT_EQ(XDate::FromAutomation(1.0), XDate(1899, 12, 31));
  EXPECT_EQ(XDate::FromAutomation(45292.5), XDate(2024, 1, 1));
  EXPECT_EQ(XDate::FromAutomation(-1.25), XDate(1899, 12, 29));
  EXPECT_TRUE(XDate::FromAutomation(-200000.0).IsNull());
}

TEST_F(XDateTest, NamesComeFromTheLocaleAndAreKeptShort) {
  // Months run 1 to 12 and weekdays 0 (Monday) to 6; anything outside gives an empty name.
  EXPECT_EQ(XDateLocale::MonthName(1), "January");
  EXPECT_EQ(XDateLocale::MonthName(12), "December");
  EXPECT_EQ(XDateLocale::MonthName(13), "");
  EXPECT_EQ(XDateLocale::WeekdayName(0), "Monday");
  EXPECT_EQ(XDateLocale::WeekdayName(6), "Sunday");
  EXPECT_EQ(XDateLocale::WeekdayName(7), "");
  EXPECT_EQ(XDate(1600, 1, 1).WeekDay(), 5) << "1 January 1600 was a Saturday";
}

}  // namespace
