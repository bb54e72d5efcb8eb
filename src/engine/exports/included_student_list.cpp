#include "engine/exp_engine.h"

// The run's students: not deleted, of the run's school, and not left before the
// inactive cutoff (or today). Every student table is filtered against this list.

void ExpEngine::LoadIncludedStudentList() {
  BeginTable("Included Student List", XString(), 0);
  ODBCTable* stu = AddTable("STU", XString(), true);
  bool conditioned = false;
  if (HasField("STU", "DEL")) {
    AddCondition("AND", ConditionField(stu, "DEL"), "=", XString("0"));
    conditioned = true;
  }
  if (HasField("STU", "SC")) {
    AddCondition("AND", ConditionField(stu, "SC"), "=", m_SchoolId);
    conditioned = true;
  }
  ODBCField* number = AddField(stu, "SN", true);
  m_FilterKeyField = number;
  ODBCField* leaveDate = AddField(stu, "LD", false);
  // After other conditions the leave-date window needs its own parentheses; as the
  // only condition it must not have them.
  const XDate cutoff = m_InactiveDate.IsNull() ? XDate::Today() : m_InactiveDate;
  AddCondition("AND (", leaveDate, "IS", XString("NULL"));
  AddCondition("OR", leaveDate, ">", SQLDate(cutoff, 0) + (conditioned ? ")" : ""));
  if (OpenTable(true)) {
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      const XString key = FieldText(number);
      m_IncludedStudents.Add(key);
      Log(9, XString("Including Student ") + key);
    }
  }
  EndTable();
}
