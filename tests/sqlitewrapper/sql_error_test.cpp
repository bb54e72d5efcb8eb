/*
 * Tests sqlite::ThrowError and sqlite::Check. The class thrown is chosen from the result code,
 * while the full code and the where and detail texts are kept, and what() joins them. Every error
 * is also caught as an XException. ThrowError gets a null SQLite handle throughout, so
 * SqliteMessage stays empty and what() shows an empty place before the detail.
 */
#include "sqlitewrapper/sql_error.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

// One result code and the exception class it must produce.
struct ClassCase {
  const char* name;
  int32_t code;
  const std::type_info& expected;
};

// Only the low 8 bits choose the class; the code kept is the full one.
const ClassCase kClassCases[] = {
    {"perm", 3, typeid(sqlite::PermError)},
    {"abort", 4, typeid(sqlite::AbortError)},
    {"busy", 5, typeid(sqlite::BusyError)},
    {"busy_snapshot", 517, typeid(sqlite::BusyError)},
    {"ioerr", 10, typeid(sqlite::IOError)},
    {"ioerr_read", 266, typeid(sqlite::IOError)},
    {"ioerr_short_read", 522, typeid(sqlite::IOError)},
    {"mismatch", 20, typeid(sqlite::DataTypeMismatchError)},
    {"generic_error", 1, typeid(sqlite::SqlError)},
    {"constraint_primary_key", 1555, typeid(sqlite::SqlError)},
    {"not_a_database", 26, typeid(sqlite::SqlError)},
    {"wrapper_precondition", -1, typeid(sqlite::SqlError)},
    {"wrapper_nothing_to_prepare", 101, typeid(sqlite::SqlError)},
    {"locked_is_not_busy", 6, typeid(sqlite::SqlError)},
};

// For example, 517 is 2*256+5, so its low 8 bits give 5: it throws BusyError while Code() still
// returns 517. Codes with no class of their own, such as 6, -1 or 101, throw the base SqlError.
TEST(SqlErrorTest, ClassFollowsLowBitsAndCodeKeepsExtendedBits) {
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(c.name);
    try {
      sqlite::ThrowError(c.code, nullptr, "sqlite::Test::Where", "the detail");
      FAIL() << "nothing thrown";
    } catch (const sqlite::SqlError& e) {
      // typeid of the caught reference yields the dynamic class, so a subclass is told apart from
      // the base.
      EXPECT_EQ(typeid(e), c.expected);
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_STREQ(e.what(), "Sql Error:  (the detail) (sqlite::Test::Where)");
      EXPECT_STREQ(e.Where().CStr(), "sqlite::Test::Where");
      EXPECT_STREQ(e.Detail().CStr(), "the detail");
      EXPECT_TRUE(e.SqliteMessage().IsEmpty());
    }
  }
}

TEST(SqlErrorTest, IsCaughtAsTheFoundationException) {
  EXPECT_THROW(sqlite::ThrowError(5, nullptr, "w", "d"), XException);
}

TEST(SqlErrorTest, NullTextsReadBackEmpty) {
  try {
    sqlite::ThrowError(1, nullptr, nullptr, nullptr);
    FAIL() << "nothing thrown";
  } catch (const sqlite::SqlError& e) {
    // Null where and detail texts read back as empty strings, and what() still keeps both pairs of
    // parentheses.
    EXPECT_STREQ(e.what(), "Sql Error:  () ()");
    EXPECT_TRUE(e.Where().IsEmpty());
    EXPECT_TRUE(e.Detail().IsEmpty());
  }
}

// Check passes the code and texts on to a throw only when its condition is false.
TEST(SqlErrorTest, CheckThrowsOnlyWhenTheConditionFails) {
  EXPECT_NO_THROW(sqlite::Check(true, 1, nullptr, "w", "d"));
  EXPECT_THROW(sqlite::Check(false, 1, nullptr, "w", "d"), sqlite::SqlError);
}

}  // namespace
