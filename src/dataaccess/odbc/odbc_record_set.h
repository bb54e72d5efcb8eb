#pragma once

#include <sql.h>

#include <cstdint>
#include <vector>

#include "dataaccess/recordset/record_set.h"
#include "foundation/x_string.h"

//! The result of one query run on an ODBC connection; values are read as
//! OdbcValueReader decides from each column's SQL type.
class OdbcRecordSet : public RecordSet {
 public:
  //! Runs sql on the connection (query timeout in seconds; a driver that ignores the
  //! timeout is accepted). Throws OdbcException when the statement fails.
  OdbcRecordSet(SQLHDBC connection, const XString& sql, Cursor cursor, int32_t queryTimeoutSeconds);
  ~OdbcRecordSet() override;

 protected:
  bool FetchRow(std::vector<OdbcValue>* row) override;
  void Release() override;

 private:
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};
