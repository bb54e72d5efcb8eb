// Phone numbers, relationship kinds and school-year texts.

#include <gtest/gtest.h>

#include "dataaccess/dataaccess_test_support.h"
#include "dataaccess/formatters/phone_formatter.h"
#include "dataaccess/formatters/relationship_kinds.h"
#include "dataaccess/formatters/school_year_text.h"
#include "foundation/x_clock.h"

namespace {

// complains says whether FormatPhone must write its complaint text for this input.
struct PhoneCase {
  const char* name;
  const char* input;
  const char* result;
  bool complains;
};
void PrintTo(const PhoneCase& c, std::ostream* os) {
  *os << c.name;
}

// The number of digits picks the layout: 7 gives 555-1234, 8 and 9 stay as written, 10 adds the
// area code, 11 gives +1-…, and 12 to 14 put the extra leading digits after +. Parentheses, spaces
// and hyphens are dropped but dots are not. "ext", "Ext" and a lowercase x mark an extension,
// written as " x". Anything else, or fewer than 7 or more than 14 digits, comes back unchanged
// with a complaint.
const PhoneCase kPhones[] = {
    {"Seven", "5551234", "555-1234", false},
    {"EightUnchanged", "55512345", "55512345", false},
    {"NineUnchanged", "555123456", "555123456", false},
    {"Ten", "8005551234", "800 555-1234", false},
    {"Eleven", "18005551234", "+1-800-555-1234", false},
    {"Twelve", "441234567890", "+44 123 456-7890", false},
    {"Thirteen", "4412345678901", "+441 234 567-8901", false},
    {"Fourteen", "44123456789012", "+4412 345 678-9012", false},
    {"PunctuationRemoved", "(800) 555-1234", "800 555-1234", false},
    {"ExtensionWord", "(800) 555-1234 ext 12", "800 555-1234 x12", false},
    {"ExtensionCapital", "555-1234 Ext7", "555-1234 x7", false},
    {"ExtensionX", "5551234x9", "555-1234 x9", false},
    {"Empty", "", "", false},
    {"TooShort", "555-12", "555-12", true},
    {"TooLong", "123456789012345", "123456789012345", true},
    {"CapitalXIsNoMarker", "555 1234 X9", "555 1234 X9", true},
    {"Letters", "CALL HOME", "CALL HOME", true},
    {"DotsAreNotRemoved", "555.123.4567", "555.123.4567", true},
    {"ShortNumberWithExtensionUnchanged", "12x5", "12x5", true},
};

class Phone : public testing::TestWithParam<PhoneCase> {};

TEST_P(Phone, Format) {
  const PhoneCase& c = GetParam();
  // Starting the complaint as non-empty shows that FormatPhone clears it when the number parses,
  // rather than leaving it as it was.
  XString complaint = "left over";
  EXPECT_EQ(PhoneFormatter::FormatPhone(c.input, &complaint).ToStd(), c.result);
  if (c.complains) {
    EXPECT_EQ(complaint.ToStd(),
              std::string("Phone number: ") + c.input +
                  ", cannot parse into right format.  This means that the phone number in your "
                  "database is not in phone number format.");
  } else {
    EXPECT_TRUE(complaint.IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Phone, testing::ValuesIn(kPhones), dataaccess_test::CaseName());

struct KindCase {
  const char* name;
  const char* text;
  const char* kind;
};
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

// Matching ignores case, hyphens, spaces, a possessive 's and braces. "Dr." alone is Health, but
// "Dr. Office" falls back to Contact. Empty, punctuation-only and unmatched texts such as "Mère"
// are Contact.
const KindCase kKinds[] = {
    {"StepMother", "Step-Mother", "Family"},
    {"Possessive", "mother's", "Family"},
    {"TwoWords", "Grand Father", "Family"},
    {"Partner", "partner", "Family"},
    {"Doctor", "Doctor", "Health"},
    {"DrWithDot", "Dr.", "Health"},
    {"DrOffice", "Dr. Office", "Contact"},
    {"GuardianNumbered", "Guardian 2", "Emergency"},
    {"Emergency", "EMERGENCY", "Emergency"},
    {"Neighbour", "Neighbor", "Contact"},
    {"Empty", "", "Contact"},
    {"OnlyPunctuation", "--", "Contact"},
    {"Braces", "{Aunt}", "Family"},
    {"Accented", "Mère", "Contact"},
};

class Relationship : public testing::TestWithParam<KindCase> {};

TEST_P(Relationship, Kind) {
  // One instance serves every case, so it is built only once.
  static const RelationshipKinds kinds;
  EXPECT_EQ(kinds.Kind(GetParam().text).ToStd(), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, Relationship, testing::ValuesIn(kKinds), dataaccess_test::CaseName());

struct YearCase {
  const char* name;
  const char* text;
  const char* result;
};
void PrintTo(const YearCase& c, std::ostream* os) {
  *os << c.name;
}

// With the clock fixed in 2025, two-digit years up to 25 go to the 2000s and 26 or more to the
// 1900s. The second year may have two or four digits. Any other shape, including stray text, comes
// back unchanged.
const YearCase kYears[] = {
    {"TwoDigits", "24", "2024-2025"},
    {"FourDigits", "2024", "2024-2025"},
    {"TwoAndTwo", "24-25", "2024-2025"},
    {"FourAndTwo", "2024-25", "2024-2025"},
    {"FourAndFour", "2024/2025", "2024-2025"},
    {"LastCentury", "99", "1999-2000"},
    {"PivotYear", "26", "1926-1927"},
    {"BeforePivot", "25", "2025-2026"},
    {"TrailingText", "2024-2025x", "2024-2025x"},
    {"Word", "Fall", "Fall"},
    {"ThreeDigits", "202", "202"},
    {"FiveDigits", "20242", "20242"},
    {"OneDigit", "4", "4"},
    {"SecondThreeDigits", "2024-202", "2024-202"},
    {"SecondOneDigit", "24-5", "24-5"},
    {"Empty", "", ""},
};

class SchoolYear : public testing::TestWithParam<YearCase> {
 protected:
  // The two-digit cases depend on the current year, so the clock is fixed for each case and
  // released afterwards so later tests see real time.
  void SetUp() override { XClock::SetFixed(QDateTime(QDate(2025, 6, 1), QTime(12, 0))); }
  void TearDown() override { XClock::SetFixed(std::nullopt); }
};

TEST_P(SchoolYear, Text) {
  EXPECT_EQ(SchoolYearText(GetParam().text).ToStd(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, SchoolYear, testing::ValuesIn(kYears), dataaccess_test::CaseName());

}  // namespace
