// The collations and Access functions of the SQLite copy of an Access file.
#include "dataaccess/access/access_sql_functions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "dataaccess/access/access_sql_rewriter.h"
#include "dataaccess/dataaccess_test_support.h"

namespace {

using dataaccess_test::CaseName;

// Collapses a comparator result to -1, 0 or 1, so the cases state only the direction of an order
// and not the size of the number the comparator returns.
int Sign(int value) {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// One comparison case: order is the expected sign of comparing a with b, and each test also checks
// that swapping a and b flips the sign.
struct OrderCase {
  const char* name;
  const char* a;
  const char* b;
  int order;  // -1, 0, 1
};
// Prints only the case name, so a failing case is reported by name rather than by the raw fields
// of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class AccessTextOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AccessTextOrder, ComparesWithoutCase) {
  // Checking both directions catches an asymmetric comparator. For "Prefix", Smith against
  // smithson must give -1 and smithson against Smith must give 1.
  EXPECT_EQ(Sign(AccessSqlFunctions::CompareText(GetParam().a, GetParam().b)), GetParam().order);
  EXPECT_EQ(Sign(AccessSqlFunctions::CompareText(GetParam().b, GetParam().a)), -GetParam().order);
}

// Case folding must reach beyond ASCII (accented letters, Greek sigma), a shorter prefix and the
// empty string sort first, é sorts after plain e, and a UTF-8 sequence cut short must still
// compare equal to itself rather than fail.
INSTANTIATE_TEST_SUITE_P(Cases, AccessTextOrder,
                         ::testing::Values(OrderCase{"SameLetters", "Smith", "SMITH", 0},
                                           OrderCase{"Accented", "\xC3\xA9mile", "\xC3\x89MILE",
                                                     0},                                   // émile ÉMILE
                                           OrderCase{"Greek", "\xCE\xA3", "\xCF\x83", 0},  // Σ σ
                                           OrderCase{"Prefix", "Smith", "smithson", -1},
                                           OrderCase{"Letters", "adams", "Baker", -1},
                                           OrderCase{"Empty", "", "a", -1}, OrderCase{"BothEmpty", "", "", 0},
                                           OrderCase{"AccentAfterPlainLetters", "e", "\xC3\xA9", -1},
                                           OrderCase{"CutSequence", "a\xC3", "a\xC3", 0}),
                         CaseName());

class AccessNumberOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AccessNumberOrder, ComparesByValue) {
  // CompareNumber orders the texts by the value they spell, not by their bytes.
  EXPECT_EQ(Sign(AccessSqlFunctions::CompareNumber(GetParam().a, GetParam().b)), GetParam().order);
  EXPECT_EQ(Sign(AccessSqlFunctions::CompareNumber(GetParam().b, GetParam().a)), -GetParam().order);
}

// Zeros before or after the digits and a negative zero do not change the value. "9.9999" sorts
// before "10" although its text is longer. The two 21-digit values differ only where a double can
// no longer tell them apart, so the comparison must be exact. Exponents are read, any number sorts
// before text that is not a number, and two such texts compare by bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessNumberOrder,
    ::testing::Values(
        OrderCase{"TrailingZeros", "12.5", "12.5000", 0}, OrderCase{"NegativeZero", "-0.0000", "0", 0},
        OrderCase{"LeadingZeros", "007", "7", 0}, OrderCase{"Length", "9.9999", "10", -1},
        OrderCase{"Negatives", "-12.3456", "-12.3455", -1}, OrderCase{"SignsFirst", "-1", "0.0001", -1},
        // 20 digits: beyond a double, still exact.
        OrderCase{"BeyondDoubles", "12345678901234567890.1", "12345678901234567890.2", -1},
        OrderCase{"Exponent", "1.0e-05", "0.0001", -1}, OrderCase{"NumbersBeforeText", "100", "abc", -1},
        OrderCase{"TextByBytes", "abc", "abd", -1}),
    CaseName());

class AccessFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own in-memory database, so tables made in one test never reach another.
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    // Must run before any statement, or the Access functions and the ACCESSTEXT and ACCESSNUMBER
    // collations used below are unknown to SQLite.
    AccessSqlFunctions::Register(db_);
  }
  void TearDown() override { sqlite3_close(db_); }

  // The first value of the Access SQL text access as text; "NULL" for NULL, "error: ..."
  // when it fails.
  std::string Value(const std::string& access) {
    // The text goes through the rewriter first, so each test is written in Access syntax (for
    // example & for concatenation) and covers the rewrite and the functions together.
    const std::string sql = AccessSqlRewriter::ToSQLite(access);
    sqlite3_stmt* stmt = nullptr;
    // A statement that fails to prepare, such as one calling an unknown function, comes back as
    // "error: " plus the SQLite message and does not stop the test.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      return std::string("error: ") + sqlite3_errmsg(db_);
    std::string out;
    // Steps once, so only the first column of the first row is read.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      // NULL is mapped to the text "NULL" because sqlite3_column_text gives a null pointer for a
      // NULL value, and building a std::string from a null pointer is undefined.
      out = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                ? "NULL"
                : std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    } else {
      // A function that reports an error makes the step fail, so its message (for example
      // "Overflow") is what the test sees. A query with no rows also lands here.
      out = std::string("error: ") + sqlite3_errmsg(db_);
    }
    sqlite3_finalize(stmt);
    return out;
  }

  sqlite3* db_ = nullptr;
};

