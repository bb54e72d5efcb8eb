#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dataaccess/recordset/odbc_value.h"

//! The rows of a static record set, packed one after another into large blocks. A value
//! takes two bytes for its kind and then only its own bytes (eight for a number, a length
//! and the bytes for a text), where a held OdbcValue takes some fifty bytes and a heap block
//! for a long text: a table of many columns costs little more than its data.
class PackedRows {
 public:
  //! Appends a row (the values of every column, in order).
  void Append(const std::vector<OdbcValue>& row);
  //! The number of rows appended.
  int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
  //! Puts the values of row index (0-based, less than Count) into row, replacing what it held;
  //! each value reads back exactly as it was appended.
  void Unpack(int32_t index, std::vector<OdbcValue>* row) const;

 private:
  char* Reserve(size_t bytes);

  static constexpr size_t kBlockSize = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = kBlockSize;  // bytes taken in the last block; full before the first
  std::vector<const char*> rows_;
};
