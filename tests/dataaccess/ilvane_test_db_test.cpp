// The generated Ilvane database, read the way the bridge reads it: through the unixODBC
// driver manager and the SQLite ODBC driver, by data source name.

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "support/ilvane_db.h"

namespace {

using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;

using Row = std::vector<std::optional<std::string>>;

//! One connection to a data source; every statement runs on a fresh handle.
class OdbcSession {
 public:
  // The failure is not thrown: it is kept in connected_ and error_, and each test asserts
  // connected() and prints error() itself. applyToProcess runs before any handle is allocated, so
  // whatever it sets for the process is already in place when SQLConnect looks up the data source
  // name.
  explicit OdbcSession(const IlvaneDb& db) {
    db.applyToProcess();
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // The ODBC version must be set on the environment before a connection handle is allocated from
    // it; otherwise the driver manager refuses the connection handle with a function sequence
    // error.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    const std::string dsn = db.dsn().toStdString();
    // The data source is opened by name alone: the user and password are passed as null with
    // length 0, and SQL_NTS marks the name as terminated.
    connected_ = SQL_SUCCEEDED(SQLConnect(dbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(dsn.c_str())),
                                          SQL_NTS, nullptr, 0, nullptr, 0));
    if (!connected_) error_ = diagnostics(SQL_HANDLE_DBC, dbc_);
  }
  // Disconnect only when connected, since disconnecting a connection that never opened is itself
  // an error. The connection handle is freed before the environment because an environment cannot
  // be freed while a connection allocated from it still exists.
  ~OdbcSession() {
    if (connected_) SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  // Each session owns its handles, so a copy would free the same handles twice.
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  bool connected() const { return connected_; }
  //! SQLSTATE and message of the last failure.
  const std::string& error() const { return error_; }

  //! Every row of the query, each column read as narrow text; nullopt rows when it fails.
  std::optional<std::vector<Row>> rows(const std::string& sql) {
    // Rows are fetched until SQLFetch stops succeeding, whether at the end of the result or on an
    // error; the rows gathered so far are returned either way. Within a row each cell comes from
    // text(), so a NULL or unreadable cell becomes nullopt in that position.
    return run(sql, [](SQLHSTMT stmt, SQLSMALLINT columns) {
      std::vector<Row> result;
      while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        Row row;
        // ODBC numbers columns from 1, so the loop runs from 1 through the count that run() passed
        // in.
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) row.push_back(text(stmt, c));
        result.push_back(row);
      }
      return result;
    });
  }

  //! The single value of a one-row, one-column query ("" when it fails or is NULL).
  std::string value(const std::string& sql) {
    const auto result = rows(sql);
    // A failed query, an empty result and a NULL first cell all give the same empty string. Tests
    // therefore compare against concrete text such as "40" for a count.
    return result && !result->empty() && (*result)[0][0] ? *(*result)[0][0] : std::string();
  }

  //! The SQL type the driver reports for the first column of the query.
  SQLSMALLINT columnType(const std::string& sql) {
    // The column is described after execution without fetching any row. If the query fails, run()
    // yields nullopt, and value_or turns that into SQL_UNKNOWN_TYPE, which matches none of the
    // expected types. A name longer than the 64-byte buffer is only truncated, which is harmless
    // because only the type is used.
    return run(sql,
               [](SQLHSTMT stmt, SQLSMALLINT) {
                 SQLCHAR name[64];
                 SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
                 SQLULEN size = 0;
                 SQLDescribeCol(stmt, 1, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
                 return type;
               })
        .value_or(SQL_UNKNOWN_TYPE);
  }

  //! The first column of the first row read as an ODBC time stamp.
  std::optional<SQL_TIMESTAMP_STRUCT> timestamp(const std::string& sql) {
    // The driver converts column 1 to SQL_C_TYPE_TIMESTAMP. A missing row, a failed conversion and
    // a NULL value each give nullopt. The outer optional from run() for a failed statement is then
    // collapsed by value_or(nullopt), so both levels of failure end in one nullopt.
    return run(sql,
               [](SQLHSTMT stmt, SQLSMALLINT) -> std::optional<SQL_TIMESTAMP_STRUCT> {
                 SQL_TIMESTAMP_STRUCT ts{};
                 SQLLEN indicator = 0;
                 if (!SQL_SUCCEEDED(SQLFetch(stmt)) ||
                     !SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator)) ||
                     indicator == SQL_NULL_DATA) {
                   return std::nullopt;
                 }
                 return ts;
               })
        .value_or(std::nullopt);
  }

 private:
  // Each statement gets its own handle, which is freed on both paths before returning, so no
  // cursor stays open between calls. The result is wrapped in an optional of whatever the reader
  // returns, and it is nullopt only when SQLExecDirect fails. error_ is set on failure but never
  // cleared on success, so after a later success it still shows the older failure.
  template <typename Reader>
  auto run(const std::string& sql, Reader reader) -> std::optional<decltype(reader(SQLHSTMT{}, 0))> {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    std::optional<decltype(reader(SQLHSTMT{}, 0))> result;
    if (SQL_SUCCEEDED(
            SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS))) {
      // The column count is handed to the reader, and the reader alone decides how much to fetch
      // and read.
      SQLSMALLINT columns = 0;
      SQLNumResultCols(stmt, &columns);
      result = reader(stmt, columns);
    } else {
      error_ = diagnostics(SQL_HANDLE_STMT, stmt);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return result;
  }

  // Long values come in pieces: keep reading while the driver says 01004 (truncated).
  static std::optional<std::string> text(SQLHSTMT stmt, SQLUSMALLINT column) {
    // A value the driver reports as NULL returns nullopt, while an empty value returns "", so the
    // two stay distinct for callers. For example, ZX reads as "" and the ID of student 10008 reads
    // as nullopt.
    std::string value;
    // Each piece the driver writes into the buffer is null-terminated, so one call carries at most
    // 255 bytes of data. Take a 600-byte value: the first call reports indicator 600 and 255 bytes
    // are kept; the second reports 345 and 255 more are kept; the third succeeds with 90, for a
    // total of 600.
    char buffer[256];
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      // SQL_NO_DATA here means every piece was already returned by earlier calls.
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) return std::nullopt;
      if (indicator == SQL_NULL_DATA) return std::nullopt;
      // A piece is truncated when the driver returns the info code and the remaining length is
      // unknown or does not fit the buffer; only then is another call needed.
      const bool more =
          rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer));
      // On a full piece the terminator byte is left out; otherwise the indicator gives the exact
      // remaining length.
      value.append(buffer, more ? sizeof buffer - 1 : static_cast<size_t>(indicator));
      if (!more) break;
    }
    return value;
  }

  // Only the first diagnostic record is read. The SQLSTATE is five characters plus its terminator,
  // and the message is cut at 511 bytes. When no record exists the buffers stay zeroed, so the
  // result is a single space.
  static std::string diagnostics(SQLSMALLINT kind, SQLHANDLE handle) {
    SQLCHAR state[6] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(kind, handle, 1, state, &native, message, sizeof message, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
  }

  // Both handles are owned by the session and are freed only in the destructor.
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  // error_ holds the latest connect or statement failure, formatted as "SQLSTATE message".
  std::string error_;
};

