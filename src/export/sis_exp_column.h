#pragma once

#include <cstdint>
#include <functional>

#include "foundation/x_string.h"

class ODBCField;

//! Produces the text of the current column for the current record (or generated row).
using ColumnFormatter = std::function<XString()>;
//! Answers whether the current record (or generated row) is written.
using RecordFilter = std::function<bool()>;

//! One column descriptor of the table being written.
struct SISExpColumn {
  //! Column commands, used when the descriptor has no formatter.
  static constexpr int32_t kWriteText = 1;
  static constexpr int32_t kEndLine = 2;
  static constexpr int32_t kColumnHook = 4;

  //! The query field the value comes from, or null.
  ODBCField* sourceField = nullptr;
  //! The column's name, or for kWriteText the constant value to write.
  XString text;
  //! Value of the current record; when empty the command decides.
  ColumnFormatter formatter;
  //! kWriteText, kEndLine or kColumnHook; other values write nothing.
  int32_t command = 0;
};
