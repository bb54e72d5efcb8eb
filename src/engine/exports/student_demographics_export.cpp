/*
 * Writes one line per student from STU, filtered by SN through IncludedStudentFilter. While doing
 * so, it fills m_StudentNumbers, because RuleStudentNumber records each student's permanent number
 * with its key. Contact export in PID mode reads that map, so it finds keys only after this step
 * has run in the same pass.
 */
#include "engine/exp_engine.h"

// "Students.pef": one line per student of the run. The step also fills the student number
// map, through which tables that name a student by permanent number find the student key.

void ExpEngine::ExportStudentDemographics() {
  // The map is emptied at the start, so it holds only the students written by this run of the
  // step.
  m_StudentNumbers.Clear();
  BeginTable("Student Demographics", "Students.pef", 0);
  ODBCTable* stu = AddTable("STU", XString(), true);
  // The same field CU names the counsellor in a high school and the homeroom teacher elsewhere.
  const XString advisor = m_HighSchool ? "StdCounselorRef" : "StdHRTchRef";
  std::vector<ExportColumn> columns = {
      Column("StdKey", "SN", &ExpEngine::RuleText).Required(),
      Column("StdNum", "ID", &ExpEngine::RuleStudentNumber).With("SN"),
      Column("StdStateID", "CID", &ExpEngine::RuleText),
      Column("StdPhotoID", m_StudentPhotoField, &ExpEngine::RuleText),
      Column("StdLastName", "LN", &ExpEngine::RuleText),
      Column("StdMiddleName", "MN", &ExpEngine::RuleText),
      Column("StdFirstName", "FN", &ExpEngine::RuleText),
      Column("StdSex", "SX", &ExpEngine::RuleText),
      Column("StdEthnicity", "EC", &ExpEngine::RuleText),
      Column("StdBirthDate", "BD", &ExpEngine::RuleDate),
      Column("StdAddress1", "RAD", &ExpEngine::RuleText),
      Column("StdCity", "RCY", &ExpEngine::RuleText),
      Column("StdState", "RST", &ExpEngine::RuleText),
      Column("StdZip", "RZC", &ExpEngine::RuleZipWithExtension).With("RZX"),
      Hidden("RZX"),
      Column("StdMailAddress1", "AD", &ExpEngine::RuleText),
      Column("StdMailCity", "CY", &ExpEngine::RuleText),
      Column("StdMailState", "ST", &ExpEngine::RuleText),
      Column("StdMailZip", "ZC", &ExpEngine::RuleZipWithExtension).With("ZX"),
      Hidden("ZX"),
      Column("StdTrack", "TR", &ExpEngine::RuleText),
      Column("StdGradeLevel", "GR", &ExpEngine::RuleText),
      Column("StdIsESE", "Z17", &ExpEngine::RuleText),
      Column("StdIsESL", "Z18", &ExpEngine::RuleText),
      Column("StdMedAlert", "HP", &ExpEngine::RuleText),
      Column("StdParentGuardian", "PG", &ExpEngine::RuleText)
          .Custom("ParentGuardian", "Parent/Guard", "#customcomfield", "noformat"),
      Column(advisor, "CU", &ExpEngine::RuleZeroBlank),
      Column("StdHomePhone", "TL", &ExpEngine::RuleText)
          .Custom("HomePhone", "Home Phone", "#customcomfield", "phone"),
      Column("StdFathWork", "FW", &ExpEngine::RulePhoneWithExtension)
          .With("FX")
          .Custom("FathWork", "Father Work", "#customcomfield", "phone"),
      Hidden("FX"),
      Column("StdMothWork", "MW", &ExpEngine::RulePhoneWithExtension)
          .With("MX")
          .Custom("MothWork", "Mother Work", "#customcomfield", "phone"),
      Hidden("MX"),
      Column("StdEmail", "SEM", &ExpEngine::RuleText).Custom("Email", "Email", "#customcomfield", "email"),
      Column("StdParEmail", "PEM", &ExpEngine::RuleText)
          .Custom("ParEmail", "Par. Email", "#customcomfield", "email"),
      Column("StdLanguage", "HL", &ExpEngine::RuleLanguage),
      Column("StdEnterDate", "ED", &ExpEngine::RuleDate),
      Column("StdLeaveDate", "LD", &ExpEngine::RuleDate),
  };
  // A photo field that is no column name was refused when the run started: no such column.
  if (m_StudentPhotoField.IsEmpty()) {
    // The photo column is removed by name before AddColumns, so no empty field name is ever bound.
    std::erase_if(columns, [](const ExportColumn& column) { return column.name == "StdPhotoID"; });
  }
  AddColumns({{"STU", stu}}, columns);
  AddNotDeletedCondition(stu);
  AddSchoolCondition(stu);
  AddLeaveDateWindow(StepField("STU", "LD"));
  // The student filter is keyed on STU.SN, the same value written as StdKey.
  WriteTable(IncludedStudentFilter(StepField("STU", "SN")), XString());
  EndTable();
}

XString ExpEngine::RuleStudentNumber(const BoundColumn& column) {
  const XString number = GetSingleLineString(column.field);
  // The trimmed ID becomes the map key and the trimmed SN, read through With("SN"), becomes the
  // value. The returned text is the untrimmed single-line ID, not the trimmed one.
  m_StudentNumbers.Insert(GetTrimmedString(column.field), GetTrimmedString(column.partner));
  return number;
}

XString ExpEngine::RuleLanguage(const BoundColumn& column) {
  // The trimmed HL code is written as its description from m_HomeLanguageCodes.
  return m_HomeLanguageCodes.Describe(GetTrimmedString(column.field));
}