IlvaneDbOptions variant(const char* name) {
  // Only the variant is set; every other option keeps its default.
  IlvaneDbOptions options;
  options.variant = name;
  return options;
}

// expected is compared with the text that value() returns, because counts are read as narrow text.
struct CountCase {
  const char* name;
  const char* sql;
  const char* expected;
};

// Sizes fixed by construction for 2 schools of 40 students.
TEST(IlvaneTestDb, DataSourceAnswersTheCountsTheDataIsBuiltWith) {
  // Each expected count follows from how the data is built. In "school-list", only location codes
  // with live students count, so school 3, which holds deleted students only, and code 0 both drop
  // out, leaving 2. "calendar.saturdays" relies on SQLite's strftime('%w'), which gives '6' for
  // Saturday.
  const CountCase cases[] = {
      {"students.school1", "SELECT COUNT(*) FROM STU WHERE SC = 1", "40"},
      {"students.school2", "SELECT COUNT(*) FROM STU WHERE SC = 2", "40"},
      {"students.deleted-only-school", "SELECT COUNT(*) FROM STU WHERE SC = 3 AND DEL = 1", "3"},
      {"students.deleted-only-school.live", "SELECT COUNT(*) FROM STU WHERE SC = 3 AND DEL = 0", "0"},
      {"locations", "SELECT COUNT(*) FROM LOC", "5"},
      {"school-list",
       "SELECT COUNT(*) FROM (SELECT DISTINCT LOC.NM, LOC.CD FROM LOC, STU  WHERE STU.SC = LOC.CD "
       "AND LOC.CD <> 0 AND LOC.DEL = 0 AND STU.DEL = 0)",
       "2"},
      {"abs.school1", "SELECT COUNT(*) FROM ABS WHERE ABS.DEL = 0 AND ABS.SC = 1", "9"},
      {"cod.home-languages",
       "SELECT COUNT(*) FROM COD WHERE COD.TC = 'STU' AND COD.FC = 'HL' AND COD.DEL = 0 "
       "AND (COD.SC = 1 OR COD.SC = 0)",
       "6"},
      {"cod.relationship-twice", "SELECT COUNT(*) FROM COD WHERE TC = 'CON' AND FC = 'RL' AND CD = 'G'", "2"},
      {"cod.sports-school2",
       "SELECT COUNT(*) FROM COD WHERE COD.TC = 'SUP' AND (COD.FC = 'S1' OR COD.FC = 'S2' "
       "OR COD.FC = 'S3') AND COD.DEL = 0 AND COD.SC = 2",
       "1"},
      {"calendar.saturdays", "SELECT COUNT(*) FROM DAY WHERE SC = 1 AND strftime('%w', DT) = '6'", "1"},
      {"terms.school1", "SELECT COUNT(*) FROM TRM WHERE DEL = 0 AND SC = 1", "7"},
      {"terms.lower-case-year", "SELECT COUNT(*) FROM TRM WHERE TM = 'y'", "1"},
      {"grading-periods", "SELECT COUNT(*) FROM GRP", "1"},
      {"teachers.without-number", "SELECT COUNT(*) FROM TCH WHERE TN = 0", "2"},
  };
  OdbcSession odbc(IlvaneDb::get());
  ASSERT_TRUE(odbc.connected()) << odbc.error();
  // error() shows the most recent failure, which may belong to an earlier case because a success
  // does not clear it.
  for (const CountCase& c : cases) EXPECT_EQ(odbc.value(c.sql), c.expected) << c.name << ": " << odbc.error();
}

