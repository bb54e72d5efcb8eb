/*
 * Exercises sqlite::Database with GoogleTest: opening, closing, running SQL, tracking
 * transactions, deriving keys and formatting errors. Each test gets a fresh temporary directory
 * and a closed Database from the fixture, and OpenFresh fills t.db with a two-row table. ErrorOf
 * catches a SqlError and hands back its message, code and dynamic type, so cases can check the
 * "Sql Error: <sqlite text> (<detail>) (<method>)" layout. OtherConnection opens the same file on
 * a second connection to read back what Database wrote or to hold a lock against it.
 */
#include "sqlitewrapper/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <typeinfo>

#include "sqlite_test_util.h"
#include "sqlitewrapper/query.h"

namespace {

using sqlitetest::OtherConnection;

// Most tests open with these flags; Flags() must echo them, which ReopensAfterClose checks against
// the spelled-out OR.
constexpr int32_t kReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

class DatabaseTest : public ::testing::Test {
 protected:
  XString PathOf(const char* name) const { return XString::FromQString(dir_.filePath(name)); }
  // Both rows get v='1', so an unfiltered UPDATE changes 2 rows and count(*) reads "2".
  void OpenFresh() {
    db_.Open(PathOf("t.db"), XString(), kReadWriteCreate);
    db_.Execute("CREATE TABLE t (k TEXT PRIMARY KEY, v TEXT); INSERT INTO t VALUES ('a', '1'), ('b', '1')");
  }
  // Declared before db_, so db_ is destroyed first and its connection is gone before QTemporaryDir
  // deletes the directory.
  QTemporaryDir dir_;
  sqlite::Database db_;
};

// Runs op and returns what it threw, so a case can compare message, code and class.
template <typename Op>
std::string ErrorOf(Op op, int32_t* code = nullptr, const std::type_info** type = nullptr) {
  // Only SqlError and its subclasses are caught; any other exception escapes and fails the test.
  // Because e is caught by reference, typeid(e) gives the most-derived class, so a BusyError can
  // be told apart from a plain SqlError.
  try {
    op();
  } catch (const sqlite::SqlError& e) {
    if (code) *code = e.Code();
    if (type) *type = &typeid(e);
    return e.what();
  }
  // A sentinel string makes a missing throw show up as a readable mismatch instead of a null type
  // pointer.
  return "<no error>";
}

TEST_F(DatabaseTest, ConstructedClosedWithoutPath) {
  EXPECT_FALSE(db_.IsOpen());
  EXPECT_TRUE(db_.Path().IsEmpty());
  EXPECT_EQ(db_.Flags(), 0);
  EXPECT_EQ(db_.Handle(), nullptr);
}

TEST_F(DatabaseTest, ExecuteOnClosedDatabase) {
  int32_t code = 0;
  // On a closed database the sqlite part of the message is empty (hence two spaces), and the code
  // is -1 rather than an sqlite code.
  EXPECT_EQ(ErrorOf([&] { db_.Execute("SELECT 1"); }, &code),
            "Sql Error:  (db not open) (sqlite::Database::Execute)");
  EXPECT_EQ(code, -1);
}

TEST_F(DatabaseTest, ExecuteCountsRowsOfTheLastChange) {
  OpenFresh();
  struct Case {
    const char* name;
    const char* sql;
    int32_t changed;
  } cases[] = {
      {"update_matching_none", "UPDATE t SET v='2' WHERE k='zz'", 0},
      {"update_matching_two", "UPDATE t SET v='2'", 2},
      {"insert_one", "INSERT INTO t VALUES ('c', '3')", 1},
      {"delete_one", "DELETE FROM t WHERE k='c'", 1},
      {"last_statement_counts", "UPDATE t SET v='4'; UPDATE t SET v='5' WHERE k='a'", 1},
  };
  // Execute returns the change count of the last statement only: in last_statement_counts the
  // first UPDATE touches 2 rows and the second touches 1, so the result is 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db_.Execute(c.sql), c.changed);
  }
}

TEST_F(DatabaseTest, InTransactionFollowsBeginCommitAndRollback) {
  EXPECT_FALSE(db_.InTransaction()) << "closed";
  OpenFresh();
  EXPECT_FALSE(db_.InTransaction());
  // InTransaction tracks the connection's autocommit state, which these statements switch off and
  // back on.
  db_.Execute("begin transaction");
  EXPECT_TRUE(db_.InTransaction());
  db_.Execute("UPDATE t SET v='9'");
  db_.Execute("commit transaction");
  EXPECT_FALSE(db_.InTransaction());
  db_.Execute("begin transaction");
  db_.Execute("rollback transaction");
  EXPECT_FALSE(db_.InTransaction());
}

