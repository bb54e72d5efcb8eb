#pragma once

#include <sql.h>

#include <cstdint>
#include <vector>

#include "dataaccess/recordset/odbc_value.h"
#include "dataaccess/recordset/packed_rows.h"
#include "foundation/x_string.h"

//! Description of one result column.
struct OdbcColumn {
  XString name;         //!< the column label the connection reports
  SQLSMALLINT sqlType;  //!< the ODBC SQL type (SQL_INTEGER, SQL_TYPE_TIMESTAMP ...)
};

//! The result of one query, whatever kind of connection ran it. A static set fetches
//! and holds every row when it opens, so its record count is known and it can go back
//! to the first row; a forward-only set holds one row at a time, reports a record count
//! of -1 and can only move on. Both start on the first row; an empty result is at BOF
//! and EOF at once.
class RecordSet {
 public:
  enum class Cursor { Static, ForwardOnly };

  virtual ~RecordSet() = default;
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  //! The number of rows for a static set, -1 for a forward-only one.
  int32_t RecordCount() const;
  //! True before the first row: only for an empty result here.
  bool IsBOF() const { return bof_; }
  //! True after the last row (or for an empty result).
  bool IsEOF() const { return eof_; }
  //! Goes back to the first row. A forward-only set that has moved on throws XException.
  void MoveFirst();
  //! Moves to the next row; past the last row the set is at EOF. Throws OdbcException
  //! when the next row cannot be fetched.
  void MoveNext();

  //! The number of result columns.
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  //! The description of column index (0-based); throws XException when out of range.
  const OdbcColumn& Column(int32_t index) const;
  //! The value of column index (0-based) in the current row; throws XException when
  //! out of range or when no row is current.
  const OdbcValue& Value(int32_t index) const;

 protected:
  explicit RecordSet(Cursor cursor) : cursor_(cursor) {}

  //! Reads the next row of the result into row (one value per column); false when no
  //! row is left. Throws OdbcException when the row cannot be read.
  virtual bool FetchRow(std::vector<OdbcValue>* row) = 0;
  //! Frees what produces the rows; called once every row has been read. Must be safe to
  //! call more than once.
  virtual void Release() = 0;
  //! Called by the derived constructor once columns_ is filled: reads every row (static)
  //! or the first one (forward-only).
  void Load();

  std::vector<OdbcColumn> columns_;

 private:
  Cursor cursor_;
  PackedRows rows_;                 // all rows (static)
  std::vector<OdbcValue> current_;  // the values of the current row
  int32_t position_ = 0;            // index into rows_ (static)
  int32_t moved_ = 0;               // rows moved past (forward-only)
  bool bof_ = true;
  bool eof_ = true;
};
