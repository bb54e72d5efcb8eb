// Decoding the stored bytes of Access column values.
#include "dataaccess/access/jet_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "dataaccess/dataaccess_test_support.h"

namespace {

using dataaccess_test::CaseName;

// One date case: value is a day number counted from day zero, 1899-12-30, with its fraction as the
// time of day. An empty text means DateTime must return no value.
struct DateCase {
  const char* name;
  double value;
  const char* text;  // empty: no date
};
void PrintTo(const DateCase& c, std::ostream* os) {
  *os << c.name;
}

class JetDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(JetDate, DecodesTheDayNumber) {
  const std::optional<std::string> text = JetValue::DateTime(GetParam().value);
  // The message streamed after EXPECT_FALSE is built only when the check fails, which is when text
  // holds a value, so *text is never read from an empty optional.
  if (*GetParam().text == '\0') {
    EXPECT_FALSE(text.has_value()) << *text;
  } else {
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, GetParam().text);
  }
}

// A negative value counts whole days back while its fraction still runs forward from midnight:
// -1.25 is day -1 (29 Dec) at 06:00, and -0.5 is day 0 at 12:00. Times round to the nearest
// second, which can carry into the next day, as 45356.999999999 and -1.999999999 show. Only years
// 100 through 9999 are accepted. Values outside them, NaN and infinity give no date.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetDate,
    ::testing::Values(DateCase{"DayZero", 0.0, "1899-12-30 00:00:00"},
                      DateCase{"Noon", 45356.5, "2024-03-05 12:00:00"},
                      DateCase{"OneThirdOfADay", 45356.0 + 1.0 / 3.0, "2024-03-05 08:00:00"},
                      // Before day zero the time of day still runs forward from midnight.
                      DateCase{"BeforeDayZeroWithTime", -1.25, "1899-12-29 06:00:00"},
                      DateCase{"HalfADayBeforeZero", -0.5, "1899-12-30 12:00:00"},
                      DateCase{"LongAgo", -36522.0, "1800-01-01 00:00:00"},
                      DateCase{"AfterLibmdbsLimit", 329831.55156250, "2803-01-16 13:14:15"},
                      DateCase{"RoundsUpToTheNextDay", 45356.999999999, "2024-03-06 00:00:00"},
                      DateCase{"RoundsUpBeforeDayZero", -1.999999999, "1899-12-30 00:00:00"},
                      DateCase{"LastSecond", 2958465.99998843, "9999-12-31 23:59:59"},
                      DateCase{"FirstDay", -657434.0, "0100-01-01 00:00:00"},
                      DateCase{"BeforeYear100", -657435.0, ""}, DateCase{"AfterYear9999", 2958466.0, ""},
                      DateCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), ""},
                      DateCase{"Infinite", std::numeric_limits<double>::infinity(), ""}),
    CaseName());

TEST(JetValue, MoneyIsExact) {
  // The argument is a count of ten-thousandths, written with exactly four decimals. INT64_MIN
  // covers the one value whose magnitude has no positive int64 counterpart.
  EXPECT_EQ(JetValue::Money(-123456), "-12.3456");
  EXPECT_EQ(JetValue::Money(1), "0.0001");
  EXPECT_EQ(JetValue::Money(0), "0.0000");
  EXPECT_EQ(JetValue::Money(1000000), "100.0000");
  EXPECT_EQ(JetValue::Money(INT64_MAX), "922337203685477.5807");
  EXPECT_EQ(JetValue::Money(INT64_MIN), "-922337203685477.5808");
}

// Builds the layout the tests feed to Numeric: one sign byte (0x80 when negative), then four
// 32-bit words, most significant first, each written low byte first. The result is 17 bytes.
std::vector<uint8_t> NumericBytes(bool negative, std::vector<uint32_t> wordsMostSignificantFirst) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(negative ? 0x80 : 0x00)};
  for (uint32_t w : wordsMostSignificantFirst) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(w >> (8 * k)));
  }
  return bytes;
}

TEST(JetValue, DecimalIsExact) {
  // The second argument is the number of digits after the point: 1250 with 2 gives "12.50". A
  // negative zero prints without its sign, and the words {0, 1, 0, 1} hold 1·2^64 + 1. The last
  // case is 2^128 − 1 with ten decimals.
  EXPECT_EQ(JetValue::Numeric(NumericBytes(true, {0, 0, 0, 1250}).data(), 2), "-12.50");
  EXPECT_EQ(JetValue::Numeric(NumericBytes(false, {0, 0, 0, 5}).data(), 4), "0.0005");
  EXPECT_EQ(JetValue::Numeric(NumericBytes(false, {0, 0, 0, 0}).data(), 0), "0");
  EXPECT_EQ(JetValue::Numeric(NumericBytes(true, {0, 0, 0, 0}).data(), 2), "0.00");
  // 2^64 + 1: digits beyond a double's precision stay exact.
  EXPECT_EQ(JetValue::Numeric(NumericBytes(false, {0, 1, 0, 1}).data(), 0), "18446744073709551617");
  EXPECT_EQ(
      JetValue::Numeric(NumericBytes(false, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}).data(), 10),
      "34028236692093846346337460743.1768211455");
}

TEST(JetValue, TextInBothForms) {
  // UCS-2: "Zoë"
  const uint8_t plain[] = {'Z', 0, 'o', 0, 0xEB, 0};
  // Plain text is UTF-16 with the low byte first, converted to UTF-8.
  EXPECT_EQ(JetValue::Text(plain, sizeof plain), "Zo\xC3\xAB");
  // Compressed "Ab", then two-byte U+6771, then back to "c".
  const uint8_t compressed[] = {0xFF, 0xFE, 'A', 'b', 0x00, 0x71, 0x67, 0x00, 'c'};
  EXPECT_EQ(JetValue::Text(compressed, sizeof compressed),
            "Ab\xE6\x9D\xB1"
            "c");
  // A surrogate pair and a lone surrogate.
  const uint8_t pair[] = {0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8};
  // A valid surrogate pair becomes one 4-byte UTF-8 character. A lone surrogate becomes U+FFFD.
  EXPECT_EQ(JetValue::Text(pair, sizeof pair), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
  EXPECT_EQ(JetValue::Text(plain, 0), "");
  // An odd last byte of plain text is dropped.
  EXPECT_EQ(JetValue::Text(plain, 3), "Z");
}

TEST(JetValue, Guid) {
  // The first three groups are stored low byte first and come out reversed: FF 19 96 6F prints as
  // 6F9619FF. The last eight bytes keep their stored order.
  const uint8_t guid[] = {0xFF, 0x19, 0x96, 0x6F, 0x86, 0x8B, 0x11, 0xD0,
                          0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF};
  EXPECT_EQ(JetValue::Guid(guid), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
}

}  // namespace
