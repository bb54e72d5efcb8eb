/*
 * Holds the per-type SQL differences as one constant table, built at compile time by small
 * constexpr helpers. Each helper fills a rule struct and leaves the other members at their
 * declared defaults. ForType is the only way in: it indexes the table by the numeric database
 * type, so a row's position must equal its type. Existence templates and date literals used by
 * several types are shared constants, so one edit changes every type that refers to them.
 */
#include "dataaccess/query/sql_dialect.h"

#include <array>
#include <cstddef>

namespace {

using Args = ExistsArgs;
using Judge = ExistsJudge;

// A plain query rule: trial stays null, so the query template is run directly and judged as given.
constexpr ExistsRule Ask(const char* query, Args args, Judge judge) {
  ExistsRule rule;
  rule.kind = ExistsRule::Query;
  rule.query = query;
  rule.args = args;
  rule.judge = judge;
  return rule;
}

// A query rule with a trial tried first; the count query and its judge apply when the trial fails,
// and logFailure decides whether that fall-back is logged.
constexpr ExistsRule TrialThen(const char* trial, Args trialArgs, const char* query, Args args, Judge judge,
                               bool logFailure) {
  ExistsRule rule = Ask(query, args, judge);
  rule.trial = trial;
  rule.trialArgs = trialArgs;
  rule.logTrialFailure = logFailure;
  return rule;
}

// Answers false for every table or column without running any query.
constexpr ExistsRule AlwaysFalse() {
  ExistsRule rule;
  rule.kind = ExistsRule::False;
  return rule;
}

// A default ExistsRule is of kind Undefined with no template, which the caller reports as a type
// that is not supported.
constexpr ExistsRule NoRule() {
  return ExistsRule();
}

// emptyWhenNull defaults to false, so a null date gives the bare prefix and suffix unless a row
// asks otherwise.
constexpr DateLiteralRule Wrap(const char* prefix, const char* pattern, const char* suffix,
                               bool emptyWhenNull = false) {
  DateLiteralRule rule;
  rule.kind = DateLiteralRule::Wrapped;
  rule.prefix = prefix;
  rule.pattern = pattern;
  rule.suffix = suffix;
  rule.emptyWhenNull = emptyWhenNull;
  return rule;
}

// Used for the date kinds that take no prefix, pattern or suffix.
constexpr DateLiteralRule DateKind(DateLiteralRule::Kind kind) {
  DateLiteralRule rule;
  rule.kind = kind;
  return rule;
}

// The trailing arguments default to no schema listing, no FROM suffix and no join warning, so most
// rows name only a date rule and two existence rules.
constexpr SqlDialect Row(int32_t type, DateLiteralRule date, ExistsRule table, ExistsRule field,
                         const char* schema = "", const char* tableSuffix = "", bool warnJoins = false) {
  SqlDialect d;
  d.type = type;
  d.date = date;
  d.tableExists = table;
  d.fieldExists = field;
  d.schemaQuery = schema;
  d.tableSuffix = tableSuffix;
  d.warnJoins = warnJoins;
  return d;
}

// Existence templates shared by several types.
constexpr const char* kSelectColumn = "SELECT %s FROM %s";
// Filled ColumnTable: COUNT(column) first, then the table.
constexpr const char* kCountColumn = "Select COUNT(%s) From %s";
// Has a single placeholder, which always takes the table whatever the argument order.
constexpr const char* kCountAll = "Select COUNT(*) From %s";
// Filled TableColumn; both names sit inside quotes, so ExistsQuery doubles any quote they contain.
constexpr const char* kSysColumns =
    "SELECT syscolumns.name FROM syscolumns JOIN sysobjects ON syscolumns.id=sysobjects.id WHERE "
    "UPPER(sysobjects.name) = UPPER('%s') AND UPPER(syscolumns.name) = UPPER('%s')";
// Table name first, then column name, both compared in upper case on each side.
constexpr const char* kOracleColumns =
    "SELECT column_name FROM all_tab_columns WHERE UPPER(table_name) = UPPER('%s') AND UPPER(column_name) = "
    "UPPER('%s')";
// DISTINCT keeps one record per table however many columns it has, though RecordCount only needs
// one.
constexpr const char* kOracleTables =
    "SELECT DISTINCT table_name FROM all_tab_columns WHERE UPPER(table_name) = UPPER('%s')";

// SQLite keeps its catalogue in sqlite_master and answers column lists through
// pragma_table_info; names there compare without regard to case, as SQLite itself does.
constexpr const char* kSQLiteTables =
    "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND UPPER(name) = UPPER('%s')";
// The table name is quoted inside the table-valued function, so the same quote doubling applies to
// it.
constexpr const char* kSQLiteColumns =
    "SELECT name FROM pragma_table_info('%s') WHERE UPPER(name) = UPPER('%s')";

// PostgreSQL folds the unquoted names of the bridge's queries (and of the usual CREATE
// TABLE) to lower case, so the catalogue is asked for the folded name, as the query will
// look it up: among the tables and views its search path reaches, whoever owns them (the
// bridge logs in with a read-only account, not as the owner).
constexpr const char* kPostgresTables =
    "SELECT relname FROM pg_class WHERE relkind IN ('r', 'v', 'm', 'f', 'p') AND pg_table_is_visible(oid) "
    "AND relname = LOWER('%s')";
// attnum > 0 skips system columns and NOT attisdropped skips dropped ones, so only live user
// columns count.
constexpr const char* kPostgresColumns =
    "SELECT attname AS testfield FROM pg_class, pg_attribute WHERE relname = LOWER('%s') AND pg_class.oid = "
    "attrelid AND pg_table_is_visible(pg_class.oid) AND attnum > 0 AND NOT attisdropped AND attname = "
    "LOWER('%s')";

// Schema listings.
constexpr const char* kSysSchema =
    "SELECT sysobjects.name as table_name, syscolumns.name as column_name FROM syscolumns JOIN sysobjects ON "
    "syscolumns.id=sysobjects.id";
// Ends in a space, which leaves room for text appended after it.
constexpr const char* kOracleSchema =
    "SELECT table_name as table_name, column_name as column_name FROM all_tab_columns ";

// Date literals shared by several types.
constexpr DateLiteralRule kAccessDate = Wrap("#", "DD-MMM-YYYY", "#");
// Used by types 3 and 4.
constexpr DateLiteralRule kFoxDate = Wrap("{^", "YYYY/MM/DD", "}");
constexpr DateLiteralRule kIsoDate = Wrap("'", "YYYY-MM-DD", "'");
// Written with a lower-case pattern, unlike kIsoDate.
constexpr DateLiteralRule kIsoDateLower = Wrap("'", "yyyy-mm-dd", "'");
// PostgreSQL reads a month-first text such as '03/05/2024' by the server's DateStyle: a
// day-first server (DMY, which initdb picks under locales such as en_GB) takes it for 3 May
// and refuses '12/13/2024' ("date/time field value out of range"). The ISO form reads the
// same under every DateStyle; a null date stays the empty text.
constexpr DateLiteralRule kPostgresDate = Wrap("'", "YYYY-MM-DD", "'", true);
// The pattern itself carries the quotes, so the prefix and suffix hold none; an empty formatted
// text gives the empty literal.
constexpr DateLiteralRule kOracleDate = Wrap("TO_DATE( ", "'YYYYMMDD'", ", 'YYYYMMDD' )", true);

// Twenty-two rows, one for each type from 0 to 21, each at the position of its type. Types 0, 8
// and 17 have Undefined existence rules. Type 2 answers false for both rules and writes dates in
// the writer format. Only type 5 adds a FROM suffix, and only type 9 warns about joins. Types 11
// to 13 share the same Oracle row.
const std::array<SqlDialect, 22> kDialects = {{
    Row(0, DateKind(DateLiteralRule::Undefined), NoRule(), NoRule()),
    Row(1, kAccessDate, Ask("SELECT * FROM %s", Args::TableColumn, Judge::Opens),
        Ask(kSelectColumn, Args::ColumnTable, Judge::Opens)),
    Row(2, DateKind(DateLiteralRule::WriterPattern), AlwaysFalse(), AlwaysFalse()),
    Row(3, kFoxDate, Ask("SELECT * FROM %s", Args::TableColumn, Judge::Opens),
        Ask(kSelectColumn, Args::ColumnTable, Judge::Opens)),
    Row(4, kFoxDate, Ask("SELECT COUNT(*) FROM %s", Args::TableColumn, Judge::Opens),
        Ask("SELECT COUNT(%s) FROM %s", Args::ColumnTable, Judge::Opens)),
    Row(5, kIsoDate,
        Ask("SELECT name FROM sysobjects WHERE (xtype = 'U' OR xtype = 'V') AND UPPER(name) = UPPER('%s')",
            Args::TableColumn, Judge::RecordCount),
        Ask(kSysColumns, Args::TableColumn, Judge::RecordCount), kSysSchema, " WITH (NOLOCK) "),
    Row(6, kIsoDateLower,
        Ask("SELECT TABLE_NAME FROM information_schema.TABLES T WHERE (table_name = '%s')", Args::TableColumn,
            Judge::RecordCount),
        Ask("SELECT column_name FROM information_schema.COLUMNS C WHERE (table_name = '%s' AND column_name = "
            "'%s')",
            Args::TableColumn, Judge::RecordCount),
        "SELECT table_name as table_name, column_name as column_name FROM information_schema.COLUMNS C"),
    Row(7, kIsoDateLower, Ask(kSQLiteTables, Args::TableColumn, Judge::RecordCount),
        Ask(kSQLiteColumns, Args::TableColumn, Judge::RecordCount),
        "SELECT name as table_name, sql as column_name FROM sqlite_master "),
    Row(8, kIsoDateLower, NoRule(), NoRule()),
    Row(9, kAccessDate,
        TrialThen("SELECT Name FROM MSysObjects WHERE Type=1 AND Flags=0 AND Name='%s'", Args::TableColumn,
                  kCountAll, Args::TableColumn, Judge::RecordCount, false),
        Ask(kCountColumn, Args::ColumnTable, Judge::RecordCount), "", "", true),
    Row(10, kPostgresDate, Ask(kPostgresTables, Args::TableColumn, Judge::RecordCount),
        Ask(kPostgresColumns, Args::TableColumn, Judge::RecordCount),
        "SELECT relname as table_name, attname as column_name FROM pg_class, pg_attribute WHERE pg_class.oid "
        "= "
        "attrelid  AND attnum > 0"),
    Row(11, kOracleDate, Ask(kOracleTables, Args::TableColumn, Judge::RecordCount),
        Ask(kOracleColumns, Args::TableColumn, Judge::RecordCount), kOracleSchema),
    Row(12, kOracleDate, Ask(kOracleTables, Args::TableColumn, Judge::RecordCount),
        Ask(kOracleColumns, Args::TableColumn, Judge::RecordCount), kOracleSchema),
    Row(13, kOracleDate, Ask(kOracleTables, Args::TableColumn, Judge::RecordCount),
        Ask(kOracleColumns, Args::TableColumn, Judge::RecordCount), kOracleSchema),
    Row(14, kIsoDate, Ask("SELECT COUNT(*) FROM %s", Args::TableColumn, Judge::Opens),
        Ask(kSelectColumn, Args::ColumnTable, Judge::Opens)),
    Row(15, kIsoDate,
        Ask("SELECT name FROM sysobjects WHERE (type = 'U' OR type = 'V') AND UPPER(name) = UPPER('%s')",
            Args::TableColumn, Judge::RecordCount),
        Ask(kSysColumns, Args::TableColumn, Judge::RecordCount), kSysSchema),
    Row(16, kIsoDateLower,
        Ask("SELECT DISTINCT tbl FROM sysprogress.\"SYSTABLES\" WHERE UPPER(tbl) = UPPER('%s')",
            Args::TableColumn, Judge::Opens),
        Ask("SELECT \"_Field-Name\" FROM pub.\"_field\" WHERE \"_Field-Name\" = '%s' AND \"_file-recid\" = "
            "(SELECT "
            "ROWID FROM pub.\"_file\" WHERE \"_file-name\" = '%s')",
            Args::ColumnTable, Judge::RecordCount)),
    Row(17, kIsoDateLower, NoRule(), NoRule()),
    Row(18, Wrap("TO_DATE(\"", "MM/DD/YYYY", "\",\"%m/%d/%Y\")", true),
        TrialThen("SELECT COUNT(*) FROM systables WHERE tabname = '%s'", Args::TableColumn, kCountAll,
                  Args::TableColumn, Judge::FirstValue, false),
        TrialThen("select tabid from systables where tabname='%s' and colname = '%s' ", Args::TableColumn,
                  kCountColumn, Args::ColumnTable, Judge::FirstValue, true)),
    Row(19, DateKind(DateLiteralRule::DayNumber), Ask(kCountAll, Args::TableColumn, Judge::Opens),
        Ask(kCountColumn, Args::ColumnTable, Judge::Opens)),
    Row(20, kIsoDate, Ask(kCountAll, Args::TableColumn, Judge::Opens),
        Ask("SELECT \"%s\" FROM \"%s\"", Args::ColumnTable, Judge::Opens)),
    Row(21, Wrap("'", "yyyymmdd", "'"), Ask(kCountAll, Args::TableColumn, Judge::FirstValue),
        Ask(kCountColumn, Args::ColumnTable, Judge::RecordCount)),
}};

}  // namespace

const SqlDialect& SqlDialect::ForType(int32_t type) {
  // Any negative type, or one past the last row, falls back to row 0, whose rules are all
  // Undefined, so SQLDate throws and the existence tests report the type as unsupported.
  if (type < 0 || type >= static_cast<int32_t>(kDialects.size())) return kDialects[0];
  return kDialects[static_cast<std::size_t>(type)];
}