// Tables whose size the seed decides: the driver sees every row the file holds.
TEST(IlvaneTestDb, DataSourceSeesEveryRowOfTheFile) {
  const IlvaneDb& db = IlvaneDb::get();
  OdbcSession odbc(db);
  ASSERT_TRUE(odbc.connected()) << odbc.error();
  for (const char* table : {"CON", "LKR", "SUP", "SEC", "TCH", "STF", "DAY", "CRS", "MST", "ATT", "GRD",
                            "MED", "MHS", "IMM", "ADS", "FEE"}) {
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    const std::string viaOdbc = odbc.value(sql);
    // The driver's count must match the count db.scalar gives for the same SQL.
    EXPECT_EQ(viaOdbc, db.scalar(QString::fromStdString(sql)).toStdString()) << table;
    // A failed query gives an empty string, which is read as 0, so stoi cannot throw and the check
    // fails instead.
    EXPECT_GT(std::stoi(viaOdbc.empty() ? "0" : viaOdbc), 0) << table;
  }
}

// The leave-date window exactly as the bridge writes it (a date literal), on the day the data is arranged
// around: of the fixed students 0-7 only the active one, the one leaving later, the one without dates and the
// one without permanent id remain.
TEST(IlvaneTestDb, LeaveDateWindowKeepsTheFixedCasesApart) {
  OdbcSession odbc(IlvaneDb::get());
  ASSERT_TRUE(odbc.connected()) << odbc.error();
  // LD is compared with the date as a quoted literal, and IS NULL keeps students without a leave
  // date. The SN bound limits the result to the fixed students.
  const auto rows =
      odbc.rows("SELECT STU.SN FROM STU WHERE STU.DEL = 0 AND STU.SC = 1 AND (STU.LD IS NULL OR STU.LD > '" +
                std::string(ilvane::test::kIlvaneToday) + "') AND STU.SN <= 10008 ORDER BY STU.SN");
  ASSERT_TRUE(rows) << odbc.error();
  std::vector<std::string> numbers;
  // A NULL number is shown as "NULL" so it cannot silently drop out of the comparison.
  for (const Row& row : *rows) numbers.push_back(row[0].value_or("NULL"));
  EXPECT_EQ(numbers, (std::vector<std::string>{"10001", "10005", "10007", "10008"}));
}

