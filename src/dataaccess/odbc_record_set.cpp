/*
 * Runs one SQL statement on a new ODBC statement handle and offers its result as a record set, in
 * one of two modes. The constructor executes the text, records each column's name and SQL type,
 * and fetches rows through FetchRow, which reads every column with OdbcValueReader. A Static
 * cursor reads all rows into rows_ at once and frees the statement, so any position can be visited
 * and counted. A forward-only cursor keeps the statement open and holds just the current row in
 * rows_, replacing it on each MoveNext until the data runs out. Release frees the statement once,
 * whichever path reaches it first.
 */
#include "dataaccess/odbc_record_set.h"

#include <sqlext.h>

#include "dataaccess/odbc_exception.h"
#include "dataaccess/odbc_value_reader.h"
#include "foundation/x_exception.h"

OdbcRecordSet::OdbcRecordSet(SQLHDBC connection, const XString& sql, Cursor cursor,
                             int32_t queryTimeoutSeconds)
    : cursor_(cursor) {
  // No statement handle exists yet, so a failed allocation is checked against the connection
  // handle.
  OdbcException::Check(SQLAllocHandle(SQL_HANDLE_STMT, connection, &stmt_), SQL_HANDLE_DBC, connection,
                       "SQLAllocHandle");
  // A constructor that throws never runs the destructor, so the catch below must free the
  // statement before rethrowing.
  try {
    // Not every driver honours a query timeout; a refusal is not worth failing the query.
    SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(queryTimeoutSeconds)), 0);
    // The non-const pointer SQLExecDirect takes is made from a local copy rather than from the
    // caller's sql.
    XString text = sql;
    OdbcException::Check(
        SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.CStr())), SQL_NTS),
        SQL_HANDLE_STMT, stmt_, "SQLExecDirect");
    SQLSMALLINT count = 0;
    OdbcException::Check(SQLNumResultCols(stmt_, &count), SQL_HANDLE_STMT, stmt_, "SQLNumResultCols");
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
      // The driver cuts a longer column name to this buffer; size, digits and nullable are read
      // but only name and type are kept.
      SQLCHAR name[256] = {0};
      SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      OdbcException::Check(
          SQLDescribeCol(stmt_, i, name, sizeof name, &nameLength, &type, &size, &digits, &nullable),
          SQL_HANDLE_STMT, stmt_, "SQLDescribeCol");
      // The stored SQL type later tells OdbcValueReader how to read that column's value in every
      // row.
      columns_.push_back({XString(reinterpret_cast<const char*>(name)), type});
    }
    std::vector<OdbcValue> row;
    if (count > 0) {
      // Static: every row is read before the statement is freed, so RecordCount is exact and eof_
      // and bof_ are true just when there are no rows.
      if (cursor_ == Cursor::Static) {
        while (FetchRow(&row)) rows_.push_back(std::move(row));
        Release();
        eof_ = bof_ = rows_.empty();
      } else if (FetchRow(&row)) {
        rows_.push_back(std::move(row));
        eof_ = bof_ = false;
      }
    }
  } catch (...) {
    Release();
    throw;
  }
}

OdbcRecordSet::~OdbcRecordSet() {
  Release();
}

// Setting the handle back to SQL_NULL_HSTMT makes repeated calls harmless.
void OdbcRecordSet::Release() {
  if (stmt_ != SQL_NULL_HSTMT) {
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    stmt_ = SQL_NULL_HSTMT;
  }
}

// Returns false on SQL_NO_DATA; other results go through Check. Clearing row first also makes a
// vector moved from by the caller's previous push usable again.
bool OdbcRecordSet::FetchRow(std::vector<OdbcValue>* row) {
  SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA) return false;
  OdbcException::Check(rc, SQL_HANDLE_STMT, stmt_, "SQLFetch");
  row->clear();
  row->reserve(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    row->push_back(OdbcValueReader::Read(stmt_, static_cast<SQLUSMALLINT>(i + 1), columns_[i].sqlType));
  }
  return true;
}

int32_t OdbcRecordSet::RecordCount() const {
  // A forward-only set does not know its size until the last fetch, so it reports -1.
  return cursor_ == Cursor::Static ? static_cast<int32_t>(rows_.size()) : -1;
}

void OdbcRecordSet::MoveFirst() {
  if (cursor_ == Cursor::Static) {
    position_ = 0;
    eof_ = rows_.empty();
    return;
  }
  // moved_ counts MoveNext calls that went past a row; before any, the first row is still current
  // and the call does nothing.
  if (moved_ > 0) throw XException("A forward-only record set cannot move back to its first record.");
}

void OdbcRecordSet::MoveNext() {
  if (eof_) return;
  if (cursor_ == Cursor::Static) {
    ++position_;
    // With 3 rows, MoveNext from position 2 gives position 3, which is past the end, so eof_
    // becomes true.
    eof_ = position_ >= static_cast<int32_t>(rows_.size());
    return;
  }
  ++moved_;
  std::vector<OdbcValue> row;
  if (stmt_ != SQL_NULL_HSTMT && FetchRow(&row)) {
    // The one held row is overwritten in place, so a reference from Value no longer shows the
    // earlier record.
    rows_.front() = std::move(row);
  } else {
    // At the end the row is dropped and the statement freed, so later MoveNext calls return at the
    // eof_ test.
    rows_.clear();
    eof_ = true;
    Release();
  }
}

const OdbcColumn& OdbcRecordSet::Column(int32_t index) const {
  if (index < 0 || index >= ColumnCount())
    throw XException(XString::Printf("Column %d does not exist.", index));
  return columns_[static_cast<size_t>(index)];
}

const OdbcValue& OdbcRecordSet::Value(int32_t index) const {
  if (index < 0 || index >= ColumnCount())
    throw XException(XString::Printf("Column %d does not exist.", index));
  if (eof_ || rows_.empty()) throw XException("No current record.");
  // Static sets index by position_; forward-only always has its current row at index 0.
  const size_t rowIndex = cursor_ == Cursor::Static ? static_cast<size_t>(position_) : 0;
  return rows_[rowIndex][static_cast<size_t>(index)];
}
