// The data-access layer against the real driver manager and the SQLite ODBC driver:
// connecting, failing to connect, reading every value kind through every reader,
// record counts, existence tests, and table files written through the formatters.

#include "dataaccess/odbc_data_access.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "dataaccess/query/connection_string_builder.h"
#include "dataaccess/query/database_type.h"
#include "dataaccess/recordset/odbc_exception.h"
#include "dataaccess_test_support.h"
#include "foundation/x_exception.h"

namespace {

using dataaccess_test::Entry;
using dataaccess_test::TestSource;

// The layer with its log entries kept for inspection.
class RecordingAccess : public ODBCDataAccess {
 public:
  // The base layer is built with true and the database type the fixture passes in.
  explicit RecordingAccess(int32_t type) : ODBCDataAccess(true, type) {}
  // Every entry is recorded before it is passed on, so the base logging still happens.
  void Log(int level, const XString& message, const XString& method = XString()) override {
    entries.push_back({level, message.ToStd(), method.ToStd()});
    ODBCDataAccess::Log(level, message, method);
  }
  // Only an exact match on both level and full message counts; substrings do not.
  bool Has(int level, const std::string& message) const {
    for (const Entry& e : entries) {
      if (e.level == level && e.message == message) return true;
    }
    return false;
  }
  // The list is public so tests can scan it or clear it between steps.
  std::vector<Entry> entries;
};

// How the engine reaches a SIS database by data source name: the SQL Server form,
// with credentials the SQLite driver ignores (the password holds a ";").
XString ProviderString(const char* dsn) {
  // The sink is local, so anything the builder reports is discarded.
  dataaccess_test::RecordingSink sink;
  return ConnectionStringBuilder::Build(DatabaseType::kMSSQL, XString(dsn) + "; SIS", XString("reader"),
                                        XString("pa;ss"), "", sink);
}

class DataAccess : public testing::Test {
 protected:
  // Each test gets a fresh layer connected as SQLite. TestSource::Get() runs first so that
  // whatever it prepares exists before the connection.
  void SetUp() override {
    TestSource::Get();
    access_ = std::make_unique<RecordingAccess>(DatabaseType::kSQLite);
    access_->Connect(ProviderString(dataaccess_test::kDsn));
  }

