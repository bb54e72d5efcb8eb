/*
 * Writes two district staff tables from STF, the demographics and the emergency contacts. Both go
 * through BeginStaffTable, which starts the output table, attaches STF and checks for its ID
 * field. Each export then declares its columns, adds its record conditions, writes the rows and
 * ends the table, in that order. Both tables build staff references with RuleStaffKey, so a
 * contact's staff reference has the same form as the StaffKey column of "Staff.pef".
 */
#include "engine/exp_engine.h"

// "Staff.pef" and "StaffCon.pef": every staff member of the district (STF) with the
// emergency contact, written when the run exports staff. Staff keys carry "STF_" unless
// staff are kept apart from teachers, so they never collide with teacher numbers.

ODBCTable* ExpEngine::BeginStaffTable(const char* title, const char* file, const char* noId) {
  // Without a staff table there is nothing to write; the step leaves before it starts.
  if (!DoTableExists("STF")) return nullptr;
  // The output table is begun before STF is attached. Every failure after this point must
  // therefore end the table here, before returning.
  BeginTable(title, file, 0);
  ODBCTable* stf = AddTable("STF", XString(), true);
  // A missing ID field logs the given message at level 7 and ends the table. The caller gets
  // nullptr and must not call EndTable a second time.
  if (HasField("STF", "ID")) return stf;
  Log(7, noId);
  EndTable();
  return nullptr;
}

void ExpEngine::ExportStaff() {
  ODBCTable* stf = BeginStaffTable("Staff Demographics", "Staff.pef",
                                   "ID Field does not exist in STF Table, Skipping Staff.");
  // A null result means the table was either never begun or already ended, so the step returns
  // without calling EndTable.
  if (stf == nullptr) return;
  // The zip column names ZX through With, and ZX itself is declared as Hidden. Every
  // zip-plus-extension pair in these exports is declared this way.
  AddColumns({{"STF", stf}}, {
                                 Column("StaffKey", "ID", &ExpEngine::RuleStaffKey).Required(),
                                 Column("StaffPermID", "ID", &ExpEngine::RuleText)
                                     .Custom("PermID", "Perm ID", "#customschoolfield", "noformat"),
                                 Column("StaffLastName", "LN", &ExpEngine::RuleText),
                                 Column("StaffFirstName", "FN", &ExpEngine::RuleText),
                                 Column("StaffMiddleName", "MN", &ExpEngine::RuleText),
                                 Column("StaffSex", "SX", &ExpEngine::RuleText),
                                 Column("StaffAddress1", "AD", &ExpEngine::RuleText),
                                 Column("StaffCity", "CY", &ExpEngine::RuleText),
                                 Column("StaffState", "ST", &ExpEngine::RuleText),
                                 Column("StaffZip", "ZC", &ExpEngine::RuleZipWithExtension).With("ZX"),
                                 Hidden("ZX"),
                                 Column("StaffHomePhone", "TL", &ExpEngine::RuleText)
                                     .Custom("HomePhone", "Home Phone", "#customcomfield", "phone"),
                                 Column("StaffEnterDate", "HD", &ExpEngine::RuleDate),
                                 Column("StaffLeaveDate", "LD", &ExpEngine::RuleDate),
                                 Column("StaffPosition", "JC", &ExpEngine::RulePosition),
                                 Column("StaffActive", "TG", &ExpEngine::RuleActiveFlag),
                             });
  // Staff of the whole district: no school condition.
  AddNonZeroCondition(stf, "ID");
  // Rows marked deleted are dropped here. Together with the non-zero ID condition, this leaves
  // only numbered, live staff rows.
  AddNotDeletedCondition(stf);
  // The leave-date window is applied to STF's own LD field, which is also written out as
  // StaffLeaveDate.
  AddLeaveDateWindow(StepField("STF", "LD"));
  WriteTable(RecordFilter(), XString());
  EndTable();
}

void ExpEngine::ExportStaffContacts() {
  ODBCTable* stf = BeginStaffTable("Staff Contacts", "StaffCon.pef",
                                   "ID Field does not exist in STF Table, Skipping Staff Contacts.");
  if (stf == nullptr) return;
  // ConStaffRef uses the same key rule as StaffKey, so a contact row points at the staff line it
  // belongs to.
  AddColumns({{"STF", stf}}, {
                                 Column("ConStaffRef", "ID", &ExpEngine::RuleStaffKey),
                                 Literal("ConKey", "EMG"),
                                 Literal("ConRelationship", "Emergency"),
                                 Column("ConFullName", "ECN", &ExpEngine::RuleText),
                                 Column("ConPhone", "ETL", &ExpEngine::RuleText)
                                     .Custom("Phone", "Phone", "#customcomfield", "phone"),
                                 Hidden("LD"),
                             });
  // This adds the non-empty ECN condition only when STF has that field. Without ECN, every staff
  // row becomes a contact line.
  AddNamedContactCondition(stf);
  AddNotDeletedCondition(stf);
  // Unlike "Staff.pef", the contact table is limited by the school condition.
  AddSchoolCondition(stf);
  AddLeaveDateWindow(StepField("STF", "LD"));
  WriteTable(RecordFilter(), XString());
  EndTable();
}

XString ExpEngine::RuleStaffKey(const BoundColumn& column) {
  const XString key = GetSingleLineString(column.field);
  // The ID is read as a single-line string. For example, ID "123" gives "STF_123", or "123" when
  // m_StaffNotLinked is set.
  return m_StaffNotLinked ? key : "STF_" + key;
}

XString ExpEngine::RulePosition(const BoundColumn& column) {
  // The trimmed JC code is looked up in m_StaffPositionCodes, with no default argument, unlike
  // RuleTeacherPosition.
  return m_StaffPositionCodes.Describe(GetTrimmedString(column.field));
}
