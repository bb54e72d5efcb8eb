#pragma once

#include "foundation/x_string.h"

//! Values from outside the bridge (the command line, file names) that the queries write
//! into their SQL text as they stand. Only plain numbers may go there: a number cannot
//! change what a query does, any other text could.
class SqlValueGuard {
 public:
  //! True when value is one or more ASCII digits and nothing else.
  static bool IsPlainNumber(const XString& value);
  //! True when value can only name a column: an ASCII letter or "_" followed by ASCII
  //! letters, digits and "_", at most 64 bytes.
  static bool IsColumnName(const XString& value);
};
