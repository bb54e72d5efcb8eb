/*
 * Runs a query on construction. It allocates a statement handle, executes the text, records each
 * result column's name and SQL type, and then calls Load. FetchRow reads every column of the
 * current row through OdbcValueReader, in column order. Release frees the statement handle at most
 * once, however often it is called.
 */
#include "dataaccess/odbc/odbc_record_set.h"

#include <sqlext.h>

#include "dataaccess/odbc/odbc_value_reader.h"
#include "dataaccess/recordset/odbc_exception.h"

OdbcRecordSet::OdbcRecordSet(SQLHDBC connection, const XString& sql, Cursor cursor,
                             int32_t queryTimeoutSeconds)
    : RecordSet(cursor) {
  OdbcException::Check(SQLAllocHandle(SQL_HANDLE_STMT, connection, &stmt_), SQL_HANDLE_DBC, connection,
                       "SQLAllocHandle");
  try {
    // Not every driver honours a query timeout; a refusal is not worth failing the query.
    SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(queryTimeoutSeconds)), 0);
    // A local copy is what gets handed to ODBC as a mutable SQLCHAR pointer.
    XString text = sql;
    OdbcException::Check(
        SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.CStr())), SQL_NTS),
        SQL_HANDLE_STMT, stmt_, "SQLExecDirect");
    SQLSMALLINT count = 0;
    OdbcException::Check(SQLNumResultCols(stmt_, &count), SQL_HANDLE_STMT, stmt_, "SQLNumResultCols");
    // Columns are numbered from 1; a statement without a result set gives a count of 0 and no
    // columns.
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
      SQLCHAR name[256] = {0};
      SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      OdbcException::Check(
          SQLDescribeCol(stmt_, i, name, sizeof name, &nameLength, &type, &size, &digits, &nullable),
          SQL_HANDLE_STMT, stmt_, "SQLDescribeCol");
      columns_.push_back({XString(reinterpret_cast<const char*>(name)), type});
    }
    Load();
  } catch (...) {
    Release();
    throw;
  }
}

OdbcRecordSet::~OdbcRecordSet() {
  Release();
}

void OdbcRecordSet::Release() {
  if (stmt_ != SQL_NULL_HSTMT) {
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    stmt_ = SQL_NULL_HSTMT;
  }
}

bool OdbcRecordSet::FetchRow(std::vector<OdbcValue>* row) {
  // After Release, fetching reports that no rows remain.
  if (stmt_ == SQL_NULL_HSTMT) return false;
  SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA) return false;
  OdbcException::Check(rc, SQL_HANDLE_STMT, stmt_, "SQLFetch");
  row->clear();
  row->reserve(columns_.size());
  // Column i+1 is read with its described SQL type, left to right, which is the order SQLGetData
  // needs.
  for (size_t i = 0; i < columns_.size(); ++i) {
    row->push_back(OdbcValueReader::Read(stmt_, static_cast<SQLUSMALLINT>(i + 1), columns_[i].sqlType));
  }
  return true;
}
