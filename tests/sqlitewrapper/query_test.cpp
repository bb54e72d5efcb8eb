/*
 * Tests sqlite::Query against a temporary database file. Each test gets a fresh UPDATECONFIG table
 * with two rows, one filled and one whose UPDATED and N are NULL. The tests check preparing,
 * stepping, reading columns by name, binding and executing, and the exact message and code of each
 * SqlError thrown. Writes are checked through OtherConnection, a second plain sqlite3 connection
 * to the same file, so they count only once they reach the file. The lock tests use that
 * connection to take or hold an exclusive lock.
 */
#include "sqlitewrapper/query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <functional>

#include "sqlite_test_util.h"
#include "sqlitewrapper/database.h"

namespace {

using sqlitetest::OtherConnection;

class QueryTest : public ::testing::Test {
 protected:
  // The CREATE and the INSERT go through Execute as one text with two statements. The rows read
  // back later show that Execute runs both, unlike a Query, which runs only the first statement of
  // its text.
  void SetUp() override {
    path_ = XString::FromQString(dir_.filePath("q.db"));
    db_.Open(path_, XString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db_.Execute(
        "CREATE TABLE UPDATECONFIG (ELEMENT TEXT PRIMARY KEY, UPDATED TEXT, N INTEGER);"
        "INSERT INTO UPDATECONFIG VALUES ('DAILY_ATT', '2024-03-20 09:05:07.004', 42), ('PERIOD_ATT', NULL, NULL)");
  }
  // Declared before db_, so it is destroyed after it: the connection closes before the folder and
  // its file are removed.
  QTemporaryDir dir_;
  XString path_;
  sqlite::Database db_;
};

// What FailureOf saw: the SqlError's what() text and Code(), or "<no error>" and 0 when op
// returned without throwing.
struct Failure {
  std::string message;
  int32_t code = 0;
};

Failure FailureOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const sqlite::SqlError& e) {
    return {e.what(), e.Code()};
  }
  return {"<no error>", 0};
}

TEST_F(QueryTest, ReadsRowsByColumnNameIgnoringCase) {
  sqlite::Query query(db_);
  // ORDER BY ELEMENT puts DAILY_ATT first, so the first row has values and the second has only
  // NULLs.
  query.PrepareFormatted("SELECT UPDATED, N FROM UPDATECONFIG WHERE ELEMENT='%q' OR ELEMENT='%q' ORDER BY ELEMENT",
                         "DAILY_ATT", "PERIOD_ATT");
  // Lookup ignores case and works before the first Step, using the prepared statement's columns;
  // indexes are zero-based in SELECT order.
  EXPECT_EQ(query.FindColumn("updated"), 0);
  EXPECT_EQ(query.FindColumn("n"), 1);
  ASSERT_TRUE(query.Step());
  EXPECT_EQ(query.StringColumn("Updated"), std::optional<XString>("2024-03-20 09:05:07.004"));
  // An INTEGER column reads back as text: 42 becomes "42".
  EXPECT_EQ(query.StringColumn("N"), std::optional<XString>("42"));
  ASSERT_TRUE(query.Step());
  // SQL NULL comes back as std::nullopt, not as an empty string.
  EXPECT_EQ(query.StringColumn("UPDATED"), std::nullopt);
  // After the last row the statement is not run again, however often it is stepped.
  EXPECT_FALSE(query.Step());
  EXPECT_FALSE(query.Step());
  EXPECT_FALSE(query.Step());
  query.Finalize();
  // Finalize releases the statement, and a second Finalize then throws, as the finalize_twice case
  // shows.
  EXPECT_FALSE(query.IsPrepared());
}

