/*
 * Writes SQL text from a QueryDescription. Every difference between database types is read from
 * SqlDialect::ForType. BuildQuery appends the select list, the FROM list, the conditions and the
 * sort order in that order, and logs each stage at level 9. SQLDate picks a literal form by the
 * dialect's date rule, and ExistsQuery fills an existence template. The helpers dereference
 * condition and order fields unchecked, relying on AddCondition and AddOrder having refused null
 * fields.
 */
#include "dataaccess/query/sql_builder.h"

#include <string>

#include "dataaccess/query/database_type.h"
#include "dataaccess/query/query_description.h"
#include "foundation/x_exception.h"
#include "log/log_sink.h"

namespace {

// A field with no table is written bare; otherwise the table's alias, not its source, qualifies
// it, so alias c and name id give c.id.
XString QualifiedName(const ODBCField& field) {
  const ODBCTable* table = field.Table();
  return table == nullptr ? field.Name() : table->Alias() + "." + field.Name();
}

// A prefixed field is closed by its suffix, or by ")" when the suffix is empty, so prefix "MAX("
// on c.id gives "MAX( c.id)"; without a prefix the suffix is never written.
XString SelectItem(const ODBCField& field) {
  XString item;
  if (!field.Prefix().IsEmpty()) item += field.Prefix() + " ";
  item += QualifiedName(field);
  if (!field.Prefix().IsEmpty()) item += field.Suffix().IsEmpty() ? XString(")") : " " + field.Suffix();
  if (!field.Alias().IsEmpty()) item += " as " + field.Alias();
  return item;
}

// The alias follows the source only when the two differ, so a table whose alias equals its source
// is named once; the dialect's suffix follows every item.
XString FromItem(const ODBCTable& table, const SqlDialect& dialect) {
  XString item = table.Source();
  if (table.Alias() != table.Source()) item += " " + table.Alias();
  return item + dialect.tableSuffix;
}

// The value is written as given, so any quoting it needs is the caller's.
XString ConditionText(const ODBCCondition& condition) {
  XString text = QualifiedName(*condition.Field()) + " " + condition.Operator() + " ";
  return text +
         (condition.SecondField() != nullptr ? QualifiedName(*condition.SecondField()) : condition.Value());
}

// The select alias is used when the field has one, else the qualified name; any non-zero
// Descending adds DESC.
XString OrderItem(const ODBCOrder& order) {
  const ODBCField& field = *order.Field();
  XString item = field.Alias().IsEmpty() ? QualifiedName(field) : field.Alias();
  if (order.Descending() != 0) item += " DESC";
  return item;
}

void LogStage(LogSink& sink, const char* label, const XString& text) {
  sink.Log(9, label + text, XString());
}

}  // namespace

XString SqlBuilder::BuildQuery(const QueryDescription& query, int32_t type, const XString& dataSource,
                               LogSink& sink) {
  const SqlDialect& dialect = SqlDialect::ForType(type);
  // An XBase query names a .dbf file rather than SQL text: data source text "data/" and table
  // source "cust" give "data/cust.dbf".
  if (type == DatabaseType::kXBase) {
    if (query.Tables().Count() > 1) {
      const XString message = "Cannot use more than 1 table in XBase query";
      sink.Log(8, message, XString());
      throw XException(message);
    }
    const ODBCTable* table = query.Tables().At(0);
    return dataSource + (table != nullptr ? table->Source() : XString()) + ".dbf";
  }
  if (dialect.warnJoins) {
    sink.Log(4, "Joins may not work for this DB Type: " + DatabaseType::Name(type),
             "ODBCDataAccess::BuildQuery");
  }

  XString text = "SELECT ";
  if (query.Distinct()) text += "DISTINCT ";
  for (int32_t i = 0; i < query.Fields().Count(); ++i) {
    if (i > 0) text += ", ";
    text += SelectItem(*query.Fields().At(i));
  }
  LogStage(sink, "BuildQuery: Fields Finished:\n", text);

  text += " FROM ";
  for (int32_t i = 0; i < query.Tables().Count(); ++i) {
    if (i > 0) text += ", ";
    text += FromItem(*query.Tables().At(i), dialect);
  }
  LogStage(sink, "BuildQuery: Tables Finished:\n", text);
  LogStage(sink, "BuildQuery: Join Count: 0:\n", text);
  LogStage(sink, "BuildQuery: Joins Finished:\n", text);

  text += " ";
  for (int32_t i = 0; i < query.Conditions().Count(); ++i) {
    const ODBCCondition& condition = *query.Conditions().At(i);
    // The first condition opens the WHERE clause and its conjunction is dropped; each later one is
    // joined by its own conjunction.
    text += i == 0 ? XString(" WHERE ") : " " + condition.Conjunction() + " ";
    text += ConditionText(condition);
    LogStage(sink, "BuildQuery: Conditions:\n", text);
  }
  LogStage(sink, "BuildQuery: Conditions Finished:\n", text);

  for (int32_t i = 0; i < query.Orders().Count(); ++i) {
    text += i == 0 ? " ORDER BY " : ", ";
    text += OrderItem(*query.Orders().At(i));
  }
  LogStage(sink, "BuildQuery: Orders Finished:\n", text);
  LogStage(sink, "BuildQuery Finished:", text);
  return text;
}

XString SqlBuilder::SQLDate(const XDate& date, int32_t type) {
  const DateLiteralRule& rule = SqlDialect::ForType(type).date;
  switch (rule.kind) {
    case DateLiteralRule::Wrapped: {
      const XString formatted = date.Format(rule.pattern);
      // Only rules marked emptyWhenNull test the formatted text; the others wrap whatever Format
      // returns.
      if (rule.emptyWhenNull && formatted.IsEmpty()) return XString();
      return rule.prefix + formatted + rule.suffix;
    }
    case DateLiteralRule::WriterPattern:
      return date.Format(kWriterDateFormat);
    case DateLiteralRule::DayNumber:
      // Day numbers count from 1 January 1600; this format counts from 28 December 1800.
      return XString(date.DayNumber() - 73410);
    case DateLiteralRule::Undefined:
      break;
  }
  throw XException("DB Type not defined for XODBC::SQLDate yet, feel free to do so.");
}

XString SqlBuilder::ExistsQuery(const char* pattern, ExistsArgs args, const XString& table,
                                const XString& column) {
  const XString* values[2] = {&table, &column};
  // ColumnTable swaps the pair so the column fills the first placeholder: "SELECT %s FROM %s" with
  // table T and column C gives "SELECT C FROM T".
  if (args == ExistsArgs::ColumnTable) std::swap(values[0], values[1]);

  const std::string text = pattern;
  std::string out;
  int next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the first two "%s" are filled; any later one is copied as it stands.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && next < 2) {
      // A one-table template has a single placeholder, which always takes the table.
      const XString& value = text.find("%s", i + 2) == std::string::npos && next == 0 ? table : *values[next];
      // A value directly after a quote has its quotes doubled, so O'Hara inside UPPER('%s')
      // becomes UPPER('O''Hara').
      const bool quoted = i > 0 && text[i - 1] == '\'';
      for (char c : value.View()) {
        out += c;
        if (quoted && c == '\'') out += '\'';
      }
      ++next;
      ++i;
      continue;
    }
    out += text[i];
  }
  return XString::FromStd(out);
}
