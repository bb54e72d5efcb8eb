#include "engine/exp_engine.h"

// "StudentCustom.pef": the SIS's user-defined student fields U1 to U8. Its columns are
// declared in the student custom-field list, whose configuration file the school edits
// to show them in Ambervale.

void ExpEngine::ExportStudentCustomFields() {
  BeginTable("Student Custom Fields", "StudentCustom.pef", 0);
  ODBCTable* stu = AddTable("STU", XString(), true);
  std::vector<ExportColumn> columns = {Column("StdKey", "SN", &ExpEngine::RuleText).Required()};
  for (int n = 1; n <= 8; ++n) {
    const XString field = "U" + XString(n);
    columns.push_back(Column("StdU" + XString(n), field, &ExpEngine::RuleText)
                          .Custom(field, field, "#customschoolfield", "noformat"));
  }
  columns.push_back(Hidden("LD"));
  AddColumns({{"STU", stu}}, columns, &m_StudentCustomFields);
  AddNotDeletedCondition(stu);
  AddSchoolCondition(stu);
  AddLeaveDateWindow(StepField("STU", "LD"));
  WriteTable(IncludedStudentFilter(StepField("STU", "SN")), XString());
  EndTable();
}
