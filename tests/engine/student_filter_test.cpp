/*
 * Checks StudentFilter's two decisions against one included list holding "100" and "101" and one
 * number map from "5100" to "100". AcceptStudent takes a key that is in the list, or in PID mode a
 * number that the map leads to an included key. AcceptContact also needs at least one of four name
 * fields. Refusals are reported through the LogSink at level 9, which RecordingSink captures as
 * level|message|method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/student_filter.h"

namespace {

struct RecordingSink : LogSink {
  std::vector<std::string> lines;
  void Log(int level, const XString& message, const XString& method) override {
    lines.push_back(std::to_string(level) + "|" + message.ToStd() + "|" + method.ToStd());
  }
};

struct FilterCase {
  const char* name;
  bool pidMode;
  const char* key;
  std::vector<const char*> names;  // CON.NM, CON.LN, CON.MN, CON.FN
  bool student;                    // student filter
  bool contact;                    // contact filter
  const char* log;                 // what the contact filter logs, empty for nothing
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class StudentFilterTest : public ::testing::TestWithParam<FilterCase> {
 protected:
  // filter is declared last, so the list, map and sink it is built from already exist; the keys
  // added afterwards are still seen by it in the cases.
  StudentFilterTest() : filter(included, numbers, sink) {
    included.Add("100");
    included.Add("101");
    numbers.Insert("5100", "100");
  }
  SortedTextList included;
  StudentNumberMap numbers;
  RecordingSink sink;
  StudentFilter filter;
};

TEST_P(StudentFilterTest, DecidesLikeTheRun) {
  const FilterCase& c = GetParam();
  filter.SetPidMode(c.pidMode);
  EXPECT_EQ(filter.AcceptStudent(c.key), c.student);
  // Clearing drops whatever AcceptStudent logged, so only the lines of the contact decision are
  // compared.
  sink.lines.clear();
  // Missing names become empty strings, so {} tests a contact without any name.
  const auto name = [&](size_t i) { return XString(i < c.names.size() ? c.names[i] : ""); };
  EXPECT_EQ(filter.AcceptContact(c.key, {name(0), name(1), name(2), name(3)}), c.contact);
  if (*c.log) {
    EXPECT_EQ(sink.lines, std::vector<std::string>{c.log});
  } else {
    EXPECT_TRUE(sink.lines.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Records, StudentFilterTest,
    ::testing::Values(
        FilterCase{"IncludedWithLastName", false, "100", {"", "Ortiz", "", ""}, true, true, ""},
        FilterCase{"IncludedWithFullNameOnly", false, "101", {"Ana Ortiz"}, true, true, ""},
        FilterCase{"IncludedWithFirstNameOnly", false, "101", {"", "", "", "Ana"}, true, true, ""},
        FilterCase{"IncludedWithoutAnyName", false, "100", {}, true, false, "9|Filtering based on Name fields 100|"},
        FilterCase{"NotIncluded", false, "102", {"", "Ortiz"}, false, false, "9|Student Filtered 102|"},
        FilterCase{"LeadingZeroIsAnotherKey", false, "0100", {"", "Ortiz"}, false, false, "9|Student Filtered 0100|"},
        FilterCase{"EmptyKey", false, "", {"", "Ortiz"}, false, false, "9|Student Filtered |"},
        FilterCase{"PidKnownNumber", true, "5100", {"", "Ortiz"}, true, true, ""},
        FilterCase{"PidKeyIsNotANumber", true, "100", {"", "Ortiz"}, false, false, "9|Student PID Filtered 100|"},
        FilterCase{"PidWithoutName", true, "5100", {}, true, false, "9|Filtering based on Name fields 5100|"}),
    [](const auto& p) { return std::string(p.param.name); });

// IsIncludedStudent checks the list only: PID mode does not let "5100" count through the map, and
// nothing is logged.
TEST(StudentFilter, IncludedStudentIgnoresPidModeAndLogsNothing) {
  SortedTextList included;
  included.Add("100");
  StudentNumberMap numbers;
  RecordingSink sink;
  StudentFilter filter(included, numbers, sink);
  filter.SetPidMode(true);
  EXPECT_TRUE(filter.IsIncludedStudent("100"));
  EXPECT_FALSE(filter.IsIncludedStudent("5100"));
  EXPECT_TRUE(sink.lines.empty());
}

}  // namespace
