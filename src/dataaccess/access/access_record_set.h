#pragma once

#include <sqlite3.h>

#include <vector>

#include "dataaccess/recordset/record_set.h"

//! The result of a query on the SQLite copy of an Access file. Each column is read as
//! the kind Access gives its type, known from the column's declared type in the copy
//! (see AccessTableCopy): Yes/No VT_BOOL, Byte VT_UI1, Integer VT_I2, Long VT_I4,
//! Single VT_R4, Double VT_R8, Currency and Decimal VT_DECIMAL (exact text), Date/Time
//! VT_DATE, Text, Memo and GUID VT_BSTR, Binary and OLE VT_EMPTY. A computed column
//! (COUNT(*), a CASE) is read by each value's own kind: whole numbers VT_I4 (VT_I8
//! beyond 32 bits), other numbers VT_R8, texts VT_BSTR. NULL is VT_NULL.
class AccessRecordSet : public RecordSet {
 public:
  //! Takes over the prepared statement stmt (finalized when released) and reads its rows
  //! as cursor says. Throws OdbcException when a row cannot be read.
  AccessRecordSet(sqlite3_stmt* stmt, Cursor cursor);
  ~AccessRecordSet() override;

 protected:
  bool FetchRow(std::vector<OdbcValue>* row) override;
  void Release() override;

 private:
  OdbcValue Read(int column) const;

  sqlite3_stmt* stmt_;
  std::vector<OdbcValue::Kind> kinds_;  // VT_EMPTY with a computed column: by value
};
