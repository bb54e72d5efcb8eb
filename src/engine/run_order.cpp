#include "engine/exp_engine.h"

// The fixed order of an extraction. Steps without an operation hold their place in
// the order; their tables are not exported by this build.

const std::vector<ExpEngine::Step>& ExpEngine::SetupSteps() {
  static const std::vector<Step> steps = {
      {"School Dates", nullptr, nullptr},
      {"A/B Day Check", nullptr, nullptr},
  };
  return steps;
}

const std::vector<ExpEngine::Step>& ExpEngine::LookupSteps() {
  static const std::vector<Step> steps = {
      {"Included Student List", &ExpEngine::LoadIncludedStudentList, nullptr},
      {"Student Home Language Codes", &ExpEngine::LoadHomeLanguageCodes, nullptr},
      {"Relationship Codes", &ExpEngine::LoadRelationshipCodes, nullptr},
      {"Staff Positions", &ExpEngine::LoadStaffPositionCodes, nullptr},
      {"Communication Kind Codes", &ExpEngine::LoadCommunicationKindCodes, nullptr},
      {"Medical Condition Codes", &ExpEngine::LoadMedicalConditionCodes, nullptr},
      {"Conduct Placement Codes", &ExpEngine::LoadConductPlacementCodes, nullptr},
      // Loaded a second time by tradition; the list ends up with the same content.
      {"Medical Condition Codes", &ExpEngine::LoadMedicalConditionCodes, nullptr},
      {"Medical History Codes", &ExpEngine::LoadMedicalHistoryCodes, nullptr},
      {"Fee Codes", &ExpEngine::LoadFeeCodes, nullptr},
  };
  return steps;
}

const std::vector<ExpEngine::Step>& ExpEngine::DemographicSteps() {
  static const std::vector<Step> steps = {
      {"Start Import", &ExpEngine::StartImportStep, nullptr},
      {"Student Photos", nullptr, &ExpEngine::m_ExportPhotos},
      {"Staff Photos", nullptr, &ExpEngine::m_ExportPhotos},
      {"Calendar", nullptr, nullptr},
      {"Terms", nullptr, nullptr},
      {"Days", nullptr, nullptr},
      {"Courses", nullptr, nullptr},
      {"Sections", nullptr, nullptr},
      {"Sports", nullptr, nullptr},
      {"Student Parking", nullptr, nullptr},
      {"Attendance Codes", nullptr, nullptr},
      {"Grade Comments", nullptr, nullptr},
      {"Student Demographics", nullptr, nullptr},
      {"Student Locker", nullptr, nullptr},
      {"Student Custom Fields", nullptr, nullptr},
      {"Student Sports", nullptr, nullptr},
      {"Student Contacts", nullptr, nullptr},
      {"Student Schedule", nullptr, nullptr},
      {"Student Grades", nullptr, nullptr},
      {"Student Medical Event", nullptr, nullptr},
      {"Student Medical Conditions", nullptr, nullptr},
      {"Student Medical Immunizations", nullptr, nullptr},
      {"Fee Accounts", nullptr, nullptr},
      {"Student School Fees", nullptr, nullptr},
      {"Student School Payments", nullptr, nullptr},
      {"Conduct Incident Codes", nullptr, nullptr},
      {"Conduct Outcome Codes", nullptr, nullptr},
      {"Conduct Return Status Codes", nullptr, nullptr},
      {"Student Conduct Incidents", nullptr, nullptr},
      {"Student Conduct Outcomes", nullptr, nullptr},
      {"Teacher Demographics", nullptr, nullptr},
      {"Teacher Extended", nullptr, nullptr},
      {"Teacher Contacts", nullptr, nullptr},
      {"Staff Demographics", nullptr, &ExpEngine::m_ExportStaff},
      {"Staff Contacts", nullptr, &ExpEngine::m_ExportStaff},
      {"Finish Import", &ExpEngine::FinishImportStep, nullptr},
  };
  return steps;
}

const std::vector<ExpEngine::Step>& ExpEngine::AttendanceSteps() {
  static const std::vector<Step> steps = {
      {"Open Update File", &ExpEngine::StartUpdateStep, nullptr},
      {"School Dates", nullptr, nullptr},
      {"Included Calendar List", &ExpEngine::LoadIncludedCalendarList, nullptr},
      {"Attendance By Time Stamp", nullptr, nullptr},
      {"Attendance Through Cache", nullptr, nullptr},
      {"Close Update File", &ExpEngine::EndUpdateStep, nullptr},
  };
  return steps;
}
