#pragma once

#include <cstdint>

#include "dataaccess/query/odbc_condition.h"
#include "dataaccess/query/odbc_field.h"
#include "dataaccess/query/odbc_order.h"
#include "dataaccess/query/odbc_table.h"
#include "foundation/x_string.h"
#include "foundation/x_vector.h"

class LogSink;
class SchemaProbe;

//! The database-neutral description of one query: tables, selected fields,
//! conditions and sort order, each in the order they were added. With existence
//! checks on, tables and fields that the database lacks are left out (optional) or
//! end the description with an XException (required). Every object handed out stays
//! valid until the next Reset.
class QueryDescription {
 public:
  //! sink receives the log entries; probe answers the existence checks (may be null
  //! when checks is false). Neither is owned.
  QueryDescription(LogSink& sink, SchemaProbe* probe, bool checks);

  //! Destroys every table, field, condition and order; the next field gets index 0.
  void Reset();

  //! Appends a table named name (FROM text source when given, else name). With checks
  //! on and the table missing: null (logged at level 8) or, when required, logged at
  //! level 2 and thrown as XException("Table does not exist : " + name).
  ODBCTable* AddTable(const XString& name, const XString& alias, bool required,
                      const XString& source = XString());
  //! Appends a select-list field of table. A null table or a missing column answers
  //! null when not required and throws XException when required (see the messages in
  //! the implementation). The added field's index is its select-list position.
  ODBCField* AddField(ODBCTable* table, const XString& column, bool required);
  //! Appends a select-list field repeating source's table and column, wrapped in
  //! prefix and suffix, with alias; never checked. source must not be null.
  ODBCField* AddFieldExpression(const XString& prefix, ODBCField* source, const XString& suffix,
                                const XString& alias);
  //! A field used only in conditions (index 0, never selected or checked), owned by the
  //! description until Reset.
  ODBCField* ConditionField(ODBCTable* table, const XString& column);
  //! Appends field op secondField. Throws XException when either field is null.
  void AddCondition(const XString& conjunction, ODBCField* field, const XString& op, ODBCField* secondField,
                    int32_t groupLevel = 0);
  //! Appends field op value (value written unchanged). Throws XException when field is null.
  void AddCondition(const XString& conjunction, ODBCField* field, const XString& op, const XString& value,
                    int32_t groupLevel = 0);
  //! Destroys the conditions from index first on (0: all), keeping those before it; the
  //! fields they name stay. Used to move a window of conditions along one query.
  void RemoveConditionsFrom(int32_t first);
  //! Appends a sort item; a null field is logged at level 4 and ignored.
  void AddOrder(ODBCField* field, int32_t descending);

  //! SELECT DISTINCT when set.
  void SetDistinct(bool distinct) { distinct_ = distinct; }
  bool Distinct() const { return distinct_; }
  //! Existence checks on or off.
  bool Checks() const { return checks_; }

  const XVector<ODBCTable>& Tables() const { return tables_; }
  const XVector<ODBCField>& Fields() const { return fields_; }
  const XVector<ODBCCondition>& Conditions() const { return conditions_; }
  const XVector<ODBCOrder>& Orders() const { return orders_; }

 private:
  [[noreturn]] void LogAndThrow(int level, const XString& message, const XString& method = XString());

  LogSink& sink_;
  SchemaProbe* probe_;
  bool checks_;
  bool distinct_ = false;
  int32_t fieldCounter_ = 0;
  XVector<ODBCTable> tables_;
  XVector<ODBCField> fields_;
  XVector<ODBCField> conditionFields_;
  XVector<ODBCCondition> conditions_;
  XVector<ODBCOrder> orders_;
};