  std::string ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // "<missing>" makes any comparison with expected file contents fail and show why.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  std::unique_ptr<RecordingAccess> access_;
};

TEST_F(DataAccess, ConnectsReadOnlyThroughTheDataSource) {
  EXPECT_TRUE(access_->IsConnected());
  EXPECT_EQ(access_->DbmsName().ToStd(), "SQLite");
  EXPECT_EQ(DatabaseType::FromDbmsName(access_->DbmsName()), DatabaseType::kSQLite);
  // Connection progress is logged at level 8.
  EXPECT_TRUE(access_->Has(8, "Open in Read Only Access Mode."));
  EXPECT_TRUE(access_->Has(8, "Connected to data source."));
  access_->Disconnect();
  EXPECT_FALSE(access_->IsConnected());
  // Reconnect needs no argument because it reuses the last connection string.
  access_->Reconnect();
  EXPECT_TRUE(access_->IsConnected());
}

TEST_F(DataAccess, UnknownDataSourceFailsWithTheDriverManagerText) {
  const std::string dm =
      "[unixODBC][Driver Manager]Data source name not found and no default driver specified";
  try {
    access_->Connect(ProviderString("no_such_source"));
    FAIL() << "connected";
  } catch (const XException& e) {
    // The thrown text has the form "Error number: <native>\t<text>", then "COM Error Code =
    // <state>, Code Meaning = <text>", then "Source = <function>, Description = <text>", with the
    // parts joined by CR LF.
    EXPECT_EQ(e.Message().ToStd(), "Error number: 0\t" + dm + "\r\nCOM Error Code = IM002, Code Meaning = " +
                                       dm + "\r\nSource = SQLConnect, Description = " + dm);
    // The full message is logged at level 8, and the short form is logged at level 3.
    EXPECT_TRUE(access_->Has(8, e.Message().ToStd()));
  }
  EXPECT_FALSE(access_->IsConnected());
  // The caller only sees an outcome; the reason is logged where it is known (the text
  // after the "; " of the name is the catalogue, not part of the data source).
  EXPECT_TRUE(access_->Has(
      3, "Could not connect to data source 'no_such_source': SQLSTATE IM002, native error 0: " + dm));
}

struct ConnectFailureCase {
  const char* name;
  const char* connection;  // "" for the provider form of IlvaneSQL
  std::vector<OdbcDiagRecord> records;
  const char* expected;
};

class ConnectFailures : public testing::TestWithParam<ConnectFailureCase> {};

// An empty connection builds the IlvaneSQL provider string with the password "s3cret". None of the
// expected texts contains the password.
TEST_P(ConnectFailures, NameTheTargetAndEveryRecordOnOneLine) {
  const ConnectFailureCase& c = GetParam();
  dataaccess_test::RecordingSink sink;
  const XString connection =
      *c.connection ? XString(c.connection)
                    : ConnectionStringBuilder::Build(DatabaseType::kMSSQL, "IlvaneSQL", XString("reader"),
                                                     XString("s3cret"), "", sink);
  // The exception is built from the case's records, so the message format is checked without any
  // driver.
  const OdbcException error(XString("SQLConnect"), c.records);
  EXPECT_EQ(ODBCDataAccess::ConnectFailure(connection, error).ToStd(), c.expected);
}

// The cases show how the text is assembled. Several records are joined with " / ". Tabs, CR and LF
// become spaces, and the trailing ones are dropped. With no records the text reads HY000 and omits
// the native error. Access strings name their Dbq file, an empty Dbq reports that no school file
// was found, and a plain "DSN=" string names no target.
const ConnectFailureCase kConnectFailures[] = {
    {"UnknownDataSource",
     "",
     {{"IM002", 0, "[unixODBC][Driver Manager]Data source name not found and no default driver specified"}},
     "Could not connect to data source 'IlvaneSQL': SQLSTATE IM002, native error 0: [unixODBC][Driver "
     "Manager]Data source name not found and no default driver specified"},
    {"MissingDriverLibrary",
     "",
     {{"01000", 0, "[unixODBC][Driver Manager]Can't open lib 'libnone.so' : file not found"},
      {"IM003", 0, "[unixODBC][Driver Manager]Specified driver could not be loaded"}},
     "Could not connect to data source 'IlvaneSQL': SQLSTATE 01000, native error 0: [unixODBC][Driver "
     "Manager]Can't open lib 'libnone.so' : file not found / SQLSTATE IM003, native error 0: "
     "[unixODBC][Driver Manager]Specified driver could not be loaded"},
    {"TabsAndLineEndsBecomeSpaces",
     "",
     {{"28000", 1045, "FATAL:\tpassword authentication failed\r\n"}},
     "Could not connect to data source 'IlvaneSQL': SQLSTATE 28000, native error 1045: FATAL: password "
     "authentication failed"},
    {"NoRecords",
     "",
     {},
     "Could not connect to data source 'IlvaneSQL': SQLSTATE HY000: no diagnostic "
     "information from the driver"},
    {"AccessFile",
     "Driver={Microsoft Access Driver (*.mdb)};Dbq=/sis/SCH24001.mdb;SystemDB=/sis/System.mdw;Pwd=x;",
     {{"28000", 0, "[Access file] Not a valid password."}},
     "Could not connect to Access file '/sis/SCH24001.mdb': SQLSTATE 28000, native error 0: [Access file] "
     "Not a valid password."},
    {"AccessWithoutSchoolFile",
     "Driver={Microsoft Access Driver (*.mdb)};Dbq=;SystemDB=;Pwd=;",
     {{"HY024", 0, "[Access file] Could not find file '' (No such file or directory)."}},
     "Could not connect: no Access school file was found"},
    {"DriverString",
     "DSN=IlvaneSQL;UID=reader",
     {{"08001", 0, "could not connect to server"}},
     "Could not connect to the data source: SQLSTATE 08001, native error 0: could not connect to server"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConnectFailures, testing::ValuesIn(kConnectFailures),
                         [](const testing::TestParamInfo<ConnectFailureCase>& p) { return p.param.name; });

TEST_F(DataAccess, PasswordCannotAddAttributesToTheDriverString) {
  const std::string target = TestSource::Get().Folder() + "/injected.db";
  const std::string payload =
      std::string("x;Driver=") + dataaccess_test::kSQLiteDriver + ";Database=" + target;
  // The same attributes unquoted do reach the SQLite driver, which creates the file.
  OdbcConnection naive;
  naive.Open(XString("Driver={Microsoft Access Driver (*.mdb)};Dbq=/none.mdb;Pwd=") + payload.c_str() + ";");
  naive.Close();
  // The removal both proves the file was created and clears it before the real check.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(target)));

  access_->SetDatabaseType(DatabaseType::kAccess);
  // The same payload is used here as the password of an Access connection string.
  const XString text = access_->BuildConnectionStringFromFile(XFileSpec("/sis/SCH24001.mdb"), XFileSpec(), "",
                                                              payload.c_str());
  // The connect must fail, no file may appear, and no log entry may contain the payload's driver
  // text.
  EXPECT_THROW(access_->Connect(text), XException);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
  for (const Entry& e : access_->entries)
    EXPECT_EQ(e.message.find(dataaccess_test::kSQLiteDriver), std::string::npos);
}

struct ReadCase {
  const char* name;
  int id;
  const char* column;
  const char* text;
  int32_t integer;
  double real;
  bool truth;
  // An empty date means the date reader gives an empty formatted text for that cell.
  const char* date;  // mm/dd/yyyy
};
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

const ReadCase kReads[] = {
    {"SmallInt", 1, "i2", "-7", -7, -7.0, true, ""},
    {"Integer", 1, "i4", "123456", 123456, 123456.0, true, ""},
    {"BigIntLow32", 1, "i8", "5000000000", 705032704, 0.0, true, ""},
    {"TinyIntUnsigned", 1, "u1", "200", 200, 200.0, true, ""},
    {"Bit", 1, "bt", "True", 1, 1.0, true, ""},
    {"Double", 1, "dbl", "12.5", 12, 12.5, true, ""},
    {"Date", 1, "dt", "2024/03/05 0:00:00", 0, 0.0, false, "03/05/2024"},
    {"Timestamp", 1, "ts", "2024/03/05 14:30:15", 0, 0.0, false, "03/05/2024"},
    {"TimeOfDay", 1, "tm", "1899/12/30 10:11:12", 0, 0.0, false, "12/30/1899"},
    {"TextDigits", 1, "vc", "007", 7, 7.0, true, ""},
    {"TextWithBreaks", 1, "lt", " A\tB\r\nC ", 0, 0.0, true, ""},
    {"Binary", 1, "bin", "", 0, 0.0, false, ""},
    {"ZeroSmallInt", 3, "i2", "0", 0, 0.0, false, ""},
    {"WholeDouble", 3, "dbl", "100", 100, 100.0, true, ""},
    {"Date1900", 3, "dt", "1900/01/01 0:00:00", 0, 0.0, false, "01/01/1900"},
    {"EmptyTimestampIsNull", 3, "ts", "", 0, 0.0, false, ""},
    {"NegativeText", 3, "vc", "-5", 0, 0.0, true, ""},
    {"EmptyText", 3, "lt", "", 0, 0.0, false, ""},
    {"NullInteger", 2, "i4", "", 0, 0.0, false, ""},
    {"NullBit", 2, "bt", "", 0, 0.0, false, ""},
    {"NullDate", 2, "dt", "", 0, 0.0, false, ""},
    {"NullText", 2, "vc", "", 0, 0.0, false, ""},
};

class Readers : public DataAccess, public testing::WithParamInterface<ReadCase> {};

TEST_P(Readers, EveryReader) {
  const ReadCase& c = GetParam();
  // RunQuery answers 0 on success. The field index is 1 because id occupies column 0.
  ASSERT_EQ(access_->RunQuery(XString::Printf("SELECT id, %s FROM KINDS WHERE id = %d", c.column, c.id)), 0);
  ASSERT_TRUE(access_->GetFirstRecord());
  const ODBCField field(nullptr, c.column, 1);
  EXPECT_EQ(access_->GetString(&field).ToStd(), c.text);
  EXPECT_EQ(access_->GetInt(&field), c.integer);
  EXPECT_DOUBLE_EQ(access_->GetDouble(&field), c.real);
  EXPECT_FLOAT_EQ(access_->GetFloat(&field), static_cast<float>(c.real));
  EXPECT_EQ(access_->GetBool(&field), c.truth);
  EXPECT_EQ(access_->GetDate(&field).Format("mm/dd/yyyy").ToStd(), c.date);
  // With no field the string reader gives an empty text.
  EXPECT_EQ(access_->GetString(nullptr).ToStd(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Readers, testing::ValuesIn(kReads), dataaccess_test::CaseName());

TEST_F(DataAccess, LongTextAndTextShapes) {
  ASSERT_EQ(access_->RunQuery("SELECT lt, tm FROM KINDS ORDER BY id"), 0);
  const ODBCField text(nullptr, "lt", 0);
  const ODBCField time(nullptr, "tm", 1);
  ASSERT_TRUE(access_->GetFirstRecord());
  // Trimming drops the outer spaces and the inner tab but keeps CR LF: " A\tB\r\nC " becomes
  // "AB\r\nC".
  EXPECT_EQ(access_->GetTrimmedString(&text).ToStd(), "AB\r\nC");
  // Here the tab is dropped and CR and LF each become a space, which gives "AB  C".
  EXPECT_EQ(access_->GetSingleLineString(&text).ToStd(), "AB  C");
  EXPECT_EQ(access_->GetTime(&time).Format("HH:NN:SS").ToStd(), "10:11:12");
  ASSERT_TRUE(access_->GetNextRecord());
  ASSERT_TRUE(access_->GetNextRecord());
  ASSERT_TRUE(access_->GetNextRecord());
  // The fourth row holds 10000 characters, and they must be read in full.
  EXPECT_EQ(access_->GetString(&text).ToStd(), std::string(10000, 'x'));
  EXPECT_FALSE(access_->GetNextRecord());
  // Once the walk has passed the last row, GetDate throws.
  EXPECT_THROW(access_->GetDate(&time), XException);
}

TEST_F(DataAccess, DateTimesKeepTheirMilliseconds) {
  ASSERT_EQ(access_->RunQuery("SELECT ts FROM STAMPS ORDER BY id"), 0);
  const ODBCField stamp(nullptr, "ts", 0);
  std::vector<std::string> read;
  for (bool more = access_->GetFirstRecord(); more; more = access_->GetNextRecord())
    read.push_back(access_->GetDateTime(&stamp).Format("YYYY-MM-DD HH:NN:SS.LLL").ToStd());
  // Fractions must survive exactly; .999 must not round up to the next second.
  EXPECT_EQ(read, (std::vector<std::string>{"2024-01-15 13:45:30.250", "2024-01-15 13:45:30.999",
                                            "2024-01-15 13:45:30.000"}));
}

TEST_F(DataAccess, StaticRecordCountsAndWalks) {
  ASSERT_EQ(access_->RunQuery("SELECT ID FROM STU ORDER BY ID"), 0);
  // The count comes from the driver, as the log entry below confirms.
  EXPECT_EQ(access_->GetRecordCount(), 3);
  EXPECT_TRUE(access_->Has(8, "GetRecordCount: Driver supports RecordCount"));
  EXPECT_TRUE(access_->Has(8, "GetRecordCount: Found Record Count of 3"));
  const ODBCField id(nullptr, "ID", 0);
  std::vector<int32_t> ids;
  for (bool more = access_->GetFirstRecord(); more; more = access_->GetNextRecord())
    ids.push_back(access_->GetInt(&id));
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  // GetFirstRecord goes back to the first row after a full walk.
  ASSERT_TRUE(access_->GetFirstRecord());
  EXPECT_EQ(access_->GetInt(&id), 1);

  ASSERT_EQ(access_->RunQuery("SELECT A FROM EMPTYT"), 0);
  EXPECT_EQ(access_->GetRecordCount(), 0);
  EXPECT_FALSE(access_->GetFirstRecord());
  // After CloseQuery the count stays 0 and GetFirstRecord answers false rather than throwing.
  access_->CloseQuery();
  EXPECT_EQ(access_->GetRecordCount(), 0);
  EXPECT_FALSE(access_->GetFirstRecord());
}

TEST_F(DataAccess, FailingQueryThrowsTheDriverText) {
  try {
    access_->RunQuery("SELECT * FROM NOSUCH");
    FAIL();
  } catch (const XException& e) {
    // A failed query's message carries the prefix "While executing query: ". The SQL itself is
    // logged at level 9.
    EXPECT_EQ(e.Message().ToStd(),
              "While executing query: Error number: 1\t[SQLite]no such table: NOSUCH (1)\r\n"
              "COM Error Code = HY000, Code Meaning = [SQLite]no such table: NOSUCH (1)\r\n"
              "Source = SQLExecDirect, Description = [SQLite]no such table: NOSUCH (1)");
  }
  EXPECT_TRUE(access_->Has(9, "SELECT * FROM NOSUCH"));
  EXPECT_TRUE(
      access_->Has(3, "Query failed: SQLSTATE HY000, native error 1: [SQLite]no such table: NOSUCH (1)"));
}

TEST_F(DataAccess, ReadOnlyConnectionRefusesWrites) {
  EXPECT_THROW(access_->RunQuery("INSERT INTO STU VALUES(9, 9, 'X', 0)"), XException);
  ASSERT_EQ(access_->RunQuery("SELECT COUNT(*) FROM STU"), 0);
  ASSERT_TRUE(access_->GetFirstRecord());
  // The name "n" matches no column, yet the value is still read, at index 0.
  const ODBCField count(nullptr, "n", 0);
  EXPECT_EQ(access_->GetInt(&count), 3);
}

struct ExistsCase {
  const char* name;
  // type is passed to SetDatabaseType as it stands; the case names tell the kinds apart.
  int type;
  const char* table;
  const char* column;  // empty: ask for the table
  bool exists;
};
void PrintTo(const ExistsCase& c, std::ostream* os) {
  *os << c.name;
}

// A quote in the name gives false rather than an error. A field of an empty table is still found.
// Type 2 answers false even for a field that exists.
const ExistsCase kExists[] = {
    {"SQLiteTable", 7, "STU", "", true},
    {"SQLiteTableOtherCase", 7, "stu", "", true},
    {"SQLiteView", 7, "STUV", "", true},
    {"SQLiteMissingTable", 7, "NOSUCH", "", false},
    {"SQLiteQuoteInName", 7, "O'Brien", "", false},
    {"SQLiteField", 7, "STU", "LN", true},
    {"SQLiteFieldOtherCase", 7, "stu", "ln", true},
    {"SQLiteFieldOfEmptyTable", 7, "EMPTYT", "B", true},
    {"SQLiteMissingField", 7, "STU", "NOPE", false},
    {"SQLiteFieldOfMissingTable", 7, "NOSUCH", "LN", false},
    {"CountFallbackTable", 9, "STU", "", true},
    {"CountFallbackMissingTable", 9, "NOSUCH", "", false},
    {"CountFieldOfEmptyTable", 9, "EMPTYT", "A", true},
    {"CountMissingField", 9, "STU", "NOPE", false},
    {"XBaseNeverAsks", 2, "STU", "LN", false},
    {"UndefinedType", 8, "STU", "", false},
    {"UndefinedTypeField", 17, "STU", "LN", false},
};

class Exists : public DataAccess, public testing::WithParamInterface<ExistsCase> {};

TEST_P(Exists, Answer) {
  const ExistsCase& c = GetParam();
  // An open query must survive the test untouched.
  ASSERT_EQ(access_->RunQuery("SELECT LN FROM STU ORDER BY ID"), 0);
  ASSERT_TRUE(access_->GetFirstRecord());
  ASSERT_TRUE(access_->GetNextRecord());
  access_->SetDatabaseType(c.type);
  const bool answer =
      *c.column == '\0' ? access_->DoTableExists(c.table) : access_->DoFieldExists(c.table, c.column);
  EXPECT_EQ(answer, c.exists);
  // The type is restored before the open query is read again.
  access_->SetDatabaseType(DatabaseType::kSQLite);
  const ODBCField ln(nullptr, "LN", 0);
  EXPECT_EQ(access_->GetString(&ln).ToStd(), "O'Brien");
}

INSTANTIATE_TEST_SUITE_P(Cases, Exists, testing::ValuesIn(kExists), dataaccess_test::CaseName());

TEST_F(DataAccess, CountFallbackIsCountedByMoving) {
  access_->SetDatabaseType(DatabaseType::kAccess);
  // For this type the test runs a COUNT query and counts the resulting rows by moving through
  // them, finding one row.
  EXPECT_TRUE(access_->DoFieldExists("STU", "LN"));
  EXPECT_TRUE(access_->Has(9, "Field Exists query:Select COUNT(LN) From STU"));
  EXPECT_TRUE(access_->Has(8, "GetRecordCount: Lets determine record count manually."));
  EXPECT_TRUE(access_->Has(8, "GetRecordCount: Found Record Count of 1"));
  EXPECT_TRUE(access_->Has(8, "Field Valid."));
  access_->entries.clear();
  EXPECT_FALSE(access_->DoFieldExists("STU", "NOPE"));
  // A missing column is reported in a level-8 log entry and answered false instead of thrown.
  EXPECT_TRUE(
      access_->Has(8,
                   "Error number: 1\t[SQLite]no such column: NOPE (1)\r\nCOM Error Code = HY000, Code "
                   "Meaning = [SQLite]no such column: NOPE (1)\r\nSource = SQLExecDirect, Description = "
                   "[SQLite]no such column: NOPE (1)"));
}

TEST_F(DataAccess, MissingFieldsKeepIndexesAligned) {
  ODBCTable* stu = access_->AddTable("STU", "", true);
  ASSERT_NE(stu, nullptr);
  ODBCField* id = access_->AddField(stu, "ID", true);
  // An optional field that is missing gives nullptr and takes no index, so ID keeps 0 and LN gets
  // 1.
  EXPECT_EQ(access_->AddField(stu, "NOPE", false), nullptr);
  EXPECT_TRUE(access_->Has(8, "Field does not exist : NOPE in table STU"));
  ODBCField* ln = access_->AddField(stu, "LN", true);
  EXPECT_EQ(id->Index(), 0);
  EXPECT_EQ(ln->Index(), 1);
  // The condition selects ID 2, whose last name is "O'Brien".
  access_->AddCondition("", id, "=", "2");
  ASSERT_TRUE(access_->RunTableQueryOK());
  ASSERT_TRUE(access_->GetFirstRecord());
  EXPECT_EQ(access_->GetString(ln).ToStd(), "O'Brien");
  EXPECT_EQ(access_->AddTable("NOSUCH", "", false), nullptr);
  EXPECT_TRUE(access_->Has(8, "Table does not exist : NOSUCH"));
}

TEST_F(DataAccess, MissingRequiredFieldAndTableThrow) {
  ODBCTable* stu = access_->AddTable("STU", "", true);
  try {
    // A required field that is missing throws, and both messages are logged at level 2.
    access_->AddField(stu, "NOPE", true);
    FAIL();
  } catch (const XException& e) {
    EXPECT_EQ(e.Message().ToStd(), "Required Field does not exist : NOPE in table STU");
  }
  EXPECT_TRUE(access_->Has(2, "Field does not exist : NOPE in table STU"));
  EXPECT_TRUE(access_->Has(2, "Required Field does not exist : NOPE in table STU"));
  EXPECT_THROW(access_->AddTable("NOSUCH", "", true), XException);
  EXPECT_TRUE(access_->Has(2, "Table does not exist : NOSUCH"));
}

TEST_F(DataAccess, WithConnectTestsConnectAndLeave) {
  access_->Disconnect();
  // The final argument decides the connection left afterwards: false leaves the layer
  // disconnected, true leaves it connected.
  EXPECT_TRUE(access_->TableExistsWithConnect(ProviderString(dataaccess_test::kDsn), "STU", false));
  EXPECT_FALSE(access_->IsConnected());
  EXPECT_TRUE(access_->FieldExistsWithConnect(ProviderString(dataaccess_test::kDsn), "STU", "DEL", true));
  EXPECT_TRUE(access_->IsConnected());
}

TEST_F(DataAccess, SchemaListing) {
  EXPECT_TRUE(access_->LogSchema());
  EXPECT_TRUE(access_->Has(7, "Logging Schema..."));
  EXPECT_TRUE(access_->Has(7, "SELECT name as table_name, sql as column_name FROM sqlite_master "));
  // The type of table_name depends on how the driver reports it, so either name is accepted.
  EXPECT_TRUE(access_->Has(7, "table_name - LongVarChar") || access_->Has(7, "table_name - VarChar"));
  EXPECT_TRUE(
      access_->Has(9, "STU::CREATE TABLE STU(ID INTEGER, SC SMALLINT, LN VARCHAR(30), DEL SMALLINT)"));
  access_->SetDatabaseType(DatabaseType::kAccess);
  // The listing for an Access type throws here.
  EXPECT_THROW(access_->LogSchema(), XException);
}

// ---- Table files through the formatters --------------------------------------------

class TableFiles : public DataAccess {
 protected:
  void SetUp() override {
    DataAccess::SetUp();
    // The trailing slash matters because file names are appended directly.
    folder_ = TestSource::Get().Folder() + "/import/";
    QDir().mkpath(QString::fromStdString(folder_));
    access_->SetImportFolder(XFileSpec(folder_.c_str()));
  }

  // Writes column of table through formatter for rows with id below maxId; answers the file.
  std::string Write(const char* table, const char* column, ColumnFormatter formatter, int maxId) {
    access_->BeginTable("Case", "Case.pef", 0);
    ODBCTable* t = access_->AddTable(table, "", true);
    access_->AddFieldColumn(t, column, std::move(formatter), 0, true);
    ODBCField* id = access_->ConditionField(t, "id");
    // Condition and order use id even though id is not written as a column.
    access_->AddCondition("", id, "<", XString(maxId));
    // Order 0 writes ids in ascending order; the Students test uses 1 and gets 3, 2, 1.
    access_->AddOrder(id, 0);
    access_->WriteTable(nullptr, "");
    access_->EndTable();
    return ReadFile(folder_ + "Case.pef");
  }

  std::string folder_;
};

TEST_F(TableFiles, ColumnsLeaveOutMissingFieldsAndKeepOrder) {
  access_->BeginTable("Students", "Students.pef", 0);
  ODBCTable* stu = access_->AddTable("STU", "", true);
  const XString idHeader = "StdKey";
  const XString lnHeader = "StdLast";
  const XString gone = "StdGone";
  // ID and LN get headers. NOPE is optional and missing, so it returns nullptr and adds no header.
  access_->AddFieldColumn(stu, "ID", access_->Bind(&DataAccessBase::FormatInteger), 0, true, &idHeader);
  EXPECT_EQ(access_->AddFieldColumn(stu, "NOPE", access_->Bind(&DataAccessBase::FormatText), 0, false, &gone),
            nullptr);
  access_->AddFieldColumn(stu, "LN", access_->Bind(&DataAccessBase::FormatUpperText), 0, true, &lnHeader);
  // A column with no table writes its formatter's text in every row but does not appear in the
  // header, which leaves ColumnCount at 2.
  access_->AddFieldColumn(nullptr, "SPORT", access_->Bind(&DataAccessBase::FormatSport), 0, true);
  access_->AddOrder(access_->ConditionField(stu, "ID"), 1);
  EXPECT_EQ(access_->WriteTable(nullptr, ""), 3);
  ASSERT_NE(access_->CurrentHeader(), nullptr);
  ASSERT_EQ(access_->CurrentHeader()->ColumnCount(), 2);
  EXPECT_EQ(access_->CurrentHeader()->Column(1).ToStd(), "StdLast");
  access_->EndTable();
  EXPECT_EQ(ReadFile(folder_ + "Students.pef"), "3\tZHOU\tSPORT\r\n2\tO'BRIEN\tSPORT\r\n1\tADAMS\tSPORT\r\n");
  EXPECT_TRUE(access_->Has(8, "Opening Students table/query."));
  EXPECT_TRUE(access_->Has(8, "GetRecordCount: Driver supports RecordCount"));
}

struct FormatCase {
  const char* name;
  const char* table;
  const char* column;
  // Each formatter receives the base layer, so a case can call any formatter, including wrapped
  // ones such as IsYes.
  std::function<XString(DataAccessBase&)> formatter;
  const char* lines;  // rows joined by CR LF
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

XString TruthMark(bool value) {
  return XString(value ? "T" : "F");
}

// KINDS rows 1 to 3 are written. For example, Currency gives $12.50, $0.00 for the NULL row, and
// $100.00. Date1900Blank blanks 01/01/1900. Phone turns "5551234" into "555-1234" and "(800)
// 555-1234 ext 12" into "800 555-1234 x12", and it blanks N/A, which Quoted keeps. YesNoToOneZero
// gives 1 for "Y" and "1", 0 for "no" and "0", and blank for everything else.
const FormatCase kFormats[] = {
    {"Text", "KINDS", "lt", [](DataAccessBase& a) { return a.FormatText(); }, "AB  C\r\n\r\n\r\n"},
    {"ZeroBlankText", "KINDS", "i2", [](DataAccessBase& a) { return a.FormatZeroBlankText(); },
     "-7\r\n\r\n\r\n"},
    {"ZeroAsBlank", "KINDS", "i2", [](DataAccessBase& a) { return a.FormatZeroAsBlank(); }, "-7\r\n\r\n\r\n"},
    {"Integer", "KINDS", "i2", [](DataAccessBase& a) { return a.FormatInteger(); }, "-7\r\n0\r\n0\r\n"},
    {"ZeroBlankInteger", "KINDS", "i4", [](DataAccessBase& a) { return a.FormatZeroBlankInteger(); },
     "123456\r\n\r\n\r\n"},
    {"Currency", "KINDS", "dbl", [](DataAccessBase& a) { return a.FormatCurrency(); },
     "$12.50\r\n$0.00\r\n$100.00\r\n"},
    {"Decimal", "KINDS", "dbl", [](DataAccessBase& a) { return a.FormatDecimal(); },
     "12.500000\r\n0.000000\r\n100.000000\r\n"},
    {"WholeNumber", "KINDS", "i4", [](DataAccessBase& a) { return a.FormatWholeNumberColumn(); },
     "123456\r\n0\r\n0\r\n"},
    {"Date", "KINDS", "dt", [](DataAccessBase& a) { return a.FormatDate(); },
     "03/05/2024\r\n\r\n01/01/1900\r\n"},
    {"Date1900Blank", "KINDS", "dt", [](DataAccessBase& a) { return a.FormatDate1900BlankColumn(); },
     "03/05/2024\r\n\r\n\r\n"},
    {"DateSentinelsBlank", "KINDS", "dt",
     [](DataAccessBase& a) { return a.FormatDateSentinelsBlankColumn(); }, "03/05/2024\r\n\r\n\r\n"},
    {"DateOfDateTime", "KINDS", "ts", [](DataAccessBase& a) { return a.FormatDateOfDateTime(); },
     "03/05/2024\r\n\r\n\r\n"},
    {"YesNo", "KINDS", "bt", [](DataAccessBase& a) { return a.FormatYesNo(); }, "Yes\r\nNo\r\nNo\r\n"},
    {"NoYes", "KINDS", "bt", [](DataAccessBase& a) { return a.FormatNoYes(); }, "No\r\nYes\r\nYes\r\n"},
    {"YesBlank", "KINDS", "bt", [](DataAccessBase& a) { return a.FormatYesBlank(); }, "Yes\r\n\r\n\r\n"},
    {"OneZero", "KINDS", "bt", [](DataAccessBase& a) { return a.FormatOneZero(); }, "1\r\n0\r\n0\r\n"},
    {"YesNoToOneZero", "YN", "v", [](DataAccessBase& a) { return a.FormatYesNoToOneZero(); },
     "1\r\n\r\n0\r\n1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
    {"IsYes", "YN", "v", [](DataAccessBase& a) { return TruthMark(a.IsYes()); },
     "T\r\nF\r\nF\r\nT\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\nF\r\n"},
    {"FeeKind", "YN", "v", [](DataAccessBase& a) { return a.FormatFeeKind(); },
     "Y\r\nTrue\r\nno\r\n1\r\n0\r\n\r\nN/A\r\nactivity\r\nlunch\r\n5551234\r\n(800) 555-1234 ext 12\r\n\r\n"},
    {"NABlank", "YN", "v", [](DataAccessBase& a) { return a.FormatNABlankText(); },
     "Y\r\nTrue\r\nno\r\n1\r\n0\r\n\r\n\r\nACTIVITY\r\nLunch\r\n5551234\r\n(800) 555-1234 ext 12\r\n\r\n"},
    {"Phone", "YN", "v", [](DataAccessBase& a) { return a.FormatPhoneColumn(); },
     "Y\r\nTrue\r\nno\r\n1\r\n0\r\n\r\n\r\nACTIVITY\r\nLunch\r\n555-1234\r\n800 555-1234 x12\r\n\r\n"},
    {"GsPrefix", "YN", "v", [](DataAccessBase& a) { return a.FormatGsPrefix(); },
     "gs_Y\r\ngs_True\r\ngs_no\r\ngs_1\r\ngs_0\r\ngs_\r\ngs_N/A\r\ngs_ACTIVITY\r\ngs_Lunch\r\ngs_5551234\r\n"
     "gs_(800) 555-1234 ext 12\r\ngs_\r\n"},
    {"Quoted", "YN", "v", [](DataAccessBase& a) { return a.FormatQuotedText(); },
     "\"Y\"\r\n\"True\"\r\n\"no\"\r\n\"1\"\r\n\"0\"\r\n\"\"\r\n\"N/"
     "A\"\r\n\"ACTIVITY\"\r\n\"Lunch\"\r\n\"5551234\"\r\n"
     "\"(800) 555-1234 ext 12\"\r\n\"\"\r\n"},
};

class Formats : public TableFiles, public testing::WithParamInterface<FormatCase> {};

TEST_P(Formats, TableFile) {
  const FormatCase& c = GetParam();
  // maxId 4 keeps KINDS ids 1 to 3; 100 takes in every YN row.
  const int maxId = std::string(c.table) == "KINDS" ? 4 : 100;
  DataAccessBase& base = *access_;
  // The lambda captures the base and the case by reference, so it may only run during this call,
  // while WriteTable writes the rows.
  EXPECT_EQ(Write(
                c.table, c.column, [&base, &c] { return c.formatter(base); }, maxId),
            c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, Formats, testing::ValuesIn(kFormats), dataaccess_test::CaseName());

TEST_F(TableFiles, QueryThatDoesNotRunEndsTheTable) {
  access_->BeginTable("Broken", "Broken.pef", 0);
  ODBCTable* stu = access_->AddTable("STU", "", true);
  access_->AddFieldColumn(stu, "ID", access_->Bind(&DataAccessBase::FormatInteger), 0, true);
  // A condition-only field of a table outside the FROM list is written as it stands.
  ODBCTable other("OTHER", "OTHER", "");
  // The other table is not in the FROM list, so the generated SQL refers to it and cannot run.
  access_->AddCondition("", access_->ConditionField(&other, "X"), "=", "1");
  const std::string sql = "SELECT STU.ID FROM STU  WHERE OTHER.X = 1";
  EXPECT_THROW(access_->WriteTable(nullptr, ""), XException);
  bool found = false;
  for (const Entry& e : access_->entries) {
    if (e.level == 2 &&
        e.message.rfind("Failed with error [While executing query: Error number: 1\t", 0) == 0 &&
        e.message.find("] while parsing query: " + sql) != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(access_->Has(8, "Opening Broken table/query."));
}

TEST_F(TableFiles, PhoneComplaintIsLogged) {
  // maxId 2 writes only row 1, whose "Y" cannot be parsed as a phone number.
  Write("YN", "v", access_->Bind(&DataAccessBase::FormatPhoneColumn), 2);
  EXPECT_TRUE(
      access_->Has(7,
                   "Phone number: Y, cannot parse into right format.  This means that the phone number "
                   "in your database is not in phone number format."));
}

TEST_F(DataAccess, FormattersWithExplicitFields) {
  ASSERT_EQ(access_->RunQuery("SELECT bt, dt, vc, i4 FROM KINDS WHERE id = 1"), 0);
  ASSERT_TRUE(access_->GetFirstRecord());
  const ODBCField bt(nullptr, "bt", 0), dt(nullptr, "dt", 1), vc(nullptr, "vc", 2), i4(nullptr, "i4", 3);
  // bt is true in row 1, so NoYes gives "No". Without a field the value counts as false and gives
  // "Yes".
  EXPECT_EQ(access_->FormatNoYesOf(&bt).ToStd(), "No");
  EXPECT_EQ(access_->FormatNoYesOf(nullptr).ToStd(), "Yes");
  EXPECT_EQ(access_->FormatYesBlankOf(&bt).ToStd(), "Yes");
  EXPECT_TRUE(access_->GetTruthValue(&bt));
  EXPECT_EQ(access_->FormatDate1900Blank(&dt).ToStd(), "03/05/2024");
  EXPECT_EQ(access_->FormatDateSentinelsBlank(&dt).ToStd(), "03/05/2024");
  EXPECT_EQ(access_->FormatWholeNumberOf(&i4).ToStd(), "123456");
  // The extension is appended as " x007". The combined number cannot be parsed, so the complaint
  // is logged at level 7.
  EXPECT_EQ(access_->FormatPhoneWithExtension(&i4, &vc).ToStd(), "123456 x007");
  EXPECT_TRUE(
      access_->Has(7,
                   "Phone number: 123456 x007, cannot parse into right format.  This means that the phone "
                   "number in your database is not in phone number format."));
  // Without an extension field only the number is written.
  EXPECT_EQ(access_->FormatPhoneWithExtension(&vc, nullptr).ToStd(), "007");
  // Only the exact text "0" is blanked; "00" stays.
  EXPECT_EQ(access_->ZeroBlank("0").ToStd(), "");
  EXPECT_EQ(access_->ZeroBlank("00").ToStd(), "00");
  // Here the tab becomes a space, and CR and LF each become one.
  EXPECT_EQ(access_->LineBreaksToSpaces("a\tb\r\nc").ToStd(), "a b  c");
  EXPECT_EQ(access_->YesNo(true).ToStd(), "Yes");
  EXPECT_EQ(access_->YesBlank(false).ToStd(), "");
  EXPECT_EQ(access_->GsPrefix("x").ToStd(), "gs_x");
  EXPECT_EQ(access_->RelationshipKind("Step-Father").ToStd(), "Family");
  EXPECT_EQ(access_->FormatEmpty().ToStd(), "");
  EXPECT_TRUE(access_->AcceptRecord());
}

}  // namespace
