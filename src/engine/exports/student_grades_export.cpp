#include "engine/exp_engine.h"

// "StudentGrades.pef": the report-card grades of the run's students, one line per
// student and section. Marks and comments that are codes of "GradeComments.pef" are
// written as references to them; the twelve period marks carry the school's own period
// names (GRP) as their titles.

namespace {
const char* const kGradeField = "#customgradefield";
}  // namespace

void ExpEngine::LoadGradingPeriodLabels() {
  for (int32_t i = 0; i < 12; ++i) m_GradingPeriodLabels[i] = "M" + XString(i + 1);
  ODBCTable* grp = AddTable("GRP", XString(), false);
  if (grp == nullptr) return;
  ODBCField* names[12];
  ODBCField* suffixes[12];
  for (int32_t i = 0; i < 12; ++i) {
    names[i] = AddField(grp, "H" + XString(i + 1), true);
    suffixes[i] = AddField(grp, "S" + XString(i + 1), true);
  }
  AddSchoolCondition(grp);
  if (OpenTable(true) && GetFirstRecord()) {
    for (int32_t i = 0; i < 12; ++i) {
      // The two parts are joined as stored ("Q1" and " Prog" give "Q1 Prog"), spaces
      // included. The label becomes a title on one line of the import index, so a tab or
      // line break becomes a space; a period the school has not named keeps its column
      // name, since a title may not be empty.
      XString label = GetString(names[i]) + GetString(suffixes[i]);
      for (const char c : {'\t', '\r', '\n'}) label.ReplaceChar(c, ' ');
      if (!label.IsEmpty()) m_GradingPeriodLabels[i] = label;
    }
  }
  CloseQuery();
}

void ExpEngine::ExportStudentGrades() {
  BeginTable("Student Grades", "StudentGrades.pef", 0);
  LoadGradingPeriodLabels();
  ODBCTable* grd = AddTable("GRD", XString(), true);
  ODBCTable* stu = AddTable("STU", XString(), true);
  std::vector<ExportColumn> columns = {
      Column("GrdStdRef", "SN", &ExpEngine::RuleText).Required(),
      Column("GrdSecRef", "SE", &ExpEngine::RuleText).Required(),
      Column("GrdMark", "MK", &ExpEngine::RuleGradeReference)
          .Constant("MK.")
          .Custom("Mark", "Mark", kGradeField, ""),
      Column("GrdQ1", "Q1", &ExpEngine::RuleText).Custom("Q1", "Q1", kGradeField, ""),
      Column("GrdQ2", "Q2", &ExpEngine::RuleText).Custom("Q2", "Q2", kGradeField, ""),
      Column("GrdFinal", "FX", &ExpEngine::RuleText).Custom("Final", "Fin", kGradeField, ""),
  };
  for (int32_t i = 0; i < 12; ++i) {
    const XString number(i + 1);
    columns.push_back(Column("GrdM" + number, "M" + number, &ExpEngine::RuleText)
                          .Custom("M" + number, m_GradingPeriodLabels[i], kGradeField, ""));
  }
  for (ExportColumn& column : std::vector<ExportColumn>{
           Column("GrdWorkHabits", "WH", &ExpEngine::RuleGradeReference)
               .Constant("WH.")
               .Custom("WorkHabits", "WH", kGradeField, ""),
           Column("GrdCitizenship", "CI", &ExpEngine::RuleGradeReference)
               .Constant("CI.")
               .Custom("Citizenship", "Cit", kGradeField, ""),
           Column("GrdComment1", "C1", &ExpEngine::RuleGradeReference)
               .Constant("C1.")
               .Custom("Comment1", "C1", kGradeField, ""),
           Column("GrdComment2", "C2", &ExpEngine::RuleGradeCommentReference)
               .Constant("C2.")
               .Custom("Comment2", "C2", kGradeField, ""),
           Column("GrdComment3", "C3", &ExpEngine::RuleGradeCommentReference)
               .Constant("C3.")
               .Custom("Comment3", "C3", kGradeField, ""),
           Hidden("LD").In("STU"),
       }) {
    columns.push_back(std::move(column));
  }
  AddColumns({{"GRD", grd}, {"STU", stu}}, columns);
  AddNotDeletedCondition(grd);
  AddSchoolCondition(grd);
  AddJoinCondition(grd, "SN", stu, "SN");
  // A grade of section 0 belongs to no section of "Sections.pef".
  AddNonZeroCondition(grd, "SE");
  AddLeaveDateWindow(StepField("STU", "LD"));
  WriteTable(IncludedStudentFilter(StepField("GRD", "SN")), XString());
  EndTable();
}

XString ExpEngine::RuleGradeReference(const BoundColumn& column) {
  const XString text = GetSingleLineString(column.field);
  const XString key = column.constant + text;
  return m_GradeScoreKeys.Contains(key) ? key : text;
}

XString ExpEngine::RuleGradeCommentReference(const BoundColumn& column) {
  // Comments 2 and 3 may also be chosen from the first comment's codes.
  const XString text = GetSingleLineString(column.field);
  for (const XString& key : {column.constant + text, "C1." + text}) {
    if (m_GradeScoreKeys.Contains(key)) return key;
  }
  return text;
}