TEST(IlvaneTestDb, TextComesBackByteForByte) {
  OdbcSession odbc(IlvaneDb::get());
  ASSERT_TRUE(odbc.connected()) << odbc.error();
  // Apostrophes, an ampersand, tabs, CR LF and non-ASCII bytes must all come back unchanged
  // through narrow SQL_C_CHAR reads.
  const auto rows = odbc.rows("SELECT LN, FN, MN, HP, AD, PG, RZC, RZX, ZX, ID FROM STU WHERE SN = 10001");
  ASSERT_TRUE(rows && rows->size() == 1) << odbc.error();
  const Row expected{"O'Brien",
                     "Siobh\xC3\xA1n",
                     "Zo\xC3\xAB",
                     "Peanut\tallergy\r\nCarries EpiPen",
                     "55 Oak St\tUnit 2",
                     "Mr. & Mrs. O'Brien",
                     "92101",
                     "1234",
                     "",
                     "100001"};
  EXPECT_EQ((*rows)[0], expected);
  // An empty ID and a NULL ID must differ: student 10008's ID is NULL and reads as nullopt, while
  // ZX above reads as "".
  EXPECT_EQ(odbc.rows("SELECT ID FROM STU WHERE SN = 10008")->at(0)[0], std::nullopt);
}

struct TypeCase {
  const char* column;
  const char* table;
  // type holds the sqlext.h type code the driver is expected to report.
  SQLSMALLINT type;
};

TEST(IlvaneTestDb, DriverMapsTheDeclaredTypes) {
  const TypeCase cases[] = {
      {"SN", "STU", SQL_INTEGER},        {"GR", "STU", SQL_SMALLINT},        {"LN", "STU", SQL_VARCHAR},
      {"LD", "STU", SQL_TYPE_TIMESTAMP}, {"DTS", "ATT", SQL_TYPE_TIMESTAMP}, {"CO", "MED", SQL_LONGVARCHAR},
      {"AM", "FEE", SQL_DOUBLE},
  };
  OdbcSession odbc(IlvaneDb::get());
  ASSERT_TRUE(odbc.connected()) << odbc.error();
  for (const TypeCase& c : cases) {
    // The query takes the form "SELECT STU.SN FROM STU", with the column qualified by its table.
    EXPECT_EQ(odbc.columnType(std::string("SELECT ") + c.table + "." + c.column + " FROM " + c.table), c.type)
        << c.table << "." << c.column;
  }
  // A date-only leave date comes back as a time stamp at midnight.
  const auto left = odbc.timestamp("SELECT LD FROM STU WHERE SN = 10002");
  ASSERT_TRUE(left) << odbc.error();
  EXPECT_EQ((std::vector<int>{left->year, left->month, left->day, left->hour, left->minute}),
            (std::vector<int>{2026, 12, 13, 0, 0}));
  // Student 10001 has no leave date, so the NULL gives nullopt.
  EXPECT_EQ(odbc.timestamp("SELECT LD FROM STU WHERE SN = 10001"), std::nullopt);
  // At least one attendance time stamp carries an hour other than 00, so DTS holds times of day
  // and not only dates.
  EXPECT_NE(odbc.value("SELECT COUNT(*) FROM ATT WHERE strftime('%H', DTS) <> '00'"), "0");
}

struct VariantCase {
  const char* name;
  const char* variant;
  const char* sql;
  // works records whether the query executes at all; a table or column the variant leaves out
  // makes SQLExecDirect fail.
  bool works;
};

