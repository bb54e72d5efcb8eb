/*
 * Holds a query result in one of two ways. A static cursor reads every row in Load and then
 * releases the statement. A forward-only cursor keeps one row, replaced in place on each MoveNext.
 * Value reads rows_[position_] for static cursors and rows_[0] otherwise.
 */
#include "dataaccess/record_set.h"

#include "foundation/x_exception.h"

void RecordSet::Load() {
  // A result with no columns, such as a statement that returns no rows, fetches nothing.
  if (columns_.empty()) return;
  std::vector<OdbcValue> row;
  if (cursor_ == Cursor::Static) {
    while (FetchRow(&row)) rows_.push_back(std::move(row));
    Release();
    eof_ = bof_ = rows_.empty();
  } else if (FetchRow(&row)) {
    rows_.push_back(std::move(row));
    eof_ = bof_ = false;
  }
}

int32_t RecordSet::RecordCount() const {
  return cursor_ == Cursor::Static ? static_cast<int32_t>(rows_.size()) : -1;
}

void RecordSet::MoveFirst() {
  if (cursor_ == Cursor::Static) {
    position_ = 0;
    eof_ = rows_.empty();
    return;
  }
  // A forward-only set can only restart while still on its first record.
  if (moved_ > 0) throw XException("A forward-only record set cannot move back to its first record.");
}

void RecordSet::MoveNext() {
  if (eof_) return;
  if (cursor_ == Cursor::Static) {
    ++position_;
    eof_ = position_ >= static_cast<int32_t>(rows_.size());
    return;
  }
  ++moved_;
  std::vector<OdbcValue> row;
  if (FetchRow(&row)) {
    // The single slot is overwritten, so references from an earlier Value call now see the new
    // row.
    rows_.front() = std::move(row);
  } else {
    rows_.clear();
    eof_ = true;
    Release();
  }
}

const OdbcColumn& RecordSet::Column(int32_t index) const {
  if (index < 0 || index >= ColumnCount())
    throw XException(XString::Printf("Column %d does not exist.", index));
  return columns_[static_cast<size_t>(index)];
}

const OdbcValue& RecordSet::Value(int32_t index) const {
  if (index < 0 || index >= ColumnCount())
    throw XException(XString::Printf("Column %d does not exist.", index));
  if (eof_ || rows_.empty()) throw XException("No current record.");
  const size_t rowIndex = cursor_ == Cursor::Static ? static_cast<size_t>(position_) : 0;
  return rows_[rowIndex][static_cast<size_t>(index)];
}
