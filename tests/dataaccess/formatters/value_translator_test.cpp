// Translation of typed column values into text, numbers, truth values and dates, for
// every value kind, including those the SQLite driver never produces.

#include "dataaccess/formatters/value_translator.h"

#include <gtest/gtest.h>

#include <clocale>

#include "dataaccess/dataaccess_test_support.h"
#include "dataaccess/query/database_type.h"
#include "dataaccess/recordset/odbc_value.h"

namespace {

// One value and what each of the four readers must make of it: text, 32-bit integer, double and
// truth value.
struct TranslateCase {
  const char* name;
  OdbcValue value;
  const char* text;
  int32_t integer;
  double real;
  bool truth;
};
void PrintTo(const TranslateCase& c, std::ostream* os) {
  *os << c.name;
}

// A 64-bit integer keeps only its low 32 bits as an int: 5000000000 − 4294967296 = 705032704, and
// 0xFFFFFFFF reads as -1. Its double is 0. Reals print with at most four decimals and no trailing
// zeros, and become ints by truncating toward zero, held at the int32 bounds. Currency yields only
// a double, 125000 ten-thousandths being 12.5. Text becomes an int only when it is all digits, so
// "-5" gives 0. Text is true unless it is empty or "0".
const TranslateCase kCases[] = {
    {"Empty", OdbcValue(), "", 0, 0.0, false},
    {"Null", OdbcValue::Null(), "", 0, 0.0, false},
    {"SmallIntNegative", OdbcValue::Integer(OdbcValue::VT_I2, -7), "-7", -7, -7.0, true},
    {"IntegerZero", OdbcValue::Integer(OdbcValue::VT_I4, 0), "0", 0, 0.0, false},
    {"BigIntKeepsItsText", OdbcValue::Integer(OdbcValue::VT_I8, 5000000000), "5000000000", 705032704, 0.0,
     true},
    {"UnsignedBigIntLow32Signed", OdbcValue::Integer(OdbcValue::VT_UI8, 0xFFFFFFFFLL), "-1", -1, 0.0, true},
    {"TinyIntUnsigned", OdbcValue::Integer(OdbcValue::VT_UI1, 200), "200", 200, 200.0, true},
    {"SignedByteHasNoText", OdbcValue::Integer(OdbcValue::VT_I1, -3), "", -3, -3.0, true},
    {"RealTrimsZeros", OdbcValue::Real(OdbcValue::VT_R8, 12.5), "12.5", 12, 12.5, true},
    {"RealWhole", OdbcValue::Real(OdbcValue::VT_R8, 100.0), "100", 100, 100.0, true},
    {"RealZero", OdbcValue::Real(OdbcValue::VT_R4, 0.0), "0", 0, 0.0, false},
    {"RealTruncatesTowardZero", OdbcValue::Real(OdbcValue::VT_R8, -2.75), "-2.75", -2, -2.75, true},
    {"RealFourDecimals", OdbcValue::Real(OdbcValue::VT_R8, 1.23456), "1.2346", 1, 1.23456, true},
    {"CurrencyNoTextButAmount", OdbcValue::Currency(125000), "", 0, 12.5, false},
    {"BoolTrue", OdbcValue::Bool(true), "True", 1, 1.0, true},
    {"BoolFalse", OdbcValue::Bool(false), "False", 0, 0.0, false},
    {"TextDigitsWithZeros", OdbcValue::Text("007"), "007", 7, 7.0, true},
    {"TextNegativeIsNotDigits", OdbcValue::Text("-5"), "-5", 0, 0.0, true},
    {"TextEmpty", OdbcValue::Text(""), "", 0, 0.0, false},
    {"TextZero", OdbcValue::Text("0"), "0", 0, 0.0, false},
    {"TextDecimal", OdbcValue::Text("2.5"), "2.5", 0, 2.5, true},
    {"TextTwoPoints", OdbcValue::Text("1.2.3"), "1.2.3", 0, 0.0, true},
    {"DecimalNegative", OdbcValue::Decimal("-12.50"), "-12.5", -12, -12.5, true},
    {"DecimalFraction", OdbcValue::Decimal("0.50"), "0.5", 0, 0.5, true},
    {"DecimalZero", OdbcValue::Decimal("0.00"), "0", 0, 0.0, false},
    {"DecimalBeyondIntHeldAtBound", OdbcValue::Decimal("12345678901.5"), "12345678901.5", 2147483647,
     12345678901.5, true},
    {"RealBelowIntHeldAtBound", OdbcValue::Real(OdbcValue::VT_R8, -1e12), "-1000000000000", -2147483647 - 1,
     -1e12, true},
    {"Date", OdbcValue::Date(OdbcValue::AutomationDate(2024, 3, 5, 14, 30, 15)), "2024/03/05 14:30:15", 0,
     0.0, false},
};

class Translate : public testing::TestWithParam<TranslateCase> {};

TEST_P(Translate, EveryReader) {
  const TranslateCase& c = GetParam();
  // A null sink is allowed, and no log entry is expected for this database type.
  const ValueTranslator t(DatabaseType::kMSSQL, nullptr);
  EXPECT_EQ(t.ToText(c.value).ToStd(), c.text);
  EXPECT_EQ(t.ToInt(c.value), c.integer);
  EXPECT_DOUBLE_EQ(t.ToDouble(c.value), c.real);
  EXPECT_EQ(t.ToBool(c.value), c.truth);
}

INSTANTIATE_TEST_SUITE_P(Cases, Translate, testing::ValuesIn(kCases), dataaccess_test::CaseName());

TEST(Translate, FloatIgnoresCurrencyAndDatesNeedDateKind) {
  const ValueTranslator t(DatabaseType::kMSSQL, nullptr);
  EXPECT_FLOAT_EQ(t.ToFloat(OdbcValue::Currency(125000)), 0.0f);
  EXPECT_FLOAT_EQ(t.ToFloat(OdbcValue::Real(OdbcValue::VT_R8, 2.5)), 2.5f);
  const OdbcValue date = OdbcValue::Date(OdbcValue::AutomationDate(2024, 3, 5, 14, 30, 15));
  EXPECT_EQ(t.ToDate(date), XDate(2024, 3, 5));
  EXPECT_EQ(t.ToTime(date).Format("HH:NN:SS").ToStd(), "14:30:15");
  EXPECT_TRUE(t.ToDate(OdbcValue::Null()).IsNull());
  EXPECT_TRUE(t.ToDate(OdbcValue::Text("2024-03-05")).IsNull());
  EXPECT_TRUE(t.ToDateTime(OdbcValue::Integer(OdbcValue::VT_I4, 45000)).IsNull());
}

// For this type, a whole negative decimal is read as an int and logs one level-4 entry. A
// fractional or positive decimal is read without logging, so the count stays at 1.
TEST(Translate, OracleReadsNegativeWholeDecimalsAsIntegers) {
  dataaccess_test::RecordingSink sink;
  const ValueTranslator oracle(DatabaseType::kOracleOdbc, &sink);
  EXPECT_EQ(oracle.ToText(OdbcValue::Decimal("-42")).ToStd(), "-42");
  ASSERT_EQ(sink.entries.size(), 1u);
  EXPECT_EQ(sink.entries[0].level, 4);
  EXPECT_EQ(sink.entries[0].message, "Possibly wrong type trying as Int");
  EXPECT_EQ(sink.entries[0].method, "ODBCDataAccess::TranslateInt");
  EXPECT_EQ(oracle.ToText(OdbcValue::Decimal("-4.5")).ToStd(), "-4.5");
  EXPECT_EQ(oracle.ToText(OdbcValue::Decimal("42")).ToStd(), "42");
  EXPECT_EQ(sink.entries.size(), 1u);
}

TEST(Translate, AutomationDates) {
  // Day zero is 1899-12-30, so 1900-01-01 is 2. An optional seventh argument carries milliseconds.
  EXPECT_DOUBLE_EQ(OdbcValue::AutomationDate(1899, 12, 30, 0, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(OdbcValue::AutomationDate(1900, 1, 1, 0, 0, 0), 2.0);
  EXPECT_DOUBLE_EQ(OdbcValue::AutomationDate(2024, 3, 5, 12, 0, 0), 45356.5);
  // Before the epoch the time of day still counts forward: 29 Dec 1899 06:00 is -1.25.
  EXPECT_DOUBLE_EQ(OdbcValue::AutomationDate(1899, 12, 29, 6, 0, 0), -1.25);
  // Milliseconds of a time stamp survive into the time of day.
  const OdbcValue stamp = OdbcValue::Date(OdbcValue::AutomationDate(2024, 1, 15, 13, 45, 30, 250));
  EXPECT_EQ(ValueTranslator(DatabaseType::kMSSQL, nullptr).ToTime(stamp).Format("HH:NN:SS.LLL").ToStd(),
            "13:45:30.250");
}

TEST(Translate, DecimalsIgnoreTheProcessLocale) {
  // Drivers write DECIMAL text with "."; a user locale with "," must not cut "-12.50" to -12.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // setlocale returns null when the locale is not installed, so the test is skipped rather than
  // run under the wrong locale.
  if (previous == nullptr) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  const ValueTranslator t(DatabaseType::kMSSQL, nullptr);
  EXPECT_DOUBLE_EQ(t.ToDouble(OdbcValue::Decimal("-12.50")), -12.5);
  EXPECT_EQ(t.ToText(OdbcValue::Decimal("-12.50")).ToStd(), "-12.5");
  // Resets LC_NUMERIC to "C" so later tests do not run with a comma as the decimal sign.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