// Text with no statement in it (empty, white space, or only a comment) leaves the query unprepared
// without throwing. Sql() still returns the text as given.
TEST_F(QueryTest, ConstructorPreparesOnlyRealStatements) {
  struct Case {
    const char* name;
    const char* sql;
    bool prepared;
  } cases[] = {
      {"none", "", false},
      {"only_white_space", "  \r\n\t", false},
      {"only_a_comment", "-- nothing here", false},
      {"select", "SELECT 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sqlite::Query query(db_, c.sql);
    EXPECT_EQ(query.IsPrepared(), c.prepared);
    EXPECT_EQ(query.Sql(), XString(c.sql));
  }
}

// The second INSERT after the semicolon never runs. Step returns false because an INSERT yields no
// row, and the other connection sees only row A.
TEST_F(QueryTest, OnlyTheFirstStatementOfATextRuns) {
  sqlite::Query query(db_, "INSERT INTO UPDATECONFIG VALUES ('A', '', 1); INSERT INTO UPDATECONFIG VALUES ('B', '', 2)");
  EXPECT_FALSE(query.Step());
  OtherConnection other(path_.ToStd());
  EXPECT_EQ(other.Rows("SELECT ELEMENT FROM UPDATECONFIG WHERE N IN (1, 2)"), std::vector<std::string>{"A"});
}

// Each case runs one operation through FailureOf and compares the code and the whole what() text,
// shaped "Sql Error: <SQLite message> (<detail>) (<where>)". The wrapper's own precondition
// failures carry -1 and an empty SQLite message, text with nothing to prepare carries 101, and
// SQLite failures keep SQLite's code, extended where SQLite gives one.
TEST_F(QueryTest, Failures) {
  // Never opened, for the "No database" cases.
  sqlite::Database closed;
  struct Case {
    const char* name;
    std::function<void()> op;
    const char* message;
    int32_t code;
  } cases[] = {
      {"prepare_empty", [&] { sqlite::Query(db_).Prepare(""); },
       "Sql Error:  (no statement to prepare) (sqlite::Query::Prepare)", 101},
      {"prepare_comment", [&] { sqlite::Query(db_).Prepare("/* nothing */"); },
       "Sql Error:  (no statement to prepare) (sqlite::Query::Prepare)", 101},
      {"prepare_closed", [&] { sqlite::Query(closed).Prepare("SELECT 1"); },
       "Sql Error:  (No database) (sqlite::QueryImp::prepare)", -1},
      {"construct_closed", [&] { sqlite::Query(closed, "SELECT 1"); },
       "Sql Error:  (No database) (sqlite::QueryImp::prepare)", -1},
      {"prepare_syntax", [&] { sqlite::Query(db_).Prepare("SELEC 1"); },
       "Sql Error: near \"SELEC\": syntax error (failed) (sqlite::QueryImp::prepare)", SQLITE_ERROR},
      {"prepare_missing_table", [&] { sqlite::Query(db_).Prepare("SELECT * FROM nowhere"); },
       "Sql Error: no such table: nowhere (failed) (sqlite::QueryImp::prepare)", SQLITE_ERROR},
      {"step_unprepared", [&] { sqlite::Query(db_).Step(); },
       "Sql Error:  (No prepared statement) (sqlite::Query::Step)", -1},
      {"finalize_unprepared", [&] { sqlite::Query(db_).Finalize(); },
       "Sql Error:  (No prepared statement) (sqlite::Query::Finalize)", -1},
      {"find_column_unprepared", [&] { sqlite::Query(db_).FindColumn("N"); },
       "Sql Error:  (No prepared statement) (sqlite::Query::FindColumn)", -1},
      {"string_column_unprepared", [&] { sqlite::Query(db_).StringColumn("N"); },
       "Sql Error:  (No prepared statement) (sqlite::Query::FindColumn)", -1},
      {"find_missing_column", [&] { sqlite::Query(db_, "SELECT N FROM UPDATECONFIG").FindColumn("missing"); },
       "Sql Error:  (Request for non-existent column \"missing\") (sqlite::Query::FindColumn)", -1},
      {"finalize_twice",
       [&] {
         // The first Finalize succeeds; the second finds no statement and throws.
         sqlite::Query query(db_, "SELECT 1");
         query.Finalize();
         query.Finalize();
       },
       "Sql Error:  (No prepared statement) (sqlite::Query::Finalize)", -1},
      {"step_constraint", [&] { sqlite::Query(db_, "INSERT INTO UPDATECONFIG VALUES ('DAILY_ATT', '', 0)").Step(); },
       "Sql Error: UNIQUE constraint failed: UPDATECONFIG.ELEMENT (failed) (sqlite::Query::Step)",
       SQLITE_CONSTRAINT_PRIMARYKEY},
      {"execute_constraint",
       [&] {
         // Execute puts the SQLite message into the detail as well, where Step writes "(failed)".
         sqlite::Query query(db_, "INSERT INTO UPDATECONFIG VALUES (?, '', 0)");
         query.BindText(1, "DAILY_ATT");
         query.Execute();
       },
       "Sql Error: UNIQUE constraint failed: UPDATECONFIG.ELEMENT (UNIQUE constraint failed: UPDATECONFIG.ELEMENT) "
       "(sqlite::Query::Execute)",
       SQLITE_CONSTRAINT_PRIMARYKEY},
      {"bind_out_of_range",
       [&] {
         // The statement has one parameter, so binding index 2 fails at once, before any step.
         sqlite::Query query(db_, "SELECT ?");
         query.BindText(2, "x");
       },
       "Sql Error: column index out of range (failed) (sqlite::Query::BindText)", SQLITE_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Failure failure = FailureOf(c.op);
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.code, c.code);
  }
}

// One prepared INSERT is bound and executed three times, and each Execute returns the one row it
// changed. Quotes and SQL text in the bound values are stored as plain data, and an empty string
// is stored as well.
TEST_F(QueryTest, BoundStatementRunsAgainAndAgain) {
  sqlite::Query insert(db_, "INSERT INTO UPDATECONFIG (ELEMENT, UPDATED) VALUES (?, ?)");
  const char* values[][2] = {{"O'Neil", "a"}, {"x'); DROP TABLE UPDATECONFIG; --", "b"}, {"", ""}};
  for (const auto& row : values) {
    insert.BindText(1, row[0]);
    insert.BindText(2, row[1]);
    EXPECT_EQ(insert.Execute(), 1);
  }
  sqlite::Query update(db_, "UPDATE UPDATECONFIG SET N=1 WHERE ELEMENT=?");
  update.BindText(1, "nobody");
  // An UPDATE that matches no row returns 0 instead of throwing.
  EXPECT_EQ(update.Execute(), 0);
  OtherConnection other(path_.ToStd());
  // The filter keeps only the three new rows: DAILY_ATT has N 42 and PERIOD_ATT has UPDATED NULL.
  // Ordering by UPDATED gives "", "a", "b", and the empty ELEMENT and UPDATED of the first row
  // join to "|".
  EXPECT_EQ(other.Rows("SELECT ELEMENT, UPDATED FROM UPDATECONFIG WHERE N IS NULL AND UPDATED IS NOT NULL ORDER BY "
                       "UPDATED"),
            (std::vector<std::string>{"|", "O'Neil|a", "x'); DROP TABLE UPDATECONFIG; --|b"}));
}

// After Execute throws on the duplicate key, the statement must hold no lock. The other connection
// can therefore still take an exclusive lock, write and commit.
TEST_F(QueryTest, FailedExecuteHoldsNoLock) {
  sqlite::Query insert(db_, "INSERT INTO UPDATECONFIG (ELEMENT) VALUES ('DAILY_ATT')");
  EXPECT_THROW(insert.Execute(), sqlite::SqlError);
  OtherConnection other(path_.ToStd());
  EXPECT_EQ(other.Exec("BEGIN EXCLUSIVE; UPDATE UPDATECONFIG SET N=7; COMMIT"), SQLITE_OK) << other.Error();
}

// The query is prepared before the other connection locks the file, so the error comes from Step.
// A 1 ms busy timeout keeps the wait short, and the error must be the BusyError subclass carrying
// SQLITE_BUSY.
TEST_F(QueryTest, StepOnALockedFileIsBusy) {
  OtherConnection other(path_.ToStd());
  sqlite::Query query(db_, "SELECT N FROM UPDATECONFIG");
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  db_.SetBusyTimeout(1);
  try {
    query.Step();
    FAIL() << "no error";
  } catch (const sqlite::BusyError& e) {
    EXPECT_STREQ(e.what(), "Sql Error: database is locked (failed) (sqlite::Query::Step)");
    EXPECT_EQ(e.Code(), SQLITE_BUSY);
  }
  // Ends the other connection's exclusive transaction before it closes.
  other.Exec("ROLLBACK");
}

}  // namespace
