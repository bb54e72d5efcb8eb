// Access school files read through the Access file reader: the value kinds of every
// Access column type, NULL beside the empty text, the Access forms of the SQL, the
// existence tests, the password check and the failures in the layer's error form.
#include "dataaccess/access/access_connection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dataaccess/dataaccess_test_support.h"
#include "dataaccess/odbc_data_access.h"
#include "dataaccess/query/database_type.h"
#include "dataaccess/recordset/odbc_exception.h"
#include "dataaccess/recordset/odbc_value.h"
#include "foundation/x_exception.h"
#include "foundation/x_file_spec.h"
#include "support/ilvane_db.h"

namespace {

using dataaccess_test::CaseName;
using dataaccess_test::Entry;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;

// Tests the Access file reader from its connection up through the ODBC data-access layer, on
// school files that IlvaneDb generates from options. TypesOptions describes one school whose TYP
// table holds one row per value case, and FileString turns a path into the connection string that
// both AccessConnection::Open and the layer's Connect accept. The AccessKinds cases read single
// TYP cells and check the OdbcValue kind and value. The AccessLayer fixture connects once per test
// and drives RunQuery, the record cursor and the typed getters, keeping every log line the layer
// writes. The remaining tests cover the database password, refused write statements, files that
// are not Access files and reopening a file that was replaced.
IlvaneDbOptions TypesOptions(const QString& password = QString()) {
  IlvaneDbOptions options;
  options.schools = 1;
  options.students = 12;
  options.days = 3;
  options.variant = "types";
  options.mdb = true;
  options.mdbPassword = password;
  return options;
}

// Every call passes the default options with no password, so each test using it reads the same
// types file; tests that need a password or fewer students ask IlvaneDb::get for other options.
const IlvaneDb& TypesDb() {
  return IlvaneDb::get(TypesOptions());
}

// Uid is fixed to admin and SystemDB names a path that does not exist, which connects anyway
// because workgroup security is not checked; the default empty password gives "Pwd=;", the first
// wrong password in TheDatabasePasswordMustMatch.
XString FileString(const QString& file, const char* password = "") {
  return XString("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + XString::FromQString(file) +
         ";SystemDB=/nowhere/System.mdw;Uid=admin;Pwd=" + password + ";";
}

// One TYP cell, chosen by key and column; kind is what Value must report, and text or real holds
// the expected value depending on that kind, as the switch in ReadsTheKindAccessGives picks;
// VT_EMPTY and VT_NULL cases compare neither.
struct KindCase {
  const char* name;
  int row;             // TYP.K
  const char* column;  // a TYP column
  OdbcValue::Kind kind;
  const char* text;  // the stored text (VT_BSTR, VT_DECIMAL) or the decimal integer
  double real;       // VT_R4, VT_R8, VT_DATE (an automation date)
};
// gtest prints a failing parameter by its name alone.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

// Computed with OdbcValue::AutomationDate rather than written as day counts like the other date
// cases, where 0.0 is the automation day zero.
const double kDay2800 = OdbcValue::AutomationDate(2800, 5, 5, 13, 14, 15);
const double kLateDay = OdbcValue::AutomationDate(2026, 12, 13, 23, 59, 59);

// Row 1 holds NULL in each nullable column, which the Null cases read, while BT on row 1 reads 0
// because a Yes/No column is never NULL. Integer columns hold their extremes, and Currency holds
// both ends of a 64-bit integer scaled by four decimals: 922337203685477.5807 times 10000 is
// 9223372036854775807. Binary and OLE columns come back as VT_EMPTY.
const KindCase kKinds[] = {
    {"YesNo", 2, "BT", OdbcValue::VT_BOOL, "1", 0},
    {"YesNoFalse", 3, "BT", OdbcValue::VT_BOOL, "0", 0},
    {"YesNoNeverNull", 1, "BT", OdbcValue::VT_BOOL, "0", 0},
    {"Byte", 2, "BY", OdbcValue::VT_UI1, "255", 0},
    {"Integer", 2, "SI", OdbcValue::VT_I2, "-32768", 0},
    {"Long", 3, "LG", OdbcValue::VT_I4, "-2147483648", 0},
    {"CurrencyExact", 2, "CY", OdbcValue::VT_DECIMAL, "922337203685477.5807", 0},
    {"CurrencySmallest", 5, "CY", OdbcValue::VT_DECIMAL, "-922337203685477.5808", 0},
    {"CurrencyFraction", 3, "CY", OdbcValue::VT_DECIMAL, "-12.3456", 0},
    {"Single", 3, "SG", OdbcValue::VT_R4, "", -0.125},
    {"Double", 5, "DB", OdbcValue::VT_R8, "", -1.5e300},
    {"DoubleSmall", 3, "DB", OdbcValue::VT_R8, "", 0.00001},
    {"DateBeforeDayZero", 2, "DT", OdbcValue::VT_DATE, "", -1.25},
    {"DateLongAgo", 3, "DT", OdbcValue::VT_DATE, "", -36522.0},
    {"DateAfter2700", 4, "DT", OdbcValue::VT_DATE, "", kDay2800},
    {"DateZero", 5, "DT", OdbcValue::VT_DATE, "", 0.0},
    {"DateLastSecond", 6, "DT", OdbcValue::VT_DATE, "", kLateDay},
    {"TextEmpty", 2, "TX", OdbcValue::VT_BSTR, "", 0},
    {"TextNotCompressible", 3, "TX", OdbcValue::VT_BSTR, "\xC5\x81ukasz \xE6\x9D\xB1\xE4\xBA\xAC \xC4\x80",
     0},
    {"TextWithTab", 5, "TX", OdbcValue::VT_BSTR, "tab\there", 0},
    {"MemoEmpty", 2, "ME", OdbcValue::VT_BSTR, "", 0},
    {"MemoInline", 5, "ME", OdbcValue::VT_BSTR, "line\r\nbreak", 0},
    {"Guid", 2, "GU", OdbcValue::VT_BSTR, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", 0},
    {"Decimal", 2, "NU", OdbcValue::VT_DECIMAL, "-12.5000", 0},
    {"DecimalBeyondDoubles", 3, "NU", OdbcValue::VT_DECIMAL, "12345678901234.5678", 0},
    {"Binary", 2, "BN", OdbcValue::VT_EMPTY, "", 0},
    {"Ole", 3, "OL", OdbcValue::VT_EMPTY, "", 0},
    {"NullByte", 1, "BY", OdbcValue::VT_NULL, "", 0},
    {"NullCurrency", 1, "CY", OdbcValue::VT_NULL, "", 0},
    {"NullDate", 1, "DT", OdbcValue::VT_NULL, "", 0},
    {"NullText", 1, "TX", OdbcValue::VT_NULL, "", 0},
    {"NullMemo", 1, "ME", OdbcValue::VT_NULL, "", 0},
    {"NullDecimal", 1, "NU", OdbcValue::VT_NULL, "", 0},
};

class AccessKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(AccessKinds, ReadsTheKindAccessGives) {
  const KindCase& c = GetParam();
  AccessConnection connection;
  connection.Open(FileString(TypesDb().schoolFile(1)));
  std::unique_ptr<RecordSet> set = connection.Execute(
      XString::Printf("SELECT TYP.%s FROM TYP WHERE TYP.K = %d", c.column, c.row), RecordSet::Cursor::Static);
  // ASSERT stops the case before Value(0) if the key matched no row.
  ASSERT_EQ(set->RecordCount(), 1);
  const OdbcValue& value = set->Value(0);
  EXPECT_EQ(value.GetKind(), c.kind);
  // Text is compared for strings and decimals, so CurrencyExact keeps four decimals that a double
  // would round away; booleans and integers go through std::to_string, so YesNo must read "1";
  // reals and dates compare within EXPECT_DOUBLE_EQ's four ULPs.
  switch (c.kind) {
    case OdbcValue::VT_BSTR:
    case OdbcValue::VT_DECIMAL:
      EXPECT_EQ(value.TextValue().ToStd(), c.text);
      break;
    case OdbcValue::VT_BOOL:
    case OdbcValue::VT_UI1:
    case OdbcValue::VT_I2:
    case OdbcValue::VT_I4:
      EXPECT_EQ(std::to_string(value.IntegerValue()), c.text);
      break;
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8:
    case OdbcValue::VT_DATE:
      EXPECT_DOUBLE_EQ(value.RealValue(), c.real);
      break;
    default:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessKinds, ::testing::ValuesIn(kKinds), CaseName());

TEST(AccessFile, MemoValuesOnLongValuePages) {
  AccessConnection connection;
  connection.Open(FileString(TypesDb().schoolFile(1)));
  // ORDER BY puts row 3, whose memo spans several pages, before row 4, whose memo fits on one.
  std::unique_ptr<RecordSet> set = connection.Execute(
      "SELECT TYP.ME, len(TYP.ME) FROM TYP WHERE TYP.K IN (3, 4) ORDER BY TYP.K", RecordSet::Cursor::Static);
  ASSERT_EQ(set->RecordCount(), 2);
  // Over several pages: 150 lines of 40 characters.
  const std::string spread = set->Value(0).TextValue().ToStd();
  // len counts characters, not bytes: each 40-character line holds one two-byte UTF-8 character,
  // so 150 lines give 6000 rather than 6150.
  EXPECT_EQ(set->Value(1).IntegerValue(), 6000);
  const std::string first = "Line 0000 of a long note; Zo\xC3\xAB wrote it. ";
  const std::string last = "Line 0149 of a long note; Zo\xC3\xAB wrote it. ";
  // The first and last lines are checked, so both ends of the page chain must be read, in order.
  EXPECT_EQ(spread.substr(0, first.size()), first);
  EXPECT_EQ(spread.substr(spread.size() - last.size()), last);
  set->MoveNext();
  // On one page.
  std::string repeated;
  // The literal is split after the second escape because c, d and e are hex digits, and an
  // unbroken \xAFcode would be read as one longer escape.
  for (int i = 0; i < 150; ++i)
    repeated +=
        "\xC3\x9Cn\xC3\xAF"
        "code memo ";
  EXPECT_EQ(set->Value(0).TextValue().ToStd(), repeated);
}

// The layer as the engine uses it, on the school file.
class RecordingAccess : public ODBCDataAccess {
 public:
  RecordingAccess() : ODBCDataAccess(true, DatabaseType::kAccess) {}
  // Captures each log call instead of writing it, so tests can assert on the layer's messages.
  void Log(int level, const XString& message, const XString& method = XString()) override {
    entries.push_back({level, message.ToStd(), method.ToStd()});
  }
  // Matches level and message exactly; the method is not compared.
  bool Has(int level, const std::string& message) const {
    for (const Entry& e : entries) {
      if (e.level == level && e.message == message) return true;
    }
    return false;
  }
  std::vector<Entry> entries;
};

class AccessLayer : public ::testing::Test {
 protected:
  // The types file has no database password, and this connection with an arbitrary password and an
  // empty workgroup file succeeds, as ConnectsReadOnlyWithoutCheckingWorkgroupSecurity checks.
  void SetUp() override {
    access_.Connect(access_.BuildConnectionStringFromFile(
        XFileSpec(XString::FromQString(TypesDb().schoolFile(1))), XFileSpec(), "admin", "Any-Pass"));
  }

  // The first column of every record of sql, as text.
  std::vector<std::string> Column(const char* sql) {
    // The field always points at index 0, so the first column is read whatever the select list
    // calls it; a query with no rows gives an empty vector because GetFirstRecord answers false.
    std::vector<std::string> values;
    EXPECT_EQ(access_.RunQuery(sql), 0);
    const ODBCField field(nullptr, "c", 0);
    for (bool more = access_.GetFirstRecord(); more; more = access_.GetNextRecord())
      values.push_back(access_.GetString(&field).ToStd());
    return values;
  }

  // "connected" marks success, so a failure whose message happens to be empty still differs from a
  // successful connection.
  std::string ErrorOf(const XString& connectionString) {
    try {
      access_.Connect(connectionString);
    } catch (const XException& e) {
      return e.Message().ToStd();
    }
    return "connected";
  }

  RecordingAccess access_;
};

TEST_F(AccessLayer, ConnectsReadOnlyWithoutCheckingWorkgroupSecurity) {
  EXPECT_TRUE(access_.IsConnected());
  EXPECT_EQ(access_.DbmsName().ToStd(), "ACCESS");
  EXPECT_TRUE(
      access_.Has(8, "Access file reader: workgroup security is not checked, the file is opened read-only."));
  EXPECT_TRUE(access_.Has(8, "Connected to data source."));
  access_.Disconnect();
  EXPECT_FALSE(access_.IsConnected());
  EXPECT_EQ(access_.DbmsName().ToStd(), "");
  // Reconnect takes no string and reopens the connection made in SetUp.
  access_.Reconnect();
  EXPECT_TRUE(access_.IsConnected());
}

// Row 3 holds false, 32767 (while row 2 holds the -32768 read by AccessKinds), -12.3456, the date
// -36522.0 and the double 0.00001.
TEST_F(AccessLayer, ReadersTranslateAsOverOdbc) {
  ASSERT_EQ(access_.RunQuery("SELECT TYP.BT, TYP.SI, TYP.CY, TYP.DT, TYP.DB FROM TYP WHERE TYP.K = 3"), 0);
  ASSERT_TRUE(access_.GetFirstRecord());
  const ODBCField yesNo(nullptr, "BT", 0), integer(nullptr, "SI", 1), currency(nullptr, "CY", 2),
      date(nullptr, "DT", 3), real(nullptr, "DB", 4);
  EXPECT_EQ(access_.GetString(&yesNo).ToStd(), "False");
  EXPECT_EQ(access_.GetInt(&integer), 32767);
  EXPECT_EQ(access_.GetString(&currency).ToStd(), "-12.3456");
  EXPECT_DOUBLE_EQ(access_.GetDouble(&currency), -12.3456);
  // Day zero is 12/30/1899, and 36522 days before it is 01/01/1800.
  EXPECT_EQ(access_.GetDate(&date).Format("mm/dd/yyyy").ToStd(), "01/01/1800");
  // 0.00001 is 0.0000 at four decimals, and trimming its zeros leaves "0".
  EXPECT_EQ(access_.GetString(&real).ToStd(), "0");  // four decimals, trailing zeros gone
}

TEST_F(AccessLayer, AnswersTheAccessFormsOfTheSql) {
  // Text compares without regard to case; NULL and the empty text stay apart.
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.TX = 'upper LOWER'"), std::vector<std::string>{"6"});
  // TX is NULL on row 1 and empty on row 2, so IS NULL and = '' each find exactly one row.
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.TX IS NULL ORDER BY TYP.K"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.TX = ''"), std::vector<std::string>{"2"});
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.TX <> '' ORDER BY TYP.K"),
            (std::vector<std::string>{"3", "4", "5", "6"}));
  // Date literals of the dialect, Yes/No against True, currency by value.
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.DT > #13-Dec-2026# ORDER BY TYP.K"),
            (std::vector<std::string>{"4", "6"}));
  // Only the dates below day zero qualify: row 2 at -1.25 and row 3 at -36522.0.
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.DT < #12/30/1899# ORDER BY TYP.K"),
            (std::vector<std::string>{"2", "3"}));
  // Row 3 holds false and row 1 holds 0, so only rows 2 and 4 are true.
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.BT = True ORDER BY TYP.K"),
            (std::vector<std::string>{"2", "4"}));
  // Row 2 holds the currency maximum, so it sorts last.
  EXPECT_EQ(Column("SELECT TYP.K FROM TYP  WHERE TYP.CY > 0 ORDER BY TYP.CY"),
            (std::vector<std::string>{"4", "6", "2"}));
  // & treats NULL as empty text, so row 1 gives "/1" rather than NULL.
  EXPECT_EQ(Column("SELECT TYP.TX & '/' & TYP.K AS c FROM TYP  WHERE TYP.K < 3 ORDER BY TYP.K"),
            (std::vector<std::string>{"/1", "/2"}));
  // The school list of the engine: a join, DISTINCT and the two-space form.
  EXPECT_EQ(Column("SELECT DISTINCT LOC.NM, LOC.CD FROM LOC, STU  WHERE STU.SC = LOC.CD AND LOC.CD <> 0 AND "
                   "LOC.DEL = 0 AND STU.DEL = 0"),
            std::vector<std::string>{"Harbor View High School"});
}

