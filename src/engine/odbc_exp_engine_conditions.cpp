#include "engine/odbc_exp_engine_base.h"

// The conditions the exports share: not deleted, of the run's school, joined to the
// student, and not left before the inactive cutoff.

void ODBCExpEngineBase::AddNotDeletedCondition(ODBCTable* table, const char* tableName) {
  if (HasField(tableName, "DEL")) AddCondition("AND", ConditionField(table, "DEL"), "=", XString("0"), 0);
}

void ODBCExpEngineBase::AddNotDeletedCondition(ODBCTable* table) {
  if (table != nullptr) AddNotDeletedCondition(table, table->CheckName().CStr());
}

void ODBCExpEngineBase::AddSchoolCondition(ODBCTable* table) {
  if (table != nullptr && HasField(table->CheckName(), "SC")) {
    AddCondition("AND", ConditionField(table, "SC"), "=", m_SchoolId, 0);
  }
}

void ODBCExpEngineBase::AddNonZeroCondition(ODBCTable* table, const char* column) {
  if (table != nullptr && HasField(table->CheckName(), column)) {
    AddCondition("AND", ConditionField(table, column), "<>", XString("0"), 0);
  }
}

void ODBCExpEngineBase::AddJoinCondition(ODBCTable* left, const char* leftColumn, ODBCTable* right,
                                         const char* rightColumn) {
  if (left == nullptr || right == nullptr) return;
  if (!HasField(left->CheckName(), leftColumn) || !HasField(right->CheckName(), rightColumn)) return;
  AddCondition("AND", ConditionField(left, leftColumn), "=", ConditionField(right, rightColumn), 0);
}

XDate ODBCExpEngineBase::LeaveCutoff() const {
  return m_InactiveDate.IsNull() ? XDate::Today() : m_InactiveDate;
}

void ODBCExpEngineBase::AddLeaveDateWindow(ODBCField* leaveDate) {
  if (leaveDate == nullptr) return;
  // After other conditions the window needs its own parentheses; as the only condition
  // its first conjunction is dropped and it must not have them.
  const bool conditioned = Query().Conditions().Count() > 0;
  AddCondition("AND (", leaveDate, "IS", XString("NULL"), 0);
  AddCondition("OR", leaveDate, ">", SQLDate(LeaveCutoff(), 0) + (conditioned ? ")" : ""), 0);
}
