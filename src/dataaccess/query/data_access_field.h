#pragma once

#include "foundation/x_string.h"

//! A column of a query description.
class DataAccessField {
 public:
  virtual ~DataAccessField() = default;
  //! The column name.
  virtual XString GetName() const = 0;
};
