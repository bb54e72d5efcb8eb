// SQL text of query descriptions, date literals and existence-test templates.

#include "dataaccess/query/sql_builder.h"

#include <gtest/gtest.h>

#include "dataaccess/dataaccess_test_support.h"
#include "dataaccess/query/database_type.h"
#include "dataaccess/query/query_description.h"
#include "dataaccess/query/schema_probe.h"
#include "foundation/x_exception.h"

namespace {

using dataaccess_test::RecordingSink;

// The school list: tables LOC and STU, distinct, LOC.NM and LOC.CD, four conditions.
void DescribeSchoolList(QueryDescription& q) {
  ODBCTable* loc = q.AddTable("LOC", "", true);
  ODBCTable* stu = q.AddTable("STU", "", true);
  q.SetDistinct(true);
  q.AddField(loc, "NM", true);
  ODBCField* cd = q.AddField(loc, "CD", true);
  // The first condition has an empty connector and compares two fields; the later ones pass "AND",
  // which is written before them, and compare a field to literal text.
  q.AddCondition("", q.ConditionField(stu, "SC"), "=", cd);
  q.AddCondition("AND", cd, "<>", "0");
  q.AddCondition("AND", q.ConditionField(loc, "DEL"), "=", "0");
  q.AddCondition("AND", q.ConditionField(stu, "DEL"), "=", "0");
}

TEST(SqlBuilder, SchoolListForSqlServerAndAccess) {
  RecordingSink sink;
  QueryDescription q(sink, nullptr, false);
  DescribeSchoolList(q);
  // For kMSSQL each table in FROM gets WITH (NOLOCK). The doubled and tripled spaces before WHERE
  // are part of the expected text, so any change in spacing breaks this check.
  EXPECT_EQ(
      SqlBuilder::BuildQuery(q, DatabaseType::kMSSQL, "", sink).ToStd(),
      "SELECT DISTINCT LOC.NM, LOC.CD FROM LOC WITH (NOLOCK) , STU WITH (NOLOCK)   WHERE STU.SC = LOC.CD AND "
      "LOC.CD <> 0 AND LOC.DEL = 0 AND STU.DEL = 0");
  // kAccess lists the tables bare and logs a level-4 warning about joins.
  EXPECT_EQ(SqlBuilder::BuildQuery(q, DatabaseType::kAccess, "", sink).ToStd(),
            "SELECT DISTINCT LOC.NM, LOC.CD FROM LOC, STU  WHERE STU.SC = LOC.CD AND LOC.CD <> 0 AND LOC.DEL "
            "= 0 AND "
            "STU.DEL = 0");
  // Both BuildQuery calls log to one sink, so these checks see messages from both runs.
  EXPECT_TRUE(sink.Has(4, "Joins may not work for this DB Type: Access"));
  EXPECT_TRUE(
      sink.Has(9,
               "BuildQuery Finished:SELECT DISTINCT LOC.NM, LOC.CD FROM LOC, STU  WHERE STU.SC = LOC.CD "
               "AND LOC.CD <> 0 AND LOC.DEL = 0 AND STU.DEL = 0"));
  // The join count, zero here, is logged at level 9 together with the SELECT and FROM text.
  EXPECT_TRUE(sink.Has(9, "BuildQuery: Join Count: 0:\nSELECT DISTINCT LOC.NM, LOC.CD FROM LOC, STU"));
}

// describe is a plain function pointer, so the captureless lambdas below convert to it; each one
// fills a freshly built QueryDescription.
struct ShapeCase {
  const char* name;
  void (*describe)(QueryDescription&);
  const char* sql;  // for SQLite (type 7)
};
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

// With no condition the text ends with a single space after the FROM list. An alias replaces the
// table name in field references and follows the table in FROM. Given source text stands in for
// the table name in FROM, still followed by the alias.
const ShapeCase kShapes[] = {
    {"NoConditionKeepsOneSpace",
     [](QueryDescription& q) { q.AddField(q.AddTable("LOC", "", true), "NM", true); },
     "SELECT LOC.NM FROM LOC "},
    {"AliasedTableWrittenWithAlias",
     [](QueryDescription& q) { q.AddField(q.AddTable("STU", "S", true), "LN", true); },
     "SELECT S.LN FROM STU S "},
    {"SourceTextNamesFromList",
     [](QueryDescription& q) { q.AddField(q.AddTable("STU", "S", true, "(SELECT * FROM STU)"), "LN", true); },
     "SELECT S.LN FROM (SELECT * FROM STU) S "},
    {"SecondFieldWinsOverValue",
     [](QueryDescription& q) {
       ODBCTable* a = q.AddTable("A", "", true);
       ODBCTable* b = q.AddTable("B", "", true);
       // With a field as its last argument, AddCondition writes that field's qualified name (B.Y)
       // instead of a literal. ConditionField names B.Y without adding it to the SELECT list.
       q.AddCondition("", q.AddField(a, "X", true), "=", q.ConditionField(b, "Y"));
     },
     "SELECT A.X FROM A, B  WHERE A.X = B.Y"},
    {"ExpressionWithSuffixAndOrderByAlias",
     [](QueryDescription& q) {
       ODBCTable* stf = q.AddTable("STF", "", true);
       ODBCField* ln = q.AddField(stf, "LN", true);
       // The expression is written as prefix, qualified field, suffix and "as order1". Ordering on
       // it uses the alias, and a second AddOrder argument of 1 appends DESC.
       ODBCField* ord = q.AddFieldExpression("case", ln, "when '' then 1 else 0 end", "order1");
       q.AddOrder(ord, 0);
       q.AddOrder(ln, 1);
     },
     "SELECT STF.LN, case STF.LN when '' then 1 else 0 end as order1 FROM STF  ORDER BY order1, STF.LN DESC"},
    {"ExpressionWithoutSuffixCloses",
     [](QueryDescription& q) {
       ODBCField* ln = q.AddField(q.AddTable("STF", "", true), "LN", true);
       // An empty suffix closes the expression with ")", and an empty alias writes no "as".
       q.AddFieldExpression("UPPER(", ln, "", "");
     },
     "SELECT STF.LN, UPPER( STF.LN) FROM STF "},
    {"WindowConditionsMoveAlong",
     [](QueryDescription& q) {
       ODBCField* dt = q.AddField(q.AddTable("ATT", "", true), "DT", true);
       q.AddCondition("", dt, "IS NOT", "NULL");
       // kept is 1 here, so RemoveConditionsFrom(kept) drops the two range conditions and keeps IS
       // NOT NULL. Starting at 9, past the end, removes nothing.
       const int32_t kept = q.Conditions().Count();
       q.AddCondition("AND", dt, ">=", "'2026-09-01'");
       q.AddCondition("AND", dt, "<=", "'2026-09-07'");
       q.RemoveConditionsFrom(kept);
       q.AddCondition("AND", dt, ">=", "'2026-09-07'");
       q.RemoveConditionsFrom(9);  // past the end: nothing goes
     },
     "SELECT ATT.DT FROM ATT  WHERE ATT.DT IS NOT NULL AND ATT.DT >= '2026-09-07'"},
    {"RemovingEveryCondition",
     [](QueryDescription& q) {
       ODBCField* dt = q.AddField(q.AddTable("ATT", "", true), "DT", true);
       q.AddCondition("", dt, ">=", "'2026-09-01'");
       // A negative start removes every condition, leaving the same text as a query that never had
       // a WHERE.
       q.RemoveConditionsFrom(-1);
     },
     "SELECT ATT.DT FROM ATT "},
    {"GroupsComeFromCallers",
     [](QueryDescription& q) {
       ODBCTable* t = q.AddTable("T", "", true);
       ODBCField* a = q.AddField(t, "A", true);
       q.AddCondition("", a, ">", "1");
       // Connector and value texts are copied verbatim, so callers open and close groups
       // themselves: "AND (" and "NULL)" give "AND ( T.A = 2 OR T.A IS NULL)".
       q.AddCondition("AND (", a, "=", "2");
       q.AddCondition("OR", a, "IS", "NULL)");
     },
     "SELECT T.A FROM T  WHERE T.A > 1 AND ( T.A = 2 OR T.A IS NULL)"},
};

class SqlShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(SqlShapes, Text) {
  RecordingSink sink;
  QueryDescription q(sink, nullptr, false);
  GetParam().describe(q);
  // Every shape is built for kSQLite with an empty folder argument, so the expected texts carry no
  // per-table hints like the NOLOCK ones above.
  EXPECT_EQ(SqlBuilder::BuildQuery(q, DatabaseType::kSQLite, "", sink).ToStd(), GetParam().sql);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlShapes, testing::ValuesIn(kShapes), dataaccess_test::CaseName());

TEST(SqlBuilder, XBaseNamesTheFileAndRefusesTwoTables) {
  RecordingSink sink;
  QueryDescription q(sink, nullptr, false);
  q.AddField(q.AddTable("STU", "", true), "LN", true);
  // For kXBase the result is no SELECT at all, but the folder argument, the table name and ".dbf"
  // joined together.
  EXPECT_EQ(SqlBuilder::BuildQuery(q, DatabaseType::kXBase, "/data/", sink).ToStd(), "/data/STU.dbf");
  q.AddTable("LOC", "", true);
  // Once a second table is added, the same call throws after a level-8 log.
  EXPECT_THROW(SqlBuilder::BuildQuery(q, DatabaseType::kXBase, "/data/", sink), XException);
  EXPECT_TRUE(sink.Has(8, "Cannot use more than 1 table in XBase query"));
}

TEST(QueryDescription, FailuresOfConditionsAndOrders) {
  RecordingSink sink;
  QueryDescription q(sink, nullptr, false);
  ODBCField* a = q.AddField(q.AddTable("T", "", true), "A", true);
  // A null primary field throws, with a level-2 log whose method is ODBCDataAccess::AddCondition.
  // A null second field also throws.
  EXPECT_THROW(q.AddCondition("", nullptr, "=", "1"), XException);
  EXPECT_TRUE(sink.Has(2, "Primary field NULL in XODBC::AddCondition."));
  EXPECT_EQ(sink.entries.back().method, "ODBCDataAccess::AddCondition");
  EXPECT_THROW(q.AddCondition("", a, "=", static_cast<ODBCField*>(nullptr)), XException);
  EXPECT_TRUE(sink.Has(2, "Second field with Ais NULL in XODBC::AddCondition."));
  // A null order field does not throw: it logs at level 4 and stores nothing, so Orders() stays
  // empty.
  q.AddOrder(nullptr, 0);
  EXPECT_TRUE(sink.Has(4, "Field NULL in ODBC::AddOrder."));
  EXPECT_EQ(q.Orders().Count(), 0);
  // AddField with a null table returns nullptr after a level-8 log when its last argument is
  // false. It throws after a level-2 log when that argument is true.
  EXPECT_EQ(q.AddField(nullptr, "X", false), nullptr);
  EXPECT_TRUE(sink.Has(8, "Table was NULL when searching for: X"));
  EXPECT_THROW(q.AddField(nullptr, "Y", true), XException);
  EXPECT_TRUE(sink.Has(2, "Table was NULL when searching for: Y"));
}

struct DateCase {
  const char* name;
  int type;
  XDate date;
  const char* literal;
};
void PrintTo(const DateCase& c, std::ostream* os) {
  *os << c.name;
}

// Types 9 and 1 use #dd-Mon-yyyy#, 3 and 4 use {^yyyy/mm/dd}, 2 uses an unquoted mm/dd/yyyy, 11 to
// 13 wrap yyyymmdd in TO_DATE, 18 uses TO_DATE with a month-first format, and 21 uses a quoted
// yyyymmdd. The other types shown quote yyyy-mm-dd. Type 19 counts days: 1800-12-28 gives 0 and
// 1800-12-31 gives 3. An empty XDate gives "##" for 9, "''" for 5 and 21, and empty text for 10,
// 12 and 18.
const DateCase kDates[] = {
    {"Access", 9, XDate(2024, 3, 5), "#05-Mar-2024#"},
    {"DBaseOdbc", 1, XDate(2024, 3, 5), "#05-Mar-2024#"},
    {"SqlServer", 5, XDate(2024, 3, 5), "'2024-03-05'"},
    {"SQLite", 7, XDate(2024, 3, 5), "'2024-03-05'"},
    {"FoxPro", 3, XDate(2024, 3, 5), "{^2024/03/05}"},
    {"XBaseWriterFormat", 2, XDate(2024, 3, 5), "03/05/2024"},
    // Read alike under every DateStyle of the server, day first or month first.
    {"Postgres", 10, XDate(2024, 3, 5), "'2024-03-05'"},
    {"Oracle", 11, XDate(2024, 3, 5), "TO_DATE( '20240305', 'YYYYMMDD' )"},
    {"Informix", 18, XDate(2024, 3, 5), "TO_DATE(\"03/05/2024\",\"%m/%d/%Y\")"},
    {"TopSpeedDayNumber", 19, XDate(1800, 12, 31), "3"},
    {"Datacom", 21, XDate(2024, 3, 5), "'20240305'"},
    {"AccessNull", 9, XDate(), "##"},
    {"SqlServerNull", 5, XDate(), "''"},
    {"OracleNull", 12, XDate(), ""},
    {"InformixNull", 18, XDate(), ""},
    {"FoxProDbf", 4, XDate(2024, 3, 5), "{^2024/03/05}"},
    {"MySQL", 6, XDate(2024, 3, 5), "'2024-03-05'"},
    {"DB2", 8, XDate(2024, 3, 5), "'2024-03-05'"},
    {"OracleOle", 12, XDate(2024, 3, 5), "TO_DATE( '20240305', 'YYYYMMDD' )"},
    {"OracleMsdaora", 13, XDate(2024, 3, 5), "TO_DATE( '20240305', 'YYYYMMDD' )"},
    {"SybaseOle", 14, XDate(2024, 3, 5), "'2024-03-05'"},
    {"SybaseOdbc", 15, XDate(2024, 3, 5), "'2024-03-05'"},
    {"Progress", 16, XDate(2024, 3, 5), "'2024-03-05'"},
    {"Mimer", 17, XDate(2024, 3, 5), "'2024-03-05'"},
    {"LotusNotes", 20, XDate(2024, 3, 5), "'2024-03-05'"},
    {"TopSpeedEpoch", 19, XDate(1800, 12, 28), "0"},
    {"PostgresNull", 10, XDate(), ""},
    {"DatacomNull", 21, XDate(), "''"},
};

class SqlDates : public testing::TestWithParam<DateCase> {};

TEST_P(SqlDates, Literal) {
  // SQLDate takes the date and the numeric type and returns the literal as text, ready to be used
  // as a condition value.
  EXPECT_EQ(SqlBuilder::SQLDate(GetParam().date, GetParam().type).ToStd(), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlDates, testing::ValuesIn(kDates), dataaccess_test::CaseName());

TEST(SqlBuilder, DateForUndefinedTypesThrows) {
  // Types 0 and 22 and a negative type all throw the same message; 8 and 17, outside the existence
  // rules, still have date literals above.
  for (int type : {0, 22, -1}) {
    try {
      SqlBuilder::SQLDate(XDate(2024, 3, 5), type);
      ADD_FAILURE() << "type " << type;
    } catch (const XException& e) {
      EXPECT_EQ(e.Message().ToStd(), "DB Type not defined for XODBC::SQLDate yet, feel free to do so.");
    }
  }
}

struct ExistsCase {
  const char* name;
  int type;
  bool field;
  const char* table;
  const char* column;
  const char* sql;
  // Rows with trial true check the catalogue query a type tries before its main one. The default
  // of false lets most rows leave it out.
  bool trial = false;  // the catalogue query tried before sql
};
void PrintTo(const ExistsCase& c, std::ostream* os) {
  *os << c.name;
}

// Table and column names are placed into the templates as literal text. A quote inside one is
// doubled ("O'Brien" becomes 'O''Brien'), so it cannot end the literal early. Type 10 compares
// through LOWER, type 20 quotes identifiers in its field query, and several types test by
// selecting straight from the table.
const ExistsCase kExists[] = {
    {"SqlServerTable", 5, false, "STU", "",
     "SELECT name FROM sysobjects WHERE (xtype = 'U' OR xtype = 'V') AND UPPER(name) = UPPER('STU')"},
    {"SqlServerField", 5, true, "STU", "LN",
     "SELECT syscolumns.name FROM syscolumns JOIN sysobjects ON syscolumns.id=sysobjects.id WHERE "
     "UPPER(sysobjects.name) = UPPER('STU') AND UPPER(syscolumns.name) = UPPER('LN')"},
    {"AccessTableFallback", 9, false, "STU", "", "Select COUNT(*) From STU"},
    {"AccessField", 9, true, "STU", "LN", "Select COUNT(LN) From STU"},
    {"PostgresTable", 10, false, "STU", "",
     "SELECT relname FROM pg_class WHERE relkind IN ('r', 'v', 'm', 'f', 'p') AND pg_table_is_visible(oid) "
     "AND relname = LOWER('STU')"},
    {"QuoteInNameCannotEndLiteral", 5, false, "O'Brien", "",
     "SELECT name FROM sysobjects WHERE (xtype = 'U' OR xtype = 'V') AND UPPER(name) = UPPER('O''Brien')"},
    {"SQLiteField", 7, true, "STU", "LN",
     "SELECT name FROM pragma_table_info('STU') WHERE UPPER(name) = UPPER('LN')"},
    {"DBaseTable", 1, false, "STU", "", "SELECT * FROM STU"},
    {"DBaseField", 1, true, "STU", "LN", "SELECT LN FROM STU"},
    {"FoxProTable", 3, false, "STU", "", "SELECT * FROM STU"},
    {"FoxProField", 3, true, "STU", "LN", "SELECT LN FROM STU"},
    {"FoxProDbfTable", 4, false, "STU", "", "SELECT COUNT(*) FROM STU"},
    {"FoxProDbfField", 4, true, "STU", "LN", "SELECT COUNT(LN) FROM STU"},
    {"MySQLTable", 6, false, "STU", "",
     "SELECT TABLE_NAME FROM information_schema.TABLES T WHERE (table_name = 'STU')"},
    {"MySQLField", 6, true, "STU", "LN",
     "SELECT column_name FROM information_schema.COLUMNS C WHERE (table_name = 'STU' AND column_name = "
     "'LN')"},
    {"AccessTableTrial", 9, false, "STU", "",
     "SELECT Name FROM MSysObjects WHERE Type=1 AND Flags=0 AND Name='STU'", true},
    {"PostgresField", 10, true, "STU", "LN",
     "SELECT attname AS testfield FROM pg_class, pg_attribute WHERE relname = LOWER('STU') AND "
     "pg_class.oid = attrelid AND pg_table_is_visible(pg_class.oid) AND attnum > 0 AND NOT attisdropped "
     "AND attname = LOWER('LN')"},
    {"OracleTable", 11, false, "STU", "",
     "SELECT DISTINCT table_name FROM all_tab_columns WHERE UPPER(table_name) = UPPER('STU')"},
    {"OracleField", 13, true, "STU", "LN",
     "SELECT column_name FROM all_tab_columns WHERE UPPER(table_name) = UPPER('STU') AND UPPER(column_name) "
     "= UPPER('LN')"},
    {"SybaseOleTable", 14, false, "STU", "", "SELECT COUNT(*) FROM STU"},
    {"SybaseOleField", 14, true, "STU", "LN", "SELECT LN FROM STU"},
    {"SybaseOdbcTable", 15, false, "STU", "",
     "SELECT name FROM sysobjects WHERE (type = 'U' OR type = 'V') AND UPPER(name) = UPPER('STU')"},
    {"SybaseOdbcField", 15, true, "STU", "LN",
     "SELECT syscolumns.name FROM syscolumns JOIN sysobjects ON syscolumns.id=sysobjects.id WHERE "
     "UPPER(sysobjects.name) = UPPER('STU') AND UPPER(syscolumns.name) = UPPER('LN')"},
    {"ProgressTable", 16, false, "STU", "",
     "SELECT DISTINCT tbl FROM sysprogress.\"SYSTABLES\" WHERE UPPER(tbl) = UPPER('STU')"},
    {"ProgressField", 16, true, "STU", "LN",
     "SELECT \"_Field-Name\" FROM pub.\"_field\" WHERE \"_Field-Name\" = 'LN' AND \"_file-recid\" = (SELECT "
     "ROWID FROM pub.\"_file\" WHERE \"_file-name\" = 'STU')"},
    {"InformixTableTrial", 18, false, "STU", "", "SELECT COUNT(*) FROM systables WHERE tabname = 'STU'",
     true},
    {"InformixTable", 18, false, "STU", "", "Select COUNT(*) From STU"},
    {"InformixFieldTrial", 18, true, "STU", "LN",
     "select tabid from systables where tabname='STU' and colname = 'LN' ", true},
    {"InformixField", 18, true, "STU", "LN", "Select COUNT(LN) From STU"},
    {"TopSpeedTable", 19, false, "STU", "", "Select COUNT(*) From STU"},
    {"TopSpeedField", 19, true, "STU", "LN", "Select COUNT(LN) From STU"},
    {"LotusNotesTable", 20, false, "STU", "", "Select COUNT(*) From STU"},
    {"LotusNotesField", 20, true, "STU", "LN", "SELECT \"LN\" FROM \"STU\""},
    {"DatacomTable", 21, false, "STU", "", "Select COUNT(*) From STU"},
    {"DatacomField", 21, true, "STU", "LN", "Select COUNT(LN) From STU"},
};

class ExistsTexts : public testing::TestWithParam<ExistsCase> {};

TEST_P(ExistsTexts, Text) {
  const ExistsCase& c = GetParam();
  const SqlDialect& d = SqlDialect::ForType(c.type);
  // Picks the field rule or the table rule. It then uses either the trial template with trialArgs,
  // or the main template with args.
  const ExistsRule& rule = c.field ? d.fieldExists : d.tableExists;
  // Every type listed here must have kind Query. The ASSERTs stop the test before a null template
  // would be formatted.
  ASSERT_EQ(rule.kind, ExistsRule::Query);
  ASSERT_TRUE(c.trial ? rule.trial != nullptr : rule.query != nullptr);
  EXPECT_EQ(SqlBuilder::ExistsQuery(c.trial ? rule.trial : rule.query, c.trial ? rule.trialArgs : rule.args,
                                    c.table, c.column)
                .ToStd(),
            c.sql);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExistsTexts, testing::ValuesIn(kExists), dataaccess_test::CaseName());

// How each type judges its existence queries: table test, then field test.
struct JudgeCase {
  int type;
  ExistsRule::Kind kind;
  ExistsJudge table;
  ExistsJudge field;
};

TEST(SqlDialect, ExistenceJudgedAsEachTypeAnswers) {
  using J = ExistsJudge;
  // Every listed type has Query rules. Types 16 and 21 are the only ones here whose table and
  // field judges differ.
  const JudgeCase cases[] = {
      {1, ExistsRule::Query, J::Opens, J::Opens},
      {3, ExistsRule::Query, J::Opens, J::Opens},
      {4, ExistsRule::Query, J::Opens, J::Opens},
      {5, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {6, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {9, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {10, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {11, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {12, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {13, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {14, ExistsRule::Query, J::Opens, J::Opens},
      {15, ExistsRule::Query, J::RecordCount, J::RecordCount},
      {16, ExistsRule::Query, J::Opens, J::RecordCount},
      {18, ExistsRule::Query, J::FirstValue, J::FirstValue},
      {19, ExistsRule::Query, J::Opens, J::Opens},
      {20, ExistsRule::Query, J::Opens, J::Opens},
      {21, ExistsRule::Query, J::FirstValue, J::RecordCount},
  };
  for (const JudgeCase& c : cases) {
    const SqlDialect& d = SqlDialect::ForType(c.type);
    EXPECT_EQ(d.tableExists.kind, c.kind) << c.type;
    EXPECT_EQ(d.tableExists.judge, c.table) << c.type;
    EXPECT_EQ(d.fieldExists.judge, c.field) << c.type;
  }
  // Type 2 has kind False for both rules, which is distinct from Undefined for types 0, 8 and 17.
  EXPECT_EQ(SqlDialect::ForType(2).tableExists.kind, ExistsRule::False);
  EXPECT_EQ(SqlDialect::ForType(2).fieldExists.kind, ExistsRule::False);
  for (int type : {0, 8, 17}) {
    EXPECT_EQ(SqlDialect::ForType(type).tableExists.kind, ExistsRule::Undefined) << type;
    EXPECT_EQ(SqlDialect::ForType(type).fieldExists.kind, ExistsRule::Undefined) << type;
  }
}

TEST(SqlDialect, SchemaListingQueries) {
  const struct {
    int type;
    const char* sql;
  } cases[] = {
      {5,
       "SELECT sysobjects.name as table_name, syscolumns.name as column_name FROM syscolumns JOIN sysobjects "
       "ON "
       "syscolumns.id=sysobjects.id"},
      {15,
       "SELECT sysobjects.name as table_name, syscolumns.name as column_name FROM syscolumns JOIN sysobjects "
       "ON "
       "syscolumns.id=sysobjects.id"},
      {6, "SELECT table_name as table_name, column_name as column_name FROM information_schema.COLUMNS C"},
      {7, "SELECT name as table_name, sql as column_name FROM sqlite_master "},
      {10,
       "SELECT relname as table_name, attname as column_name FROM pg_class, pg_attribute WHERE pg_class.oid "
       "= "
       "attrelid  AND attnum > 0"},
      {11, "SELECT table_name as table_name, column_name as column_name FROM all_tab_columns "},
      {12, "SELECT table_name as table_name, column_name as column_name FROM all_tab_columns "},
      {13, "SELECT table_name as table_name, column_name as column_name FROM all_tab_columns "},
      {9, ""},
      {1, ""},
      {21, ""},
  };
  // schemaQuery is a C string compared with EXPECT_STREQ, so types with no listing must hold empty
  // text, not a null pointer. Types 5 and 15 share one query, and so do 11 to 13.
  for (const auto& c : cases) EXPECT_STREQ(SqlDialect::ForType(c.type).schemaQuery, c.sql) << c.type;
}

TEST(DatabaseType, NamesAndDbmsMapping) {
  // Name gives empty text for 0 and 22. FromDbmsName maps "MariaDB" to 6 like "MySQL", and returns
  // 5 for empty text as well as for "Informix".
  EXPECT_EQ(DatabaseType::Name(5).ToStd(), "MSSQL");
  EXPECT_EQ(DatabaseType::Name(9).ToStd(), "Access");
  EXPECT_EQ(DatabaseType::Name(21).ToStd(), "CA-Datacom");
  EXPECT_EQ(DatabaseType::Name(0).ToStd(), "");
  EXPECT_EQ(DatabaseType::Name(22).ToStd(), "");
  EXPECT_EQ(DatabaseType::FromDbmsName("SQLite"), 7);
  EXPECT_EQ(DatabaseType::FromDbmsName("PostgreSQL"), 10);
  EXPECT_EQ(DatabaseType::FromDbmsName("MySQL"), 6);
  EXPECT_EQ(DatabaseType::FromDbmsName("MariaDB"), 6);
  EXPECT_EQ(DatabaseType::FromDbmsName("Microsoft SQL Server"), 5);
  EXPECT_EQ(DatabaseType::FromDbmsName(""), 5);
  EXPECT_EQ(DatabaseType::FromDbmsName("Informix"), 5);
}

}  // namespace
