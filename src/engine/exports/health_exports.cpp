/*
 * Exports the medical events table MED and the medical conditions table MHS, each as a linked
 * student step. Each step gives ExportLinkedStudentTable a column builder that receives the link
 * it found, so the student reference reads SN or PID. The coded types are described through the
 * engine's code lists. The hidden STU LD column gives the step the field that its leave-date
 * window reads.
 */
#include "engine/exp_engine.h"

// The students' medical events (MED) and standing medical conditions (MHS). Each row
// names its student by key or by permanent number (see linked_student_tables.cpp).

void ExpEngine::ExportMedicalEvents() {
  // The final false keeps the school condition on MED itself rather than on STU, and leaves
  // deleted STU rows unfiltered.
  static const LinkedStudentStep step{"Student Medical Event",
                                      "StudentMedHist.pef",
                                      "MED",
                                      "Missing MED table, so skipping Medical Event export.",
                                      "Missing SN/PID Field in MED table, so skipping Medical Event export.",
                                      false};
  // Called only once MED and its SN or PID link exist. With a PID link, the reference column maps
  // the number to the student's key.
  ExportLinkedStudentTable(step, [](const StudentLink& link) {
    return std::vector<ExportColumn>{
        StudentReference("MedHistStdRef", link),
        Column("MedHistKey", "SQ", &ExpEngine::RuleText).Required(),
        Column("MedHistTypeRef", "CD", &ExpEngine::RuleMedicalHistory).Required(),
        Column("MedHistDateTime", "DT", &ExpEngine::RuleDateTime).Required(),
        Column("MedHistNote", "CO", &ExpEngine::RuleText).Required(),
        Hidden("LD").In("STU"),
    };
  });
}

void ExpEngine::ExportMedicalConditions() {
  static const LinkedStudentStep step{
      "Student Medical Conditions",
      "StudentMed.pef",
      "MHS",
      "Missing MHS table, so skipping Medical Conditions export.",
      "Missing SN/PID Field in MHS table, so skipping Medical Conditions export.",
      false};
  ExportLinkedStudentTable(step, [](const StudentLink& link) {
    return std::vector<ExportColumn>{
        StudentReference("MedConditStdRef", link),
        Column("MedConditKey", "SQ", &ExpEngine::RuleText).Required(),
        Column("MedConditTypeRef", "CD", &ExpEngine::RuleMedicalCondition).Required(),
        Column("MedConditNote", "CO", &ExpEngine::RuleText).Required(),
        // Every standing condition shows as an alert on the student's record.
        Column("MedConditSeverity", "CD", &ExpEngine::RuleConstant).Constant("Alert").Required(),
        Hidden("LD").In("STU"),
    };
  });
}

// The code is trimmed before lookup, so padded codes match their entries.
XString ExpEngine::RuleMedicalHistory(const BoundColumn& column) {
  return m_MedicalHistoryCodes.Describe(GetTrimmedString(column.field));
}

XString ExpEngine::RuleMedicalCondition(const BoundColumn& column) {
  return m_MedicalConditionCodes.Describe(GetTrimmedString(column.field), "Condition");
}
