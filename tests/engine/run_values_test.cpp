/*
 * Pins three small helpers with parameterized cases. SchoolYear turns a date into the two-digit
 * year and the list key of the school year. MdbFileName builds a file pattern from a school and a
 * year and reads those back out of a file name. SqlValueGuard admits only plain digit strings.
 * Each suite pairs a case struct with a PrintTo that prints only the case name, and with an
 * instantiation whose name lambda turns that name into the test name.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "engine/mdb_file_name.h"
#include "engine/school_year.h"
#include "engine/sql_value_guard.h"

namespace {

struct YearCase {
  const char* name;
  QDate today;
  const char* twoDigits;
  const char* listKey;
};
// GoogleTest calls this to print a failing parameter, so a failure shows the case name instead of
// raw bytes.
void PrintTo(const YearCase& c, std::ostream* os) { *os << c.name; }

class SchoolYearTest : public ::testing::TestWithParam<YearCase> {};

TEST_P(SchoolYearTest, NamesTheYearTheSchoolYearStarted) {
  const YearCase& c = GetParam();
  EXPECT_EQ(SchoolYear::TwoDigits(c.today), XString(c.twoDigits));
  EXPECT_EQ(SchoolYear::ListKey(c.today), XString(c.listKey));
}

// The two values switch on different days. TwoDigits moves on 1 July: 30 June 2009 gives "08" and
// 1 July gives "09". ListKey moves only on 1 August: 31 July 2009 still gives "2008" and 1 August
// gives "2009". 1 January 2000 gives "99" and "1999" across the century.
INSTANTIATE_TEST_SUITE_P(Dates, SchoolYearTest,
                         ::testing::Values(YearCase{"LastDayOfJune", QDate(2009, 6, 30), "08", "2008"},
                                           YearCase{"FirstDayOfJuly", QDate(2009, 7, 1), "09", "2008"},
                                           YearCase{"LastDayOfJuly", QDate(2009, 7, 31), "09", "2008"},
                                           YearCase{"FirstDayOfAugust", QDate(2009, 8, 1), "09", "2009"},
                                           YearCase{"March", QDate(2025, 3, 15), "24", "2024"},
                                           YearCase{"December", QDate(2026, 12, 13), "26", "2026"},
                                           YearCase{"NewYearsDay", QDate(2000, 1, 1), "99", "1999"},
                                           YearCase{"CenturyTurn", QDate(2000, 9, 1), "00", "2000"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Pads to two digits but never cuts: 100 stays "100".
TEST(SchoolYear, YearKeysHaveTwoDigits) {
  EXPECT_EQ(SchoolYear::YearKey(5), XString("05"));
  EXPECT_EQ(SchoolYear::YearKey(0), XString("00"));
  EXPECT_EQ(SchoolYear::YearKey(24), XString("24"));
  EXPECT_EQ(SchoolYear::YearKey(100), XString("100"));
}

struct FilterCase {
  const char* name;
  const char* school;
  const char* year;
  const char* pattern;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class MdbFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MdbFilterTest, BuildsThePattern) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(MdbFileName::Filter(c.school, c.year), XString(c.pattern));
}

INSTANTIATE_TEST_SUITE_P(Patterns, MdbFilterTest,
                         ::testing::Values(FilterCase{"SchoolNoYear", "7", "", "SCH??007.mdb"},
                                           FilterCase{"SchoolAndYear", "7", "5", "SCH05007.mdb"},
                                           FilterCase{"NoSchool", "", "24", "SCH*.mdb"},
                                           FilterCase{"NothingGiven", "", "", "SCH*.mdb"},
                                           FilterCase{"FullWidth", "123", "24", "SCH24123.mdb"},
                                           FilterCase{"LongerNotCut", "1234", "245", "SCH2451234.mdb"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct NameCase {
  const char* name;
  const char* file;
  bool schoolFile;
  const char* number;
  const char* year;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class MdbNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(MdbNameTest, ReadsTheName) {
  const NameCase& c = GetParam();
  EXPECT_EQ(MdbFileName::IsSchoolFile(c.file), c.schoolFile);
  EXPECT_EQ(MdbFileName::SchoolNumber(c.file), XString(c.number));
  EXPECT_EQ(MdbFileName::Year(c.file), XString(c.year));
}

// Year and SchoolNumber read fixed positions after "SCH", characters 4–5 and 6–8, keeping case,
// whatever the name. "SCH.MDB" yields ".M" and "DB", "SCHMODEL.MDB" yields "MO" and "DEL", and
// "SCH2" yields "2" and nothing. The master and model names are no school files in either case
// shown, yet "SCH2" is one.
INSTANTIATE_TEST_SUITE_P(Names, MdbNameTest,
                         ::testing::Values(NameCase{"SchoolFile", "SCH24001.mdb", true, "001", "24"},
                                           NameCase{"UpperCase", "SCH23017.MDB", true, "017", "23"},
                                           NameCase{"Master", "SCH.MDB", false, "DB", ".M"},
                                           NameCase{"MasterLower", "sch.mdb", false, "db", ".m"},
                                           NameCase{"Model", "SCHMODEL.MDB", false, "DEL", "MO"},
                                           NameCase{"ModelMixed", "SchModel.mdb", false, "del", "Mo"},
                                           NameCase{"Short", "SCH2", true, "", "2"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct GuardCase {
  const char* name;
  const char* value;
  bool plain;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class SqlValueGuardTest : public ::testing::TestWithParam<GuardCase> {};

// Only ASCII digits pass, in any number and with leading zeros. An empty string, a sign, a space,
// SQL fragments, a decimal point, a wildcard, a path and the Arabic-Indic digit case are all
// refused.
TEST_P(SqlValueGuardTest, LetsOnlyPlainNumbersThrough) {
  EXPECT_EQ(SqlValueGuard::IsPlainNumber(GetParam().value), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Values, SqlValueGuardTest,
                         ::testing::Values(GuardCase{"Digits", "1", true},
                                           GuardCase{"LeadingZeros", "001", true},
                                           GuardCase{"Long", "12345678901234567890", true},
                                           GuardCase{"Empty", "", false},
                                           GuardCase{"Negative", "-1", false},
                                           GuardCase{"Spaces", " 1", false},
                                           GuardCase{"Quote", "1' OR '1'='1", false},
                                           GuardCase{"Comment", "1--", false},
                                           GuardCase{"Statement", "1; DROP TABLE STU", false},
                                           GuardCase{"Closing", "1)", false},
                                           GuardCase{"Decimal", "1.0", false},
                                           GuardCase{"Wildcard", "*", false},
                                           GuardCase{"Path", "../1", false},
                                           GuardCase{"ArabicIndic", "\xD9\xA1", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