TEST(IlvaneTestDb, VariantsLeaveOutTheirTablesAndFields) {
  const VariantCase cases[] = {
      {"full.att-dts", "full", "SELECT DTS FROM ATT", true},
      {"no-dts.att-dts", "no-dts", "SELECT DTS FROM ATT", false},
      {"no-dts.att-codes", "no-dts", "SELECT SN, DT, AL, A0, A9 FROM ATT", true},
      {"no-dts.lockers", "no-dts", "SELECT COUNT(*) FROM LKR", true},
      {"minimal.att-dts", "minimal", "SELECT DTS FROM ATT", false},
      {"minimal.lockers", "minimal", "SELECT COUNT(*) FROM LKR", false},
      {"minimal.calendar", "minimal", "SELECT COUNT(*) FROM DAY", false},
      {"minimal.terms", "minimal", "SELECT COUNT(*) FROM TRM", false},
      {"minimal.staff", "minimal", "SELECT COUNT(*) FROM STF", false},
      {"minimal.conduct", "minimal", "SELECT COUNT(*) FROM ADS", false},
      {"minimal.contacts-sn", "minimal", "SELECT SN FROM CON", false},
      {"minimal.contacts-pid", "minimal", "SELECT PID, SQ FROM CON", true},
      {"minimal.fees-sn", "minimal", "SELECT SN FROM FEE", false},
      {"minimal.fees-pid", "minimal", "SELECT PID FROM FEE", false},
      {"minimal.med-pid", "minimal", "SELECT PID FROM MED", true},
      {"minimal.student-u5", "minimal", "SELECT U5 FROM STU", false},
      {"minimal.student-ld", "minimal", "SELECT LD FROM STU", true},
      {"full.lockers", "full", "SELECT COUNT(*) FROM LKR", true},
      {"full.contacts-sn", "full", "SELECT SN, PID FROM CON", true},
  };
  for (const VariantCase& c : cases) {
    // Each case opens its own session on the database built for that case's variant.
    OdbcSession odbc(IlvaneDb::get(variant(c.variant)));
    ASSERT_TRUE(odbc.connected()) << c.name << ": " << odbc.error();
    EXPECT_EQ(odbc.rows(c.sql).has_value(), c.works) << c.name << ": " << odbc.error();
  }
}

TEST(IlvaneTestDb, SameSeedWritesTheSameFileAnywhere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  IlvaneDbOptions options = variant("minimal");
  const IlvaneDb first = IlvaneDb::generate(options, dir.filePath("a"));
  const IlvaneDb second = IlvaneDb::generate(options, dir.filePath("b/c"));
  // Only the seed changes between the second and third runs.
  options.seed = 2;
  const IlvaneDb reseeded = IlvaneDb::generate(options, dir.filePath("a"));
  // A file that cannot be opened reads as empty, and the isEmpty assertion below catches that.
  auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray bytes = read(first.databasePath());
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_TRUE(bytes == read(second.databasePath()));
  EXPECT_FALSE(bytes == read(reseeded.databasePath()));
}

struct CommandCase {
  const char* name;
  QStringList args;
};

TEST(IlvaneTestDb, GeneratorRefusesBadCommandLinesAndWritesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("x.db");
  const QString ini = dir.filePath("x.ini");
  const QStringList base{"--out", out,          "--odbcini", ini,      "--dsn", "X",      "--schools",
                         "1",     "--students", "5",         "--days", "3",     "--seed", "1"};
  auto with = [&](const QString& option, const QString& value) {
    QStringList args = base;
    // The value sits right after its option, so the entry at the option's index plus 1 is
    // replaced.
    args[args.indexOf(option) + 1] = value;
    return args;
  };
  auto without = [&](const QString& option) {
    QStringList args = base;
    // Two entries are removed: the option and its value.
    args.remove(args.indexOf(option), 2);
    return args;
  };
  const CommandCase cases[] = {
      {"no-out", without("--out")},
      {"no-dsn", without("--dsn")},
      {"no-seed", without("--seed")},
      {"schools-zero", with("--schools", "0")},
      {"students-negative", with("--students", "-1")},
      {"days-text", with("--days", "many")},
      {"dsn-bracket", with("--dsn", "X]")},
      {"dsn-blank", with("--dsn", " ")},
      {"dsn-too-long", with("--dsn", QString(33, 'D'))},
      {"year-short", base + QStringList{"--year", "27"}},
      {"variant-unknown", base + QStringList{"--variant", "huge"}},
      {"photo-size-text", base + QStringList{"--photos", dir.filePath("p"), "--photo-size", "big"}},
      {"photo-size-tiny", base + QStringList{"--photos", dir.filePath("p"), "--photo-size", "2x2"}},
      {"hazards-without-photos", base + QStringList{"--photo-hazards"}},
  };
  for (const CommandCase& c : cases) {
    QString output;
    // Every bad line must exit with code 2. Neither the database nor the ini file may exist
    // afterwards, so nothing is written before the line is checked.
    EXPECT_EQ(IlvaneDb::runGenerator(c.args, &output), 2) << c.name << ": " << output.toStdString();
    EXPECT_FALSE(QFile::exists(out)) << c.name;
    EXPECT_FALSE(QFile::exists(ini)) << c.name;
  }
}

