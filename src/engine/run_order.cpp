/*
 * Holds four step tables, each a function-local static vector built on its first call and returned
 * by reference, so every call and every run sees the same rows. A row holds the step's display
 * name, a pointer to the ExpEngine member function that runs it, and a pointer to an ExpEngine
 * data member or nullptr. Only the two photo rows and the two staff rows carry such a member.
 */
#include "engine/exp_engine.h"

// The fixed order of an extraction, phase by phase. Each row names a step, the operation
// that runs it and, for a step the run's options can leave out (photos, staff), the
// engine flag it needs. Later steps read what earlier ones leave behind (the code lists,
// the calendar day list, the student number map), so the order is part of the rules.

const std::vector<ExpEngine::Step>& ExpEngine::SetupSteps() {
  // A function-local static is initialised once, and C++11 makes that initialisation thread-safe,
  // so concurrent first calls share one vector.
  static const std::vector<Step> steps = {
      {"School Dates", &ExpEngine::CalculateSchoolDates, nullptr},
      {"A/B Day Check", &ExpEngine::CheckABDaysStep, nullptr},
  };
  return steps;
}

const std::vector<ExpEngine::Step>& ExpEngine::LookupSteps() {
  // Included Student List heads the lookup phase. It fills the run's student list
  // (IncludedStudents), through which the student record filters of later steps decide.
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
  // Start Import and Finish Import bracket the export steps. Both photo rows point at
  // m_ExportPhotos and both staff rows at m_ExportStaff, so one option governs each pair together.
  // The three conduct code exports come before the student conduct incident and outcome rows.
  static const std::vector<Step> steps = {
      {"Start Import", &ExpEngine::StartImportStep, nullptr},
      {"Student Photos", &ExpEngine::ExportStudentPhotos, &ExpEngine::m_ExportPhotos},
      {"Staff Photos", &ExpEngine::ExportStaffPhotos, &ExpEngine::m_ExportPhotos},
      {"Calendar", &ExpEngine::ExportCalendar, nullptr},
      {"Terms", &ExpEngine::ExportTerms, nullptr},
      {"Days", &ExpEngine::ExportDays, nullptr},
      {"Courses", &ExpEngine::ExportCourses, nullptr},
      {"Sections", &ExpEngine::ExportSections, nullptr},
      {"Sports", &ExpEngine::ExportSports, nullptr},
      {"Student Parking", &ExpEngine::ExportStudentParking, nullptr},
      {"Attendance Codes", &ExpEngine::ExportAttendanceCodes, nullptr},
      {"Grade Comments", &ExpEngine::ExportGradeComments, nullptr},
      {"Student Demographics", &ExpEngine::ExportStudentDemographics, nullptr},
      {"Student Locker", &ExpEngine::ExportStudentLockers, nullptr},
      {"Student Custom Fields", &ExpEngine::ExportStudentCustomFields, nullptr},
      {"Student Sports", &ExpEngine::ExportStudentSports, nullptr},
      {"Student Contacts", &ExpEngine::ExportStudentContacts, nullptr},
      {"Student Schedule", &ExpEngine::ExportStudentSchedule, nullptr},
      {"Student Grades", &ExpEngine::ExportStudentGrades, nullptr},
      {"Student Medical Event", &ExpEngine::ExportMedicalEvents, nullptr},
      {"Student Medical Conditions", &ExpEngine::ExportMedicalConditions, nullptr},
      {"Student Medical Immunizations", &ExpEngine::ExportImmunizations, nullptr},
      {"Fee Accounts", &ExpEngine::ExportFeeAccounts, nullptr},
      {"Student School Fees", &ExpEngine::ExportStudentFees, nullptr},
      {"Student School Payments", &ExpEngine::ExportStudentPayments, nullptr},
      {"Conduct Incident Codes", &ExpEngine::ExportConductIncidentCodes, nullptr},
      {"Conduct Outcome Codes", &ExpEngine::ExportConductOutcomeCodes, nullptr},
      {"Conduct Return Status Codes", &ExpEngine::ExportConductReturnStatusCodes, nullptr},
      {"Student Conduct Incidents", &ExpEngine::ExportConductIncidents, nullptr},
      {"Student Conduct Outcomes", &ExpEngine::ExportConductOutcomes, nullptr},
      {"Teacher Demographics", &ExpEngine::ExportTeachers, nullptr},
      {"Teacher Extended", &ExpEngine::ExportTeacherExtended, nullptr},
      {"Teacher Contacts", &ExpEngine::ExportTeacherContacts, nullptr},
      {"Staff Demographics", &ExpEngine::ExportStaff, &ExpEngine::m_ExportStaff},
      {"Staff Contacts", &ExpEngine::ExportStaffContacts, &ExpEngine::m_ExportStaff},
      {"Finish Import", &ExpEngine::FinishImportStep, nullptr},
  };
  return steps;
}

const std::vector<ExpEngine::Step>& ExpEngine::AttendanceSteps() {
  // Open Update File and Close Update File bracket this phase. School Dates appears here again,
  // ahead of Included Calendar List, which fills the school's working days (CalendarDays). The two
  // attendance steps come only after both.
  static const std::vector<Step> steps = {
      {"Open Update File", &ExpEngine::StartUpdateStep, nullptr},
      {"School Dates", &ExpEngine::CalculateSchoolDates, nullptr},
      {"Included Calendar List", &ExpEngine::LoadIncludedCalendarList, nullptr},
      {"Attendance By Time Stamp", &ExpEngine::StartAttendanceExtracts, nullptr},
      {"Attendance Through Cache", &ExpEngine::ExportCachedAttendance, nullptr},
      {"Close Update File", &ExpEngine::EndUpdateStep, nullptr},
  };
  return steps;
}
