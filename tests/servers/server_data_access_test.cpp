// The data-access layer over the real PostgreSQL and MariaDB drivers: the existence tests
// find the tables and columns the bridge's unquoted queries reach (PostgreSQL folds those
// names to lower case; the reader does not own the tables), and every field reader gives
// the same answer for a server column as for the SQLite copy's column, although the
// drivers return other types (text or bit for BOOLEAN, TINYINT, exact decimals, DATE).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataaccess/odbc_data_access.h"
#include "dataaccess/query/connection_string_builder.h"
#include "dataaccess/query/database_type.h"
#include "foundation/x_date.h"
#include "foundation/x_date_time.h"
#include "log/log_sink.h"
#include "server_school.h"

namespace {

using ilvane::test::IlvaneDbOptions;
using ilvane::test::ServerDb;
using ilvane::test::ServerSchool;
using Engine = ilvane::test::ThrowawayServer::Engine;

class NoLog : public LogSink {
 public:
  void Log(int, const XString&, const XString&) override {}
};

// Connects as the engine does: the SQL Server form of the data source string, then the
// dialect of the DBMS the driver reports.
std::unique_ptr<ODBCDataAccess> Connect(const QString& dsn, const QString& user, const QString& password) {
  NoLog sink;
  auto access = std::make_unique<ODBCDataAccess>(true, DatabaseType::kMSSQL);
  access->Connect(ConnectionStringBuilder::Build(DatabaseType::kMSSQL, XString::FromQString(dsn),
                                                 XString::FromQString(user), XString::FromQString(password),
                                                 "", sink));
  access->SetDatabaseType(DatabaseType::FromDbmsName(access->DbmsName()));
  return access;
}

struct ServerCase {
  const char* name;
  Engine engine;
  const char* dsnOption;    // an extra driver option, or empty
  int type;                 // the dialect the reported DBMS selects
  const char* booleanType;  // how the driver types LOC.E
  const char* decimalType;  // how it types FEE.AM
};
void PrintTo(const ServerCase& c, std::ostream* os) {
  *os << c.name;
}

// The layer connected to a server and to its SQLite copy.
class ServerDataAccess : public ::testing::TestWithParam<ServerCase> {
 protected:
  void SetUp() override {
    const ServerCase& c = GetParam();
    school_ = std::make_unique<ServerSchool>(
        c.engine, IlvaneDbOptions(), false,
        *c.dsnOption ? QStringList{QString::fromLatin1(c.dsnOption)} : QStringList());
    SKIP_WITHOUT_SERVER(*school_);
    ServerDb::applyToProcess();
    server_ = Connect(school_->db().dsn(), school_->db().user(), school_->db().password());
    sqlite_ = Connect(school_->twin().dsn(), "reader", "x");
  }