TEST(IlvaneTestDb, OdbcIniNamesOneDataSourceForTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("demo.db");
  QString output;
  ASSERT_EQ(
      IlvaneDb::runGenerator({"--out", out, "--odbcini", dir.filePath("odbc.ini"), "--dsn", "IlvaneDemo",
                              "--schools", "1", "--students", "3", "--days", "2", "--seed", "7"},
                             &output),
      0)
      << output.toStdString();
  QFile ini(dir.filePath("odbc.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  // The file ends with a newline, so splitting gives a trailing empty entry: 9 lines yield 10
  // entries.
  QStringList lines = QString::fromUtf8(ini.readAll()).split('\n');
  ASSERT_EQ(lines.size(), 10);
  // The driver line names the registered driver, or its library where none is registered.
  EXPECT_TRUE(lines[2] == "Driver=SQLite3" || lines[2].endsWith("/libsqlite3odbc.so"))
      << lines[2].toStdString();
  // The driver line differs between machines, so it is replaced before the exact comparison of the
  // remaining lines.
  lines[2] = "Driver";
  EXPECT_EQ(lines, (QStringList{"[IlvaneDemo]", "Description=Ilvane test database", "Driver",
                                "Database=" + QDir(dir.path()).absoluteFilePath("demo.db"), "Timeout=2000",
                                "NoTXN=1", "LongNames=0", "NoWCHAR=1", "NoCreat=1", ""}));
}

TEST(IlvaneTestDb, PhotosLieInTheFolderTheLocationNames) {
  IlvaneDbOptions options;
  options.photos = true;
  const IlvaneDb& db = IlvaneDb::get(options);
  OdbcSession odbc(db);
  ASSERT_TRUE(odbc.connected()) << odbc.error();
  // Location 1 names the photo folder itself.
  EXPECT_EQ(odbc.value("SELECT PH FROM LOC WHERE CD = 1"), db.photoFolder().toStdString());
  const QDir folder(db.photoFolder());
  // A file that is missing or cannot be opened gives an empty array, which matches none of the
  // expected signatures.
  auto startOf = [&](const std::string& name, int length) {
    QFile f(folder.filePath(QString::fromStdString(name)));
    return f.open(QIODevice::ReadOnly) ? f.read(length) : QByteArray();
  };
  const std::string showcase = odbc.value("SELECT BM FROM STU WHERE SN = 10001");
  const std::string twoFiles = odbc.value("SELECT BM FROM STU WHERE SN = 10005");
  // The expected bytes are the standard signatures of PNG, BMP, GIF, JPEG and binary PPM files.
  EXPECT_EQ(startOf(showcase + ".png", 8), QByteArray("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(startOf(twoFiles + ".bmp", 2), QByteArray("BM"));
  EXPECT_EQ(startOf(twoFiles + ".png", 4), QByteArray("\x89PNG"));
  // This file is named directly rather than through a BM value read from the database.
  EXPECT_EQ(startOf("P10008.png", 4), QByteArray("\x89PNG"));
  EXPECT_EQ(startOf(odbc.value("SELECT BM FROM STU WHERE SN = 10004") + ".gif", 6), QByteArray("GIF89a"));
  EXPECT_EQ(startOf(odbc.value("SELECT BM FROM STU WHERE SN = 10007") + ".jpg", 2), QByteArray("\xff\xd8"));
  EXPECT_EQ(startOf(odbc.value("SELECT BM FROM TCH WHERE SC = 1 AND TN = 1") + ".bmp", 2), QByteArray("BM"));
  EXPECT_EQ(startOf(odbc.value("SELECT BM FROM TCH WHERE SC = 1 AND TN = 4") + ".gif", 6),
            QByteArray("GIF89a"));
  EXPECT_EQ(startOf(odbc.value("SELECT BM FROM TCH WHERE SC = 1 AND TN = 6") + ".ppm", 3),
            QByteArray("P6\n"));
  // Per school: students 0, 3, 4 (two files), 6 and 7; teachers 1, 3, 4 and 6.
  EXPECT_EQ(folder.entryList(QDir::Files).size(), 20);
}

}  // namespace
