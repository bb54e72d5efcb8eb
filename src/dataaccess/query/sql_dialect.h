#pragma once

#include <cstdint>

//! How an existence query's result is judged.
enum class ExistsJudge {
  Opens,        //!< the query opens
  RecordCount,  //!< the query yields at least one record
  FirstValue,   //!< the first column of the first record is above 0
};

//! Which argument fills the first "%s" of an existence template.
enum class ExistsArgs {
  TableColumn,  //!< table, then column (table-only templates take the table)
  ColumnTable,  //!< column, then table
};

//! How a database type asks whether a table or a column exists.
struct ExistsRule {
  //! Kind of rule: Query runs the templates; False answers false without asking;
  //! Undefined has no template (the caller reports the type as not supported).
  enum Kind { Query, False, Undefined };
  Kind kind = Undefined;
  const char* query = nullptr;  //!< the template used when there is no trial or it fails
  ExistsArgs args = ExistsArgs::TableColumn;
  ExistsJudge judge = ExistsJudge::Opens;
  const char* trial = nullptr;  //!< tried first with TrialQuery when not null
  ExistsArgs trialArgs = ExistsArgs::TableColumn;
  bool logTrialFailure = false;  //!< log the fall-back to the count query
};

//! How a date is written as a literal.
struct DateLiteralRule {
  enum Kind {
    Wrapped,        //!< prefix + date formatted with pattern + suffix
    WriterPattern,  //!< the date in the writer's date format
    DayNumber,      //!< decimal day count since 28 December 1800
    Undefined,      //!< not defined for the type: an error
  };
  Kind kind = Undefined;
  const char* pattern = "";
  const char* prefix = "";
  const char* suffix = "";
  bool emptyWhenNull = false;  //!< a null date gives the empty text instead of the wrapping
};

//! Everything that differs between the database types, kept as data in one table and
//! read by the statement builder and the existence tests.
struct SqlDialect {
  int32_t type = 0;
  const char* tableSuffix = "";  //!< written behind every FROM table
  bool warnJoins = false;        //!< log that joins may not work
  DateLiteralRule date;
  ExistsRule tableExists;
  ExistsRule fieldExists;
  const char* schemaQuery = "";  //!< the schema listing; empty when the type has none

  //! The row of database type (1-21); an all-undefined row for 0 and any other value.
  static const SqlDialect& ForType(int32_t type);
};