  std::unique_ptr<ServerSchool> school_;
  std::unique_ptr<ODBCDataAccess> server_;
  std::unique_ptr<ODBCDataAccess> sqlite_;
};

class ServerCatalogue : public ServerDataAccess {};
class ServerReaders : public ServerDataAccess {};

TEST_P(ServerCatalogue, ExistenceOfWhatTheQueriesReach) {
  EXPECT_EQ(server_->DatabaseTypeValue(), GetParam().type) << server_->DbmsName().ToStd();
  const bool postgres = GetParam().engine == Engine::Postgres;
  // Objects the generated school does not have: a view, and on PostgreSQL a table the
  // search path does not reach and one whose name was quoted in upper case, which no
  // unquoted name reaches either.
  school_->db().execute(postgres ? "CREATE VIEW STUV AS SELECT SN, LN FROM STU; GRANT SELECT ON STUV TO " +
                                       school_->db().user()
                                 : QString("CREATE VIEW STUV AS SELECT SN, LN FROM STU"));
  if (postgres) {
    school_->db().execute(
        "CREATE SCHEMA hidden; CREATE TABLE hidden.HID (A INTEGER); CREATE TABLE \"UPQ\" (A INTEGER)");
  }
  // A name in another case reaches the table on PostgreSQL, which folds unquoted names,
  // but not on MariaDB, whose table names on Linux are as case-sensitive as file names.
  const struct {
    const char* table;
    const char* column;  // empty: the table test
    bool exists;
  } cases[] = {
      {"STU", "", true},      {"stu", "", postgres}, {"Stu", "", postgres}, {"NOPE", "", false},
      {"STUV", "", true},     {"STU", "LN", true},   {"STU", "ln", true},   {"STUV", "LN", true},
      {"STU", "NOPE", false}, {"NOPE", "LN", false}, {"LOC", "E", true},    {"ATT", "DTS", true},
  };
  for (const auto& c : cases) {
    const bool found =
        *c.column ? server_->DoFieldExists(c.table, c.column) : server_->DoTableExists(c.table);
    EXPECT_EQ(found, c.exists) << c.table << "." << c.column;
  }
  if (postgres) {
    EXPECT_FALSE(server_->DoTableExists("HID"));
    EXPECT_FALSE(server_->DoFieldExists("HID", "A"));
    EXPECT_FALSE(server_->DoTableExists("UPQ"));
  }
  // The schema listing runs on the server's catalogue.
  EXPECT_TRUE(server_->LogSchema());
}

// Every row of a query over the server and over the SQLite copy, column by column through
// every reader.
TEST_P(ServerReaders, EveryReaderAsOverTheSQLiteCopy) {
  const char* const queries[] = {
      "SELECT CD, E, NM FROM LOC ORDER BY CD",
      "SELECT SN, SC, BD, LD, LN, FN, HP, GR FROM STU ORDER BY SN, SC",
      "SELECT SN, SQ, DT, CD, CO FROM MED ORDER BY SN, SQ, DT",
      "SELECT SN, SQ, AM, DT, DP, CO FROM FEE ORDER BY SN, SQ, DT",
      "SELECT SC, SE, CR, CN FROM MST ORDER BY SC, SE, CN",
      "SELECT SN, DT, AL, A0, DTS FROM ATT ORDER BY SN, DT, SC",
  };
  int rows = 0;
  for (const char* sql : queries) {
    ASSERT_EQ(server_->RunQuery(sql), 0) << sql;
    ASSERT_EQ(sqlite_->RunQuery(sql), 0) << sql;
    ASSERT_EQ(server_->ColumnCount(), sqlite_->ColumnCount());
    ASSERT_EQ(server_->GetRecordCount(), sqlite_->GetRecordCount()) << sql;
    for (bool more = server_->GetFirstRecord() && sqlite_->GetFirstRecord(); more;
         more = server_->GetNextRecord() && sqlite_->GetNextRecord()) {
      ++rows;
      for (int32_t i = 0; i < server_->ColumnCount(); ++i) {
        const ODBCField field(nullptr, sqlite_->ColumnName(i), i);
        const std::string where =
            std::string(sql) + " column " + std::to_string(i) + " row " + std::to_string(rows);
        if (server_->DataTypeName(i) == "Boolean") {
          // A bit reads as the text of a truth value, as SQL Server's BIT does.
          EXPECT_EQ(server_->GetString(&field), sqlite_->GetBool(&field) ? "True" : "False") << where;
        } else {
          EXPECT_EQ(server_->GetString(&field), sqlite_->GetString(&field)) << where;
        }
        EXPECT_EQ(server_->GetInt(&field), sqlite_->GetInt(&field)) << where;
        EXPECT_DOUBLE_EQ(server_->GetDouble(&field), sqlite_->GetDouble(&field)) << where;
        EXPECT_EQ(server_->GetBool(&field), sqlite_->GetBool(&field)) << where;
        EXPECT_EQ(server_->GetDateTime(&field).Format("YYYY-MM-DD HH:NN:SS"),
                  sqlite_->GetDateTime(&field).Format("YYYY-MM-DD HH:NN:SS"))
            << where;
      }
    }
  }
  EXPECT_GT(rows, 200);

  // The types the drivers really return for the flag and the amount.
  ASSERT_EQ(server_->RunQuery("SELECT E, AM FROM LOC, FEE"), 0);
  EXPECT_EQ(server_->DataTypeName(0).ToStd(), GetParam().booleanType);
  EXPECT_EQ(server_->DataTypeName(1).ToStd(), GetParam().decimalType);
}

const ServerCase kPostgres{"Postgres", Engine::Postgres, "", DatabaseType::kPostgres, "VarChar", "Numeric"};
// psqlODBC returns BOOLEAN as text unless told to return a bit.
const ServerCase kPostgresBits{"PostgresBooleansAsBits", Engine::Postgres, "BoolsAsChar=0",
                               DatabaseType::kPostgres,  "Boolean",        "Numeric"};
// MariaDB keeps BOOLEAN as TINYINT(1) and NUMERIC as DECIMAL.
const ServerCase kMariaDB{"MariaDB", Engine::MariaDB, "", DatabaseType::kMySQL, "UnsignedTinyInt", "Decimal"};
const auto kName = [](const auto& p) { return std::string(p.param.name); };

INSTANTIATE_TEST_SUITE_P(Servers, ServerCatalogue, ::testing::Values(kPostgres, kMariaDB), kName);
INSTANTIATE_TEST_SUITE_P(Servers, ServerReaders, ::testing::Values(kPostgres, kPostgresBits, kMariaDB),
                         kName);

}  // namespace
