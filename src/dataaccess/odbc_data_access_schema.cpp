/*
 * Implements the SQL text, existence tests and schema listing of ODBCDataAccess. An existence test
 * takes the per-type ExistsRule from SqlDialect and builds its SQL with ExistenceText, which tries
 * the rule's trial query first when it has one. JudgeExists then judges the result, borrowing the
 * record-set readers by swapping the check's set into m_RecordSet for one call. LogSchema instead
 * goes through RunQuery, so it replaces the current record set and finally closes the query, which
 * also empties the description.
 */
#include <utility>

#include "dataaccess/formatters/ado_data_type.h"
#include "dataaccess/odbc_data_access.h"
#include "dataaccess/query/connection_string_builder.h"
#include "dataaccess/query/database_type.h"
#include "dataaccess/query/sql_builder.h"
#include "export/sis_exp_custom_field_list.h"
#include "foundation/x_exception.h"

namespace {

// Puts a check's record set in place of the current one for one call and always
// puts the previous one back, so an existence test never disturbs the open query.
class CurrentSetSwap {
 public:
  // The swap runs in the constructor and again in the destructor, so an exception thrown by the
  // borrowed reader still restores the open query. After the scope, check holds the check's set
  // again.
  CurrentSetSwap(std::unique_ptr<RecordSet>& current, std::unique_ptr<RecordSet>& check)
      : current_(current), check_(check) {
    std::swap(current_, check_);
  }
  ~CurrentSetSwap() { std::swap(current_, check_); }
  CurrentSetSwap(const CurrentSetSwap&) = delete;
  CurrentSetSwap& operator=(const CurrentSetSwap&) = delete;

 private:
  std::unique_ptr<RecordSet>& current_;
  std::unique_ptr<RecordSet>& check_;
};

}  // namespace

// ---- SQL text and schema ----------------------------------------------------------

XString ODBCDataAccess::BuildQuery() {
  return SqlBuilder::BuildQuery(m_Query, m_DatabaseType, m_DataSource, *this);
}

XString ODBCDataAccess::SQLDate(const XDate& date, int32_t type) const {
  return SqlBuilder::SQLDate(date, type == 0 ? m_DatabaseType : type);
}

bool ODBCDataAccess::TrialQuery(const XString& sql) {
  try {
    // The returned set is discarded at the end of the statement; only whether Execute threw
    // matters.
    m_Connection->Execute(sql, RecordSet::Cursor::ForwardOnly);
    return true;
  } catch (...) {
    return false;
  }
}

XString ODBCDataAccess::ExistenceText(const ExistsRule& rule, const XString& table, const XString& column) {
  // The trial text is used only when it runs. Otherwise the rule's regular query is built, with
  // the same table and column.
  if (rule.trial != nullptr) {
    const XString trial = SqlBuilder::ExistsQuery(rule.trial, rule.trialArgs, table, column);
    if (TrialQuery(trial)) return trial;
    if (rule.logTrialFailure) {
      Log(8, "TrialQuery Failed.  Trying Count");
      Log(9, "TrialQuery Failed: " + trial);
    }
  }
  return SqlBuilder::ExistsQuery(rule.query, rule.args, table, column);
}

