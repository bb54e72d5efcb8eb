/*
 * Collects the parts of a query, namely tables, selected fields, condition-only fields, WHERE
 * conditions and ORDER BY items, each kept in its own list until Reset clears them all. When a
 * SchemaProbe is given and checks are on, tables and selected fields are tested for existence
 * first; a missing required one is logged and thrown, a missing optional one logged and returned
 * as null. Selected fields are numbered in order of addition by fieldCounter_, which is how the
 * record's values are later read.
 */
#include "dataaccess/query/query_description.h"

#include <algorithm>

#include "dataaccess/query/schema_probe.h"
#include "foundation/x_exception.h"
#include "log/log_sink.h"

namespace {
const char* const kAddConditionMethod = "ODBCDataAccess::AddCondition";
}

// Checks stay off without a probe, so probe_ is dereferenced only when checks_ is true.
QueryDescription::QueryDescription(LogSink& sink, SchemaProbe* probe, bool checks)
    : sink_(sink), probe_(probe), checks_(checks && probe != nullptr) {}

void QueryDescription::LogAndThrow(int level, const XString& message, const XString& method) {
  sink_.Log(level, message, method);
  throw XException(message);
}

void QueryDescription::Reset() {
  // Orders and conditions, which point at fields, are cleared before the fields, and fields before
  // their tables; the counter restarts so the next selected field gets index 0.
  orders_.DeleteAll();
  conditions_.DeleteAll();
  conditionFields_.DeleteAll();
  fields_.DeleteAll();
  tables_.DeleteAll();
  fieldCounter_ = 0;
}

ODBCTable* QueryDescription::AddTable(const XString& name, const XString& alias, bool required,
                                      const XString& source) {
  if (checks_ && !probe_->DoTableExists(name)) {
    const XString message = "Table does not exist : " + name;
    // An optional missing table yields null, which a later AddField for it logs or throws on in
    // turn.
    if (required) LogAndThrow(2, message);
    sink_.Log(8, message, XString());
    return nullptr;
  }
  // An empty source makes the name serve as the FROM text; the name is always the check name.
  auto* table = new ODBCTable(source.IsEmpty() ? name : source, name, alias);
  tables_.Append(table);
  return table;
}

ODBCField* QueryDescription::AddField(ODBCTable* table, const XString& column, bool required) {
  if (table == nullptr) {
    const XString message = "Table was NULL when searching for: " + column;
    if (required) LogAndThrow(2, message);
    sink_.Log(8, message, XString());
    return nullptr;
  }
  if (!checks_ || probe_->DoFieldExists(table->CheckName(), column)) {
    // The index is taken only on success, so a rejected field leaves no gap in the select
    // positions.
    auto* field = new ODBCField(table, column, fieldCounter_++);
    fields_.Append(field);
    return field;
  }
  const XString message = "Field does not exist : " + column + " in table " + table->Source();
  // A required field is logged here and logged again, prefixed with "Required ", when it is
  // thrown.
  sink_.Log(required ? 2 : 8, message, XString());
  if (required) LogAndThrow(2, "Required " + message);
  return nullptr;
}

ODBCField* QueryDescription::AddFieldExpression(const XString& prefix, ODBCField* source,
                                                const XString& suffix, const XString& alias) {
  if (source == nullptr) throw XException("Source field NULL in AddFieldExpression.");
  // An expression is a further selected column with its own index, on the same table and column as
  // source.
  auto* field = new ODBCField(source->Table(), source->Name(), fieldCounter_++, alias, prefix, suffix);
  fields_.Append(field);
  return field;
}

ODBCField* QueryDescription::ConditionField(ODBCTable* table, const XString& column) {
  // Condition fields are never checked or selected; they keep index 0 and live in their own list.
  auto* field = new ODBCField(table, column);
  conditionFields_.Append(field);
  return field;
}

void QueryDescription::AddCondition(const XString& conjunction, ODBCField* field, const XString& op,
                                    ODBCField* secondField, int32_t /*groupLevel*/) {
  if (field == nullptr) LogAndThrow(2, "Primary field NULL in XODBC::AddCondition.", kAddConditionMethod);
  // The missing space before "is" is the message as it has always been logged.
  if (secondField == nullptr) {
    LogAndThrow(2, "Second field with " + field->Name() + "is NULL in XODBC::AddCondition.",
                kAddConditionMethod);
  }
  conditions_.Append(new ODBCCondition(conjunction, field, op, secondField, XString()));
}

void QueryDescription::AddCondition(const XString& conjunction, ODBCField* field, const XString& op,
                                    const XString& value, int32_t /*groupLevel*/) {
  if (field == nullptr) LogAndThrow(2, "Primary field NULL in XODBC::AddCondition.", kAddConditionMethod);
  conditions_.Append(new ODBCCondition(conjunction, field, op, nullptr, value));
}

void QueryDescription::RemoveConditionsFrom(int32_t first) {
  while (conditions_.Count() > std::max<int32_t>(first, 0)) conditions_.RemoveAt(conditions_.Count() - 1);
}

void QueryDescription::AddOrder(ODBCField* field, int32_t descending) {
  if (field == nullptr) {
    // A null order field is only logged and skipped, unlike the condition methods, which throw.
    sink_.Log(4, "Field NULL in ODBC::AddOrder.", XString());
    return;
  }
  orders_.Append(new ODBCOrder(field, descending));
}
