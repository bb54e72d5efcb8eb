#pragma once

#include <cstdint>

class ODBCField;

//! One item of the ORDER BY list.
class ODBCOrder {
 public:
  //! field: not owned; descending non-zero sorts descending.
  ODBCOrder(ODBCField* field, int32_t descending) : field_(field), descending_(descending) {}
  virtual ~ODBCOrder() = default;

  //! The sorted field.
  ODBCField* Field() const { return field_; }
  //! Non-zero for a descending sort.
  int32_t Descending() const { return descending_; }

 private:
  ODBCField* field_;
  int32_t descending_;
};
