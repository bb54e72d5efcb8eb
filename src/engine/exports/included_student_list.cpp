#include "engine/exp_engine.h"

// The run's students: not deleted, of the run's school, and not left before the
// inactive cutoff (or today). Every student table is filtered against this list.

void ExpEngine::LoadIncludedStudentList() {
  BeginTable("Included Student List", XString(), 0);
  ODBCTable* stu = AddTable("STU", XString(), true);
  AddNotDeletedCondition(stu);
  AddSchoolCondition(stu);
  ODBCField* number = AddField(stu, "SN", true);
  m_FilterKeyField = number;
  // Unlike the exports, the list insists on LD: without it the window has no field and
  // the run ends, since nobody could tell who has left.
  ODBCField* leaveDate = AddField(stu, "LD", false);
  if (leaveDate == nullptr) AddCondition("AND (", leaveDate, "IS", XString("NULL"));
  AddLeaveDateWindow(leaveDate);
  if (OpenTable(true)) {
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      const XString key = FieldText(number);
      m_IncludedStudents.Add(key);
      Log(9, XString("Including Student ") + key);
    }
  }
  EndTable();
}
