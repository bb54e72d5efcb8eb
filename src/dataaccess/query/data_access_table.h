#pragma once

#include "foundation/x_string.h"

//! A table of a query description, as the FROM list names it.
class DataAccessTable {
 public:
  virtual ~DataAccessTable() = default;
  //! The text that names the table in the FROM list.
  virtual XString GetName() const = 0;
};
