#include "engine/exp_engine.h"
#include "export/sis_exp_column.h"

// Turning an export's column table into query fields, table-file columns and header
// columns, in the order the table lists them.

namespace {
ODBCTable* FindStepTable(std::initializer_list<ExpEngine::StepTable> tables, const XString& name) {
  for (const ExpEngine::StepTable& table : tables) {
    if (name == table.name) return table.table;
  }
  return nullptr;
}
}  // namespace

void ExpEngine::AddColumns(std::initializer_list<StepTable> tables, const std::vector<ExportColumn>& columns,
                           SISExpCustomFieldList* list) {
  const XString defaultTable = tables.size() > 0 ? XString(tables.begin()->name) : XString();
  std::vector<std::pair<BoundColumn*, const ExportColumn*>> paired;
  for (const ExportColumn& column : columns) {
    const XString tableName = column.table.IsEmpty() ? defaultTable : column.table;
    ODBCField* field = nullptr;
    if (!column.field.IsEmpty()) {
      field = AddField(FindStepTable(tables, tableName), column.field, column.required);
      // A field the database lacks takes its column out of the file and the header.
      if (field == nullptr) continue;
      m_StepFields.push_back({tableName, column.field, field});
    }
    if (column.name.IsEmpty()) continue;
    const CustomFieldData* custom = column.custom ? &*column.custom : nullptr;
    if (column.rule == nullptr) {
      AddBoundColumn(field, column.constant, ColumnFormatter(), SISExpColumn::kWriteText, &column.name,
                     custom, list);
      continue;
    }
    m_BoundColumns.push_back(std::make_unique<BoundColumn>(BoundColumn{field, nullptr, column.constant}));
    BoundColumn* bound = m_BoundColumns.back().get();
    if (!column.partner.IsEmpty()) paired.emplace_back(bound, &column);
    ColumnFormatter formatter = [this, rule = column.rule, bound] { return (this->*rule)(*bound); };
    AddBoundColumn(field, column.name, std::move(formatter), 0, &column.name, custom, list);
  }
  // A rule may read a field listed after its own column (the hidden ZIP extension follows
  // the ZIP), so the pairs are made once every field is in the query.
  for (const auto& [bound, column] : paired) {
    const XString& table = column->partnerTable.IsEmpty()
                               ? (column->table.IsEmpty() ? defaultTable : column->table)
                               : column->partnerTable;
    bound->partner = StepField(table, column->partner);
  }
}

ODBCField* ExpEngine::StepField(const XString& table, const XString& column) const {
  for (const StepFieldEntry& entry : m_StepFields) {
    if (entry.table == table && entry.column == column) return entry.field;
  }
  return nullptr;
}

void ExpEngine::ResetTableState() {
  ODBCExpEngineBase::ResetTableState();
  m_StepFields.clear();
  m_BoundColumns.clear();
}

RecordFilter ExpEngine::IncludedStudentFilter(ODBCField* keyField) {
  m_FilterKeyField = keyField;
  return [this] { return IsIncludedStudent(); };
}
