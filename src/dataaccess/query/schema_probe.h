#pragma once

#include "foundation/x_string.h"

//! Answers whether a table or a column exists in the connected database. Answers
//! are never exceptions: a failure to ask reads as "does not exist".
class SchemaProbe {
 public:
  virtual ~SchemaProbe() = default;
  //! True when the table exists.
  virtual bool DoTableExists(const XString& table) = 0;
  //! True when the column exists in the table.
  virtual bool DoFieldExists(const XString& table, const XString& column) = 0;
};
