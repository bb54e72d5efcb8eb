#pragma once

#include "dataaccess/query/data_access_table.h"
#include "foundation/x_string.h"

//! A table of the query description: what the FROM list names (source text), the name
//! used to ask whether its fields exist (check name), and the alias that qualifies
//! its fields in the SQL.
class ODBCTable : public DataAccessTable {
 public:
  //! source: the FROM text; checkName: the name for field existence tests; an empty
  //! alias becomes the source text.
  ODBCTable(const XString& source, const XString& checkName, const XString& alias)
      : source_(source), checkName_(checkName), alias_(alias.IsEmpty() ? source : alias) {}

  //! The source text.
  XString GetName() const override { return source_; }
  //! The source text.
  const XString& Source() const { return source_; }
  //! The name used when the existence of a field of this table is asked.
  const XString& CheckName() const { return checkName_; }
  //! The alias (the source text when none was given).
  const XString& Alias() const { return alias_; }

 private:
  XString source_;
  XString checkName_;
  XString alias_;
};
