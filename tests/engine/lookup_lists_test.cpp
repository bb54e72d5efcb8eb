/*
 * Exercises the look-up containers on their own. CodeList keeps code and description pairs in byte
 * order with duplicates and finds codes only by exact match. SortedTextList answers whole-text
 * membership. StudentNumberMap finds a key by student number, never the reverse. CalendarDayList
 * stores weekdays only, as MM/DD/YYYY text, and keeps repeats.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/calendar_day_list.h"
#include "engine/code_list.h"
#include "engine/sorted_text_list.h"
#include "engine/student_number_map.h"

namespace {

struct CodeCase {
  const char* name;
  const char* code;
  bool found;
  const char* description;
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class CodeListTest : public ::testing::TestWithParam<CodeCase> {
 protected:
  static CodeList Languages() {
    CodeList list;
    // Inserted out of order, with a school row and a district row for the same code.
    list.Insert("SP", "Spanish");
    list.Insert("EN", "English");
    // An empty code is a valid key of its own.
    list.Insert("", "Blank code");
    // Lower case is a separate code, not a second spelling of EN.
    list.Insert("en", "lower-case code");
    list.Insert("VI", "Vietnamese");
    list.Insert("SP", "Spanish");
    return list;
  }
};

TEST_P(CodeListTest, LooksUpExactCodes) {
  const CodeCase& c = GetParam();
  const CodeList list = Languages();
  // Find gives null for an absent code, where Describe gives the fallback text instead.
  EXPECT_EQ(list.Find(c.code) != nullptr, c.found);
  EXPECT_EQ(list.Describe(c.code, "NOT FOUND"), XString(c.description));
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeListTest,
                         ::testing::Values(CodeCase{"Exact", "EN", true, "English"},
                                           CodeCase{"Duplicate", "SP", true, "Spanish"},
                                           CodeCase{"EmptyCode", "", true, "Blank code"},
                                           CodeCase{"CaseMatters", "en", true, "lower-case code"},
                                           CodeCase{"OtherCase", "Sp", false, "NOT FOUND"},
                                           CodeCase{"Prefix", "E", false, "NOT FOUND"},
                                           CodeCase{"Longer", "ENG", false, "NOT FOUND"},
                                           CodeCase{"Padded", " EN", false, "NOT FOUND"},
                                           CodeCase{"Unknown", "ZZ", false, "NOT FOUND"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CodeList, KeepsByteOrderAndDuplicates) {
  CodeList list;
  // Each code is its own description; B is inserted twice and both rows stay.
  for (const char* code : {"b", "B", "a", "\xC3\xA9", "B", "10", "9"}) list.Insert(code, code);
  std::vector<std::string> order;
  for (int32_t i = 0; i < list.Count(); ++i) order.push_back(list.At(i).first.ToStd());
  // Bytes, not the locale: digits < upper case < lower case < UTF-8 lead bytes.
  EXPECT_EQ(order, (std::vector<std::string>{"10", "9", "B", "B", "a", "b", "\xC3\xA9"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // The one-argument Describe yields an empty text for an absent code, here after Clear has
  // emptied the list.
  EXPECT_EQ(list.Describe("a"), XString());
}

TEST(SortedTextList, MatchesWholeTextsOnly) {
  SortedTextList keys;
  // 77 is added twice and Count is 4, so duplicates are kept; entries are neither trimmed nor
  // matched by prefix.
  for (const char* key : {"123", "0123", "77", "77"}) keys.Add(key);
  EXPECT_EQ(keys.Count(), 4);
  EXPECT_TRUE(keys.Contains("123"));
  EXPECT_TRUE(keys.Contains("0123"));
  EXPECT_TRUE(keys.Contains("77"));
  EXPECT_FALSE(keys.Contains(" 123 "));
  EXPECT_FALSE(keys.Contains("12"));
  EXPECT_FALSE(keys.Contains(""));
  // Sorted as text, so 0123 comes before 123.
  EXPECT_EQ(keys.At(0), XString("0123"));
}

TEST(StudentNumberMap, FindsKeysByNumber) {
  StudentNumberMap map;
  map.Insert("5001", "17");
  map.Insert("4000", "3");
  EXPECT_TRUE(map.Contains("5001"));
  EXPECT_EQ(map.KeyOf("4000"), XString("3"));
  // 17 is a stored key, not a number, so Contains misses it; KeyOf of an unknown number is empty.
  EXPECT_FALSE(map.Contains("17"));
  EXPECT_EQ(map.KeyOf("9999"), XString());
}

struct DayCase {
  const char* name;
  int year, month, day;
  bool added;
  const char* text;
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class CalendarDayListTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(CalendarDayListTest, AddsWeekdaysOnly) {
  const DayCase& c = GetParam();
  CalendarDayList days;
  // AddSchoolDay reports whether the day was stored; weekend days are refused.
  EXPECT_EQ(days.AddSchoolDay(XDate(c.year, c.month, c.day)), c.added);
  EXPECT_EQ(days.Count(), c.added ? 1 : 0);
  if (c.added) {
    // Stored text is zero-padded MM/DD/YYYY.
    EXPECT_EQ(days.At(0), XString(c.text));
  }
}

INSTANTIATE_TEST_SUITE_P(Days, CalendarDayListTest,
                         ::testing::Values(DayCase{"Monday", 2026, 12, 14, true, "12/14/2026"},
                                           DayCase{"Friday", 2026, 9, 4, true, "09/04/2026"},
                                           DayCase{"LeapDay", 2028, 2, 29, true, "02/29/2028"},
                                           DayCase{"Saturday", 2026, 12, 12, false, ""},
                                           DayCase{"Sunday", 2026, 12, 13, false, ""},
                                           DayCase{"SundayNewYear", 2012, 1, 1, false, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CalendarDayList, KeepsRepeatedDaysAndSkipsNull) {
  CalendarDayList days;
  // A null date is refused, and the same weekday added twice is stored twice.
  EXPECT_FALSE(days.AddSchoolDay(XDate()));
  EXPECT_TRUE(days.AddSchoolDay(XDate(2026, 12, 14)));
  EXPECT_TRUE(days.AddSchoolDay(XDate(2026, 12, 14)));
  EXPECT_EQ(days.Count(), 2);
  EXPECT_TRUE(days.Contains("12/14/2026"));
}

}  // namespace
