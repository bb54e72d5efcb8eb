/*
 * Turns the rows a derived class fetches into a set that can be moved through. Load runs once
 * after columns_ is filled. After that, MoveFirst, MoveNext and Value work on current_, which a
 * static set refills from the packed rows and a forward-only set refills from FetchRow.
 */
#include "dataaccess/recordset/record_set.h"

#include "foundation/x_exception.h"

void RecordSet::Load() {
  // With no columns the set stays at BOF and EOF, their initial values.
  if (columns_.empty()) return;
  if (cursor_ == Cursor::Static) {
    // One row's values at a time, packed as they come: the set holds the table's data, not
    // a value object for every field of it.
    std::vector<OdbcValue> row;
    while (FetchRow(&row)) rows_.Append(row);
    Release();
    eof_ = bof_ = rows_.Count() == 0;
    if (!eof_) rows_.Unpack(0, &current_);
  } else if (FetchRow(&current_)) {
    eof_ = bof_ = false;
  }
}

int32_t RecordSet::RecordCount() const {
  return cursor_ == Cursor::Static ? rows_.Count() : -1;
}

void RecordSet::MoveFirst() {
  if (cursor_ == Cursor::Static) {
    position_ = 0;
    eof_ = rows_.Count() == 0;
    if (!eof_) rows_.Unpack(0, &current_);
    return;
  }
  // A forward-only set that has not moved is still on its first row, so there is nothing to do.
  if (moved_ > 0) throw XException("A forward-only record set cannot move back to its first record.");
}

void RecordSet::MoveNext() {
  if (eof_) return;
  if (cursor_ == Cursor::Static) {
    ++position_;
    eof_ = position_ >= rows_.Count();
    if (!eof_) rows_.Unpack(position_, &current_);
    return;
  }
  ++moved_;
  std::vector<OdbcValue> row;
  if (FetchRow(&row)) {
    current_ = std::move(row);
  } else {
    // Clearing the row makes Value throw "No current record" rather than return the last row's
    // values.
    current_.clear();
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
  if (eof_ || static_cast<size_t>(index) >= current_.size()) throw XException("No current record.");
  return current_[static_cast<size_t>(index)];
}