TEST_F(AccessLayer, ExistenceTestsAnswerAsAccess) {
  EXPECT_TRUE(access_.TrialQuery("SELECT Name FROM MSysObjects WHERE Type=1 AND Flags=0 AND Name='stu'"));
  EXPECT_TRUE(access_.DoTableExists("STU"));
  EXPECT_TRUE(access_.DoTableExists("stu"));
  // DoTableExists ignores case, as STU and stu show, but does not count system tables such as
  // MSysObjects.
  EXPECT_FALSE(access_.DoTableExists("MSysObjects"));  // a system table, not a user table
  EXPECT_FALSE(access_.DoTableExists("NOSUCH"));
  EXPECT_TRUE(access_.DoFieldExists("STU", "SN"));
  EXPECT_TRUE(access_.DoFieldExists("TYP", "ME"));
  EXPECT_FALSE(access_.DoFieldExists("STU", "NOPE"));
  EXPECT_FALSE(access_.DoFieldExists("NOSUCH", "SN"));
  // The layer counts records itself and logs that it does so.
  EXPECT_TRUE(access_.Has(8, "GetRecordCount: Lets determine record count manually."));
}

TEST_F(AccessLayer, FailuresComeInTheLayersForm) {
  try {
    access_.RunQuery("SELECT NOSUCH.A FROM NOSUCH");
    FAIL();
  } catch (const XException& e) {
    const std::string text = "[Access file] no such table: NOSUCH";
    // The message repeats the reader's text three times, with error number 1, SQL state 42S02 and
    // SQLExecDirect as its source.
    EXPECT_EQ(e.Message().ToStd(), "While executing query: Error number: 1\t" + text +
                                       "\r\nCOM Error Code = 42S02, Code Meaning = " + text +
                                       "\r\nSource = SQLExecDirect, Description = " + text);
  }
  // February 30 is refused instead of rolling over into March.
  EXPECT_THROW(access_.RunQuery("SELECT TYP.K FROM TYP WHERE TYP.DT > #02/30/2024#"), XException);
  EXPECT_THROW(access_.RunQuery("SELECT TYP.NOPE FROM TYP"), XException);
}

