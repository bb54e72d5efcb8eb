#include "engine/exp_engine.h"

// Tables that name their student either by key (SN) or, in older SIS databases, only by
// the student's permanent number (PID, joined to STU.ID): the health tables and the
// fees. A permanent number is not a student key, and it may well equal another
// student's key, so it is turned into the key through the student number map of the
// demographics step before it is written or filtered; a number the map does not know
// belongs to no student of this run and its rows are left out.

ExpEngine::StudentLink ExpEngine::FindStudentLink(const char* table) {
  if (HasField(table, "SN")) return {"SN", false};
  if (HasField(table, "PID")) return {"PID", true};
  return {nullptr, false};
}

void ExpEngine::ExportLinkedStudentTable(
    const LinkedStudentStep& step,
    const std::function<std::vector<ExportColumn>(const StudentLink&)>& columns, const RecordLines& lines) {
  BeginTable(step.title, step.file, 0);
  ODBCTable* table = AddTable(step.table, XString(), step.noTable == nullptr);
  if (table == nullptr) {
    Log(7, step.noTable);
    EndTable();
    return;
  }
  ODBCTable* stu = AddTable("STU", XString(), true);
  const StudentLink link = FindStudentLink(step.table);
  if (link.field == nullptr) {
    Log(7, step.noLink);
    EndTable();
    return;
  }
  AddColumns({{step.table, table}, {"STU", stu}}, columns(link));
  AddNotDeletedCondition(table);
  if (step.studentSchool) {
    AddNotDeletedCondition(stu);
    AddSchoolCondition(stu);
  } else {
    AddSchoolCondition(table);
  }
  AddJoinCondition(table, link.field, stu, link.byNumber ? "ID" : "SN");
  AddLeaveDateWindow(StepField("STU", "LD"));
  RecordFilter filter = LinkedStudentFilter(StepField(step.table, link.field), link.byNumber);
  if (lines) {
    WriteOwnFile(std::move(filter), lines);
  } else {
    WriteTable(std::move(filter), XString());
  }
  EndTable();
}

RecordFilter ExpEngine::LinkedStudentFilter(ODBCField* field, bool byNumber) {
  if (!byNumber) return IncludedStudentFilter(field);
  m_FilterKeyField = field;
  return [this] {
    const XString number = FieldText(m_FilterKeyField);
    const XString* key = m_StudentNumbers.Find(number);
    if (key != nullptr && m_StudentFilter.IsIncludedStudent(*key)) return true;
    Log(9, XString("Student PID Filtered ") + number);
    return false;
  };
}

ExportColumn ExpEngine::StudentReference(const char* name, const StudentLink& link) {
  return Column(name, link.field, link.byNumber ? &ExpEngine::RuleStudentOfNumber : &ExpEngine::RuleText);
}

XString ExpEngine::LinkedStudentKey(ODBCField* field, bool byNumber) {
  if (!byNumber) return GetSingleLineString(field);
  return m_StudentNumbers.KeyOf(GetTrimmedString(field));
}

XString ExpEngine::RuleStudentOfNumber(const BoundColumn& column) {
  return LinkedStudentKey(column.field, true);
}

XString ExpEngine::RuleStudentRowKey(const BoundColumn& column) {
  // The student's key and the row's number within the student: unique per table, and
  // equal in the tables that refer to each other (an incident and its outcome).
  return column.constant + GetSingleLineString(column.partner) + "-" + GetSingleLineString(column.field);
}