bool ODBCDataAccess::JudgeExists(const XString& sql, const ExistsRule& rule, bool logSteps,
                                 const char* unknownError) {
  // The judge is copied before the try so the error handler can still consult it.
  const ExistsJudge judge = rule.judge;
  try {
    std::unique_ptr<RecordSet> check = m_Connection->Execute(sql, RecordSet::Cursor::ForwardOnly);
    if (logSteps) Log(8, "Query Succeeded.");
    // RecordCount requires at least one row. FirstValue requires a first row whose first column
    // reads as an integer above 0. Any other judge treats a query that runs as proof of existence.
    if (judge == ExistsJudge::RecordCount) {
      if (logSteps) Log(8, "Check Result Count.");
      int32_t count = 0;
      {
        CurrentSetSwap swap(m_RecordSet, check);
        count = GetRecordCount();
      }
      if (count < 1) {
        if (logSteps) Log(8, "Query RecordCount = " + XString(count));
        return false;
      }
    } else if (judge == ExistsJudge::FirstValue) {
      if (logSteps) Log(8, "Check Result.");
      bool found = false;
      {
        CurrentSetSwap swap(m_RecordSet, check);
        found = GetFirstRecord();
      }
      if (!found) {
        if (logSteps) Log(8, "No Record.");
        return false;
      }
      if (logSteps) Log(8, "Record Found.");
      // check owns the set again here because the swap scope has closed, so its first column can
      // be read directly.
      const int32_t value = Translator().ToInt(check->Value(0));
      if (value <= 0) {
        if (logSteps) Log(8, "Record Value =" + XString(value));
        return false;
      }
    }
    if (logSteps) Log(8, "Field Valid.");
    return true;
  } catch (const OdbcException& e) {
    XString error = FormatComError(e);
    // Where a failing query is not itself the answer (a catalogue query that cannot run,
    // a locked database), the table would be reported missing for a reason nobody sees.
    if (judge != ExistsJudge::Opens && rule.trial == nullptr) {
      error.ReplaceChar('\r', ' ');
      error.ReplaceChar('\n', ' ');
      Log(3, "The database could not be asked what it holds: " + error);
    }
  } catch (...) {
    Log(8, unknownError);
  }
  return false;
}

bool ODBCDataAccess::DoTableExists(const XString& table) {
  Log(9, "Table Exists query:" + table);
  const ExistsRule& rule = SqlDialect::ForType(m_DatabaseType).tableExists;
  // A False rule answers false at once, and an Undefined rule logs and answers false; neither runs
  // any SQL.
  if (rule.kind == ExistsRule::False) {
    Log(8, "Need to define USE_XBASE!!");
    return false;
  }
  const char* const unknownError = "Unknown Error occured in DoTableExists";
  if (rule.kind == ExistsRule::Undefined) {
    Log(8, unknownError);
    return false;
  }
  const XString sql = ExistenceText(rule, table, XString());
  Log(9, "Table Exists query:" + sql);
  return JudgeExists(sql, rule, false, unknownError);
}

bool ODBCDataAccess::DoFieldExists(const XString& table, const XString& column) {
  const ExistsRule& rule = SqlDialect::ForType(m_DatabaseType).fieldExists;
  if (rule.kind == ExistsRule::False) return false;
  const char* const unknownError = "Unknown Error in DoFieldExists";
  if (rule.kind == ExistsRule::Undefined) {
    Log(8, unknownError);
    return false;
  }
  const XString sql = ExistenceText(rule, table, column);
  Log(9, "Field Exists query:" + sql);
  // Unlike the table test, the field test logs each judging step at level 8.
  return JudgeExists(sql, rule, true, unknownError);
}

bool ODBCDataAccess::LogSchema() {
  Log(7, "Logging Schema...");
  const XString sql = SqlDialect::ForType(m_DatabaseType).schemaQuery;
  Log(7, sql);
  // A non-zero answer is ignored. m_RecordSet then stays empty, so nothing is listed and the
  // method still answers true.
  RunQuery(sql);
  for (int32_t i = 0; i < ColumnCount(); ++i) Log(7, ColumnName(i) + " - " + DataTypeName(i));
  const ValueTranslator translator = Translator();
  for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
    // The first column of each row is taken as the table and the second as the column. A set with
    // fewer columns gives empty text.
    const XString table = ColumnCount() > 0 ? translator.ToText(m_RecordSet->Value(0)) : XString();
    const XString column = ColumnCount() > 1 ? translator.ToText(m_RecordSet->Value(1)) : XString();
    Log(9, table + "::" + column);
  }
  CloseQuery();
  return true;
}