TEST_F(AccessLayer, NothingChangesTheData) {
  // Each statement that writes or attaches a database must throw.
  for (const char* sql : {"DELETE FROM TYP", "UPDATE STU SET LN = 'x'", "DROP TABLE TYP",
                          "CREATE TABLE X (A INTEGER)", "ATTACH DATABASE '/tmp/x.db' AS x"}) {
    EXPECT_THROW(access_.RunQuery(sql), XException) << sql;
  }
  try {
    // A second statement after the semicolon is refused as trailing characters rather than run.
    access_.RunQuery("SELECT TYP.K FROM TYP; DELETE FROM TYP");
    FAIL();
  } catch (const XException& e) {
    EXPECT_NE(e.Message().Find("Characters found after end of SQL statement."), XString::npos)
        << e.Message().ToStd();
  }
  // Six rows remain, so none of the refused statements changed TYP.
  EXPECT_EQ(Column("SELECT COUNT(*) AS c FROM TYP"), std::vector<std::string>{"6"});
}

TEST_F(AccessLayer, RefusesWhatIsNotAnAccessFile) {
  QTemporaryDir dir;
  const QString missing = dir.path() + "/SCH26009.mdb";
  // A missing file fails in SQLDriverConnect with SQL state HY024 and leaves no connection.
  EXPECT_EQ(ErrorOf(FileString(missing)),
            "Error number: 0\t[Access file] Could not find file '" + missing.toStdString() +
                "' (No such file or directory).\r\nCOM Error Code = HY024, Code Meaning = [Access "
                "file] Could not find file '" +
                missing.toStdString() +
                "' (No such file or directory).\r\nSource = SQLDriverConnect, Description = "
                "[Access file] Could not find file '" +
                missing.toStdString() + "' (No such file or directory).");
  EXPECT_FALSE(access_.IsConnected());
  QFile text(missing);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // 8192 bytes of text at the same path: the file exists but is not in a recognised database
  // format.
  text.write(QByteArray(8192, 'x'));
  text.close();
  EXPECT_NE(ErrorOf(FileString(missing)).find("Unrecognized database format"), std::string::npos);
  EXPECT_NE(ErrorOf(FileString(dir.path()))
                .find("Could not find file '" + dir.path().toStdString() + "' (Is a directory)."),
            std::string::npos);
  EXPECT_NE(ErrorOf(FileString("")).find("Could not find file '' (No such file or directory)."),
            std::string::npos);
}

