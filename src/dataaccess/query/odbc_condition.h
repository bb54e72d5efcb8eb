#pragma once

#include "foundation/x_string.h"

class ODBCField;

//! One condition of the WHERE clause: field, operator and either a second field or a
//! value text, joined to the condition before by its conjunction ("AND", "OR", "AND (").
class ODBCCondition {
 public:
  //! field and secondField are not owned; secondField null means the value is used.
  ODBCCondition(const XString& conjunction, ODBCField* field, const XString& op, ODBCField* secondField,
                const XString& value)
      : conjunction_(conjunction), field_(field), operator_(op), secondField_(secondField), value_(value) {}
  virtual ~ODBCCondition() = default;

  //! The joining word, ignored for the first condition.
  const XString& Conjunction() const { return conjunction_; }
  //! The left-hand field.
  ODBCField* Field() const { return field_; }
  //! The operator, written unchanged.
  const XString& Operator() const { return operator_; }
  //! The right-hand field, or null.
  ODBCField* SecondField() const { return secondField_; }
  //! The right-hand text when there is no second field, written unchanged.
  const XString& Value() const { return value_; }

 private:
  XString conjunction_;
  ODBCField* field_;
  XString operator_;
  ODBCField* secondField_;
  XString value_;
};