TEST_F(DatabaseTest, ExecuteFailuresCarrySqliteMessageTwice) {
  OpenFresh();
  struct Case {
    const char* name;
    const char* sql;
    const char* message;
    int32_t code;
  } cases[] = {
      {"primary_key", "INSERT INTO t VALUES ('a', '9')",
       "Sql Error: UNIQUE constraint failed: t.k (UNIQUE constraint failed: t.k) (sqlite::Database::Execute)",
       SQLITE_CONSTRAINT_PRIMARYKEY},
      {"syntax", "INSERT INTO", "Sql Error: incomplete input (incomplete input) (sqlite::Database::Execute)",
       SQLITE_ERROR},
      {"missing_table", "DELETE FROM nowhere",
       "Sql Error: no such table: nowhere (no such table: nowhere) (sqlite::Database::Execute)",
       SQLITE_ERROR},
      {"type_mismatch", "CREATE TABLE s (i INTEGER) STRICT; INSERT INTO s VALUES ('x')",
       "Sql Error: cannot store TEXT value in INTEGER column s.i (cannot store TEXT value in INTEGER column "
       "s.i) "
       "(sqlite::Database::Execute)",
       SQLITE_CONSTRAINT_DATATYPE},
  };
  // The sqlite message appears both before the parentheses and inside them, and the code is the
  // extended one, for example SQLITE_CONSTRAINT_PRIMARYKEY rather than SQLITE_CONSTRAINT.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t code = 0;
    const std::type_info* type = nullptr;
    EXPECT_EQ(ErrorOf([&] { db_.Execute(c.sql); }, &code, &type), c.message);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(*type, typeid(sqlite::SqlError));
  }
}

TEST_F(DatabaseTest, ExecuteFormattedUsesSqlitePrintf) {
  OpenFresh();
  // %Q adds the surrounding quotes and doubles the inner quote, giving 'O''Neil'. %q only doubles
  // quotes, so the template supplies its own.
  EXPECT_EQ(db_.ExecuteFormatted("INSERT INTO t VALUES (%Q, '%q')", "O'Neil", "it's"), 1);
  OtherConnection other(PathOf("t.db").ToStd());
  EXPECT_EQ(other.Rows("SELECT v FROM t WHERE k='O''Neil'"), std::vector<std::string>{"it's"});
}