TEST(AccessPassword, TheDatabasePasswordMustMatch) {
  // The password holds a semicolon and non-ASCII bytes. The wrong ones are empty, differ only in
  // the case of the first letter, or stop before the space, so the comparison is exact and
  // case-sensitive.
  const char* password = "Sch;00l \xC3\xA9t\xC3\xA9";
  const IlvaneDb& db = IlvaneDb::get(TypesOptions(QString::fromUtf8(password)));
  AccessConnection connection;
  for (const char* wrong : {"", "sch;00l \xC3\xA9t\xC3\xA9", "Sch;00l"}) {
    try {
      connection.Open(FileString(db.schoolFile(1), wrong));
      FAIL() << wrong;
    } catch (const OdbcException& e) {
      EXPECT_EQ(e.SqlState().ToStd(), "28000");
      EXPECT_EQ(e.Records().front().message.ToStd(), "[Access file] Not a valid password.");
    }
    // A refused password leaves the connection closed, so the next attempt begins from a closed
    // connection.
    EXPECT_FALSE(connection.IsOpen());
  }
  connection.Open(FileString(db.schoolFile(1), password));
  EXPECT_TRUE(connection.IsOpen());
}

TEST(AccessFile, ReadsTheFileAgainWhenItChanged) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/SCH26001.mdb";
  IlvaneDbOptions other = TypesOptions();
  other.students = 5;
  ASSERT_TRUE(QFile::copy(TypesDb().schoolFile(1), file));
  AccessConnection connection;
  // Each call runs on whichever file the connection has open at that moment.
  const auto count = [&] {
    std::unique_ptr<RecordSet> set =
        connection.Execute("SELECT COUNT(*) FROM STU", RecordSet::Cursor::Static);
    return set->Value(0).IntegerValue();
  };
  connection.Open(FileString(file));
  const int64_t before = count();
  connection.Close();
  // After Close, Execute throws instead of reading the earlier file.
  EXPECT_THROW(connection.Execute("SELECT COUNT(*) FROM STU", RecordSet::Cursor::Static), XException);
  connection.Open(FileString(file));
  EXPECT_EQ(count(), before);
  connection.Close();
  // QFile::copy does not overwrite an existing file, so the old copy is removed first.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::copy(IlvaneDb::get(other).schoolFile(1), file));
  connection.Open(FileString(file));
  // The five-student file gives another count, so reopening reads the new contents instead of
  // keeping the earlier ones.
  EXPECT_NE(count(), before);
}

}  // namespace
