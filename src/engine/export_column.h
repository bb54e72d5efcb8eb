#pragma once

#include <optional>
#include <utility>

#include "dataaccess/custom_field_data.h"
#include "foundation/x_string.h"

class ExpEngine;
class ODBCField;

//! What a value rule reads of the current record: the column's own source field, the
//! hidden field it is paired with, and the rule's constant text.
struct BoundColumn {
  //! The column's source field; null for a column without one.
  ODBCField* field = nullptr;
  //! The paired field (a ZIP extension, the record's student key ...); null when the
  //! database lacks it, which reads as the empty text.
  ODBCField* partner = nullptr;
  //! The constant the rule works with (a prefix, a fixed value); often empty.
  XString constant;
};

//! A value rule: the text of one column for the current record.
using ValueRule = XString (ExpEngine::*)(const BoundColumn&);

//! One row of an export's column table. The rows of a table file are listed in file
//! order; a row without a name is a hidden field, fetched with the record for a
//! neighbouring rule but never written. A name may occur on several rows: each row is a
//! column of its own.
struct ExportColumn {
  //! Header column name; empty for a hidden field.
  XString name;
  //! Step table of the source field; empty for the step's first table.
  XString table;
  //! Source column; empty for a column without one (literal or computed).
  XString field;
  //! The value rule; null for a literal, which writes the constant as it stands.
  ValueRule rule = nullptr;
  //! Table and column of the paired field, which the rows must also fetch; empty for none.
  XString partnerTable;
  XString partner;
  //! The rule's constant, or a literal's value.
  XString constant;
  //! A missing required field ends the run; a missing optional one drops the column.
  bool required = false;
  //! The custom field declared together with the column, if any.
  std::optional<CustomFieldData> custom;

  //! The source field lives in table instead of the step's first table.
  ExportColumn In(const XString& tableName) && {
    table = tableName;
    return std::move(*this);
  }
  //! The source field must exist.
  ExportColumn Required() && {
    required = true;
    return std::move(*this);
  }
  //! The rule also reads column of the same table (or of tableName when given).
  ExportColumn With(const XString& column, const XString& tableName = XString()) && {
    partner = column;
    partnerTable = tableName;
    return std::move(*this);
  }
  //! The rule's constant text.
  ExportColumn Constant(const XString& text) && {
    constant = text;
    return std::move(*this);
  }
  //! Declares a custom field (key, label, kind, format) with the column.
  ExportColumn Custom(const XString& key, const XString& label, const XString& kind,
                      const XString& format) && {
    custom = CustomFieldData{key, label, kind, format};
    return std::move(*this);
  }
};

//! A column written from field by rule.
inline ExportColumn Column(const XString& name, const XString& field, ValueRule rule) {
  ExportColumn column;
  column.name = name;
  column.field = field;
  column.rule = rule;
  return column;
}

//! A column without a source field whose rule computes the value.
inline ExportColumn Computed(const XString& name, ValueRule rule) {
  return Column(name, XString(), rule);
}

//! A column that writes text on every line.
inline ExportColumn Literal(const XString& name, const XString& text) {
  return Column(name, XString(), nullptr).Constant(text);
}

//! A field fetched for a neighbouring rule (or a condition) but not written.
inline ExportColumn Hidden(const XString& field) {
  return Column(XString(), field, nullptr);
}