TEST_F(DatabaseTest, OpenFailures) {
  struct Case {
    const char* name;
    XString path;
    int32_t flags;
  } cases[] = {
      {"missing_folder", PathOf("no/such/folder/t.db"), kReadWriteCreate},
      {"missing_file_without_create", PathOf("absent.db"), SQLITE_OPEN_READWRITE},
      {"folder_as_file", XString::FromQString(dir_.path()), kReadWriteCreate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t code = 0;
    // A failed open leaves the sqlite part empty and puts the path in the detail slot.
    EXPECT_EQ(ErrorOf([&] { db_.Open(c.path, XString(), c.flags); }, &code),
              "Sql Error:  (" + c.path.ToStd() + ") (sqlite::Database::Open)");
    // Masking with 0xff keeps the primary code, so an extended cant-open variant still matches.
    EXPECT_EQ(code & 0xff, SQLITE_CANTOPEN);
    EXPECT_FALSE(db_.IsOpen());
  }
}

// A second Open while already open neither throws nor switches files, so second.db is never
// created.
TEST_F(DatabaseTest, SecondOpenLeavesTheFirstInUse) {
  db_.Open(PathOf("first.db"), XString(), kReadWriteCreate);
  db_.Open(PathOf("second.db"), XString(), kReadWriteCreate);
  EXPECT_EQ(db_.Path(), PathOf("first.db"));
  EXPECT_FALSE(QFile::exists(dir_.filePath("second.db")));
}

TEST_F(DatabaseTest, ReopensAfterClose) {
  db_.Open(PathOf("first.db"), XString(), kReadWriteCreate);
  db_.Close();
  EXPECT_FALSE(db_.IsOpen());
  db_.Close();  // closing a closed database does nothing
  db_.Open(PathOf("second.db"), XString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  EXPECT_TRUE(db_.IsOpen());
  EXPECT_EQ(db_.Path(), PathOf("second.db"));
  EXPECT_EQ(db_.Flags(), kReadWriteCreate);
}

TEST_F(DatabaseTest, CloseWithAStatementStillOpenReportsAndReleases) {
  OpenFresh();
  // The live Query keeps a prepared statement, which makes the close report SQLITE_BUSY; the
  // database still ends up marked closed.
  sqlite::Query pending(db_, "SELECT k FROM t");
  int32_t code = 0;
  const std::string message = ErrorOf([&] { db_.Close(); }, &code);
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(message.rfind("Sql Error: unable to close due to unfinalized statements", 0), 0u) << message;
  EXPECT_NE(message.find("(failed) (sqlite::Database::Close)"), std::string::npos);
  EXPECT_EQ(code, SQLITE_BUSY);
  EXPECT_FALSE(db_.IsOpen());
}

TEST_F(DatabaseTest, KeyFromPassPhrase) {
  const sqlite::DatabaseKey none = sqlite::DatabaseKey::FromPassPhrase(XString());
  EXPECT_EQ(none.length, 0);
  EXPECT_EQ(none.bytes, (std::array<unsigned char, 16>{}));
  const sqlite::DatabaseKey abc = sqlite::DatabaseKey::FromPassPhrase("abc");
  // A non-empty phrase gives a full 16-byte digest, checked against the known value below.
  EXPECT_EQ(abc.length, 16);
  // RFC 1321 test vector: MD5("abc").
  const std::array<unsigned char, 16> md5 = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                             0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(abc.bytes, md5);
}

TEST_F(DatabaseTest, EmptyKeyOpensAPlainFile) {
  OpenFresh();
  EXPECT_TRUE(db_.IsOpen());
  OtherConnection other(PathOf("t.db").ToStd());
  EXPECT_EQ(other.Rows("SELECT count(*) FROM t"), std::vector<std::string>{"2"});
}

#ifndef ILVANE_CACHE_CODEC
// Without this macro, a non-empty key makes Open throw SQLITE_MISUSE after the connection is
// already made, so IsOpen stays true.
TEST_F(DatabaseTest, RealKeyWithoutCodecIsRefusedButStaysOpen) {
  int32_t code = 0;
  EXPECT_EQ(ErrorOf([&] { db_.Open(PathOf("k.db"), XString("secret"), kReadWriteCreate); }, &code),
            "Sql Error:  (Unable to decrypt database.) (sqlite::Database::Open)");
  EXPECT_EQ(code, SQLITE_MISUSE);
  EXPECT_TRUE(db_.IsOpen());
}
#endif

// Open succeeds on the junk file; the error only surfaces on the first statement. After Close, the
// file's bytes must be unchanged.
TEST_F(DatabaseTest, NotADatabaseFailsOnFirstUseAndIsLeftAlone) {
  const QByteArray junk = "this is a text file, not a database file of any kind\r\n";
  sqlitetest::WriteFile(dir_.filePath("junk.db"), junk);
  db_.Open(PathOf("junk.db"), XString(), kReadWriteCreate);
  int32_t code = 0;
  EXPECT_EQ(ErrorOf([&] { db_.Execute("CREATE TABLE t (k TEXT)"); }, &code),
            "Sql Error: file is not a database (file is not a database) (sqlite::Database::Execute)");
  EXPECT_EQ(code, SQLITE_NOTADB);
  db_.Close();
  EXPECT_EQ(sqlitetest::FileBytes(dir_.filePath("junk.db")), junk);
}

TEST_F(DatabaseTest, LockHeldElsewhereEndsInBusyError) {
  OpenFresh();
  OtherConnection other(PathOf("t.db").ToStd());
  // An exclusive transaction on the other connection blocks both reads and writes from db_.
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  db_.SetBusyTimeout(1);  // the real 30 s would only slow the test down
  struct Case {
    const char* name;
    const char* sql;
  } cases[] = {{"read", "SELECT * FROM t"}, {"write", "UPDATE t SET v='x'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t code = 0;
    const std::type_info* type = nullptr;
    EXPECT_EQ(ErrorOf([&] { db_.Execute(c.sql); }, &code, &type),
              "Sql Error: database is locked (database is locked) (sqlite::Database::Execute)");
    EXPECT_EQ(code, SQLITE_BUSY);
    // Lock contention surfaces as the BusyError subclass, with the same message layout as other
    // failures.
    EXPECT_EQ(*type, typeid(sqlite::BusyError));
  }
  // Once the lock is released, the same Database works again, and the update changes both rows.
  ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(db_.Execute("UPDATE t SET v='x'"), 2);
}

}  // namespace
