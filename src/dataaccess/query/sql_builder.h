#pragma once

#include <cstdint>

#include "dataaccess/query/sql_dialect.h"
#include "foundation/x_date.h"
#include "foundation/x_string.h"

class LogSink;
class QueryDescription;

//! Turns a query description into the SQL text of a database type, writes date
//! literals and existence-test queries. Every difference between the types comes from
//! the SqlDialect table.
class SqlBuilder {
 public:
  //! The writer's date format, used for the file-based XBase type.
  static constexpr const char* kWriterDateFormat = "mm/dd/yyyy";

  //! The SQL text of query for database type; each stage is logged at level 9 to sink.
  //! dataSource is the layer's data source text (XBase only). Throws XException (after
  //! logging at level 8) for an XBase query of more than one table.
  static XString BuildQuery(const QueryDescription& query, int32_t type, const XString& dataSource,
                            LogSink& sink);

  //! The date literal of date for database type (1-21). A null date gives the bare
  //! wrapping ("##", "''"), or the empty text for the types that test for it. Throws
  //! XException for any other type.
  static XString SQLDate(const XDate& date, int32_t type);

  //! The text of an existence template: its "%s" are filled from table and column in
  //! the order args names (a table-only template takes the table). A value placed
  //! inside quotes has its single quotes doubled, so no name can end the literal.
  static XString ExistsQuery(const char* pattern, ExistsArgs args, const XString& table,
                             const XString& column);
};