// A NULL operand counts as empty text unless both are NULL, and numbers join as text, so 12.5 & 3
// gives "12.53".
TEST_F(AccessFunctions, Concatenation) {
  EXPECT_EQ(Value("SELECT 'a' & 'b'"), "ab");
  EXPECT_EQ(Value("SELECT jet_concat(NULL, 'b')"), "b");
  EXPECT_EQ(Value("SELECT jet_concat('a', NULL)"), "a");
  EXPECT_EQ(Value("SELECT jet_concat(NULL, NULL)"), "NULL");
  EXPECT_EQ(Value("SELECT jet_concat(12.5, 3)"), "12.53");
}

TEST_F(AccessFunctions, TextFunctionsCountCharacters) {
  // Lengths and positions count characters, not bytes: 'été' is 6 bytes but len gives 3, and
  // Left(…, 2) returns the 3 bytes of "ét". Right past the end returns the whole text. Mid is
  // 1-based and rejects start 0.
  EXPECT_EQ(Value("SELECT ucase('zo\xC3\xAB')"), "ZO\xC3\x8B");
  EXPECT_EQ(Value("SELECT lcase('\xC3\x89MILE')"), "\xC3\xA9mile");
  EXPECT_EQ(Value("SELECT len('\xC3\xA9t\xC3\xA9')"), "3");
  EXPECT_EQ(Value("SELECT Left('\xC3\xA9t\xC3\xA9', 2)"), "\xC3\xA9t");
  EXPECT_EQ(Value("SELECT right('\xC3\xA9t\xC3\xA9', 1)"), "\xC3\xA9");
  EXPECT_EQ(Value("SELECT right('abc', 9)"), "abc");
  EXPECT_EQ(Value("SELECT mid('abcdef', 2, 3)"), "bcd");
  EXPECT_EQ(Value("SELECT mid('abcdef', 5)"), "ef");
  EXPECT_EQ(Value("SELECT mid('abc', 0)"), "error: Invalid procedure call or argument");
  // The three-argument form takes the start position first and ignores case: from position 2 the
  // "X" matches "x", giving 2, and from position 3 the next match is at 4.
  EXPECT_EQ(Value("SELECT instr(2, 'aXbx', 'x')"), "2");
  EXPECT_EQ(Value("SELECT instr(3, 'aXbx', 'x')"), "4");
  EXPECT_EQ(Value("SELECT instr('abc', 'c')"), "3");  // SQLite's own two-argument form stays
  EXPECT_EQ(Value("SELECT len(NULL)"), "NULL");
}

TEST_F(AccessFunctions, NullsAndConversions) {
  // Nz without a default gives empty text, and IsNull gives -1 for true in the Access manner.
  // "IsNull (0)" checks a space before the parenthesis. Cint and clng round halves to even: 2.5
  // gives 2, 3.5 gives 4, -2.5 gives -2. Cint rejects 40000, which is beyond its integer range.
  EXPECT_EQ(Value("SELECT nz(NULL, 5)"), "5");
  EXPECT_EQ(Value("SELECT nz(NULL)"), "");
  EXPECT_EQ(Value("SELECT nz('x', 5)"), "x");
  EXPECT_EQ(Value("SELECT IsNull(NULL) & ',' & IsNull (0)"), "-1,0");
  EXPECT_EQ(Value("SELECT cint(2.5) || ',' || cint(3.5) || ',' || clng(-2.5)"), "2,4,-2");
  EXPECT_EQ(Value("SELECT cint(40000)"), "error: Overflow");
  EXPECT_EQ(Value("SELECT cstr(NULL)"), "error: Invalid use of Null");
  EXPECT_EQ(Value("SELECT cdbl('1.5') * 2"), "3.0");
}

TEST_F(AccessFunctions, ColumnsUseTheCollations) {
  // A takes TEXT affinity from its declared type, so SQLite turns a number compared with it into
  // text, and the ACCESSNUMBER collation then compares the two texts by value.
  ASSERT_EQ(
      sqlite3_exec(db_,
                   "CREATE TABLE T (N VARCHAR(10) COLLATE ACCESSTEXT, A CURRENCY TEXT COLLATE ACCESSNUMBER)",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  // The amounts are stored as text with four decimals. Their byte order (-3.0000, 100.0000,
  // 12.5000) differs from their value order, which is what the checks below tell apart.
  sqlite3_exec(db_, "INSERT INTO T VALUES ('Smith', '12.5000'), ('adams', '-3.0000'), ('SMITH', '100.0000')",
               nullptr, nullptr, nullptr);
  // Under ACCESSTEXT, 'smith' matches both Smith and SMITH, and DISTINCT counts them as one name,
  // leaving 2 with adams.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM T WHERE N = 'smith'"), "2");
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT N) FROM T"), "2");
  // Smith and SMITH tie on N, so A decides their order: 12.5000 comes before 100.0000.
  EXPECT_EQ(Value("SELECT group_concat(N, ',') FROM (SELECT N FROM T ORDER BY N, A)"), "adams,Smith,SMITH");
  // '12.5000' equals the literal 12.5 by value. "A > 0" counts 12.5000 and 100.0000 but not
  // -3.0000.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM T WHERE A = 12.5"), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM T WHERE A > 0"), "2");
  EXPECT_EQ(Value("SELECT group_concat(A, ',') FROM (SELECT A FROM T ORDER BY A)"),
            "-3.0000,12.5000,100.0000");
  // MAX follows the column's collation, so it picks 100.0000, where byte order would pick 12.5000.
  EXPECT_EQ(Value("SELECT MAX(A) FROM T"), "100.0000");
}

}  // namespace
