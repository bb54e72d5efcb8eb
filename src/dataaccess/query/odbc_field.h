#pragma once

#include <cstdint>

#include "dataaccess/query/data_access_field.h"
#include "foundation/x_string.h"

class ODBCTable;

//! A column of the query description. Fields of the select list carry their position
//! in it (index), by which the record's values are read; condition-only fields have
//! index 0 and are never selected.
class ODBCField : public DataAccessField {
 public:
  //! table: not owned, may be null for a field whose table is unknown.
  ODBCField(ODBCTable* table, const XString& name, int32_t index = 0, const XString& alias = XString(),
            const XString& prefix = XString(), const XString& suffix = XString())
      : table_(table), name_(name), alias_(alias), index_(index), prefix_(prefix), suffix_(suffix) {}

  //! The column name.
  XString GetName() const override { return name_; }
  //! The table the column belongs to (not owned).
  ODBCTable* Table() const { return table_; }
  //! The column name.
  const XString& Name() const { return name_; }
  //! The output name written after " as "; empty for none.
  const XString& Alias() const { return alias_; }
  //! The position in the select list, from 0.
  int32_t Index() const { return index_; }
  //! Text written before the qualified column; empty for none.
  const XString& Prefix() const { return prefix_; }
  //! Text written after the qualified column when there is a prefix.
  const XString& Suffix() const { return suffix_; }

 private:
  ODBCTable* table_;
  XString name_;
  XString alias_;
  int32_t index_;
  XString prefix_;
  XString suffix_;
};
