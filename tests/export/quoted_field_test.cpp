// Values of a table file that encloses every value in double quotes.
#include "export/quoted_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_test_support.h"

namespace {

// Raw value, and the exact field QuotedField must return for it.
struct QuotedCase {
  const char* name;
  std::string value;
  std::string field;
};
void PrintTo(const QuotedCase& c, std::ostream* os) {
  *os << c.name;
}

// Inner quotes are doubled, and each tab, CR and LF becomes one space, so CRLF turns into two
// spaces. Surrounding spaces and UTF-8 bytes stay as given. The UTF-8 literal is split so the hex
// escape does not swallow the letter after it.
const std::vector<QuotedCase> kQuotedCases = {
    {"plain", "I-P1", "\"I-P1\""},
    {"empty", "", "\"\""},
    {"inner_quotes_doubled", "Given at \"Main St\" clinic", "\"Given at \"\"Main St\"\" clinic\""},
    {"only_a_quote", "\"", "\"\"\"\""},
    {"tab_becomes_space", "a\tb", "\"a b\""},
    {"line_break_becomes_spaces", "a\r\nb", "\"a  b\""},
    {"lone_cr_and_lf", "a\rb\nc", "\"a b c\""},
    {"spaces_kept", " MM: 10; ", "\" MM: 10; \""},
    {"utf8_unchanged",
     "D\xC3\xAD"
     "az",
     "\"D\xC3\xAD"
     "az\""},
};

class QuotedFieldTest : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedFieldTest, NeverEndsTheFieldOrTheLineEarly) {
  const QuotedCase& c = GetParam();
  EXPECT_EQ(QuotedField(XString::FromStd(c.value)).ToStd(), c.field);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuotedFieldTest, ::testing::ValuesIn(kQuotedCases),
                         export_test::CaseName<QuotedCase>);

}  // namespace
