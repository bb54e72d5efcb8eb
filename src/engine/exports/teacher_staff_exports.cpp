/*
 * Writes teacher details and teacher emergency contacts from STF joined to TCH on ID. Each export
 * first checks that STF exists, then begins its table. Linked then verifies the ID field on both
 * sides, and on failure the table is ended right away. Staff references come from TCH.TN, so they
 * match the StaffKey written for "Teachers.pef".
 */
#include "engine/exp_engine.h"

// The teachers' entries in the district's staff table STF: their extended details and
// their emergency contacts. A teacher is found in STF through the shared ID.

namespace {
// Answers false after the skip message when TCH or STF lacks the ID that links them.
bool Linked(ExpEngine& engine, bool stfHasId, bool tchHasId, const char* what) {
  // STF is checked before TCH, so at most one skip message is logged, even when both tables lack
  // ID.
  if (!stfHasId) {
    engine.Log(7, XString("ID Field does not exist in STF Table, Skipping ") + what);
    return false;
  }
  if (!tchHasId) {
    engine.Log(7, XString("ID Field does not exist in TCH Table, Skipping ") + what);
    return false;
  }
  return true;
}
}  // namespace

void ExpEngine::ExportTeacherExtended() {
  // Without a staff table there is nothing to extend; the step leaves before it starts.
  if (!DoTableExists("STF")) return;
  // The table is begun only after STF is known to exist. Every return from here on must call
  // EndTable.
  BeginTable("Teacher Extended", "Teachers2.pef", 0);
  ODBCTable* tch = AddTable("TCH", XString(), true);
  // STF is attached as optional, even though its existence was checked just before.
  ODBCTable* stf = AddTable("STF", XString(), false);
  if (!Linked(*this, HasField("STF", "ID"), HasField("TCH", "ID"), "Extended Teacher Info.")) {
    // The table begun above is ended before returning when the ID link is missing.
    EndTable();
    return;
  }
  AddColumns({{"STF", stf}, {"TCH", tch}},
             {
                 Column("StaffKey", "TN", &ExpEngine::RuleText).In("TCH"),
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
                 Column("StaffPosition", "JC", &ExpEngine::RuleTeacherPosition),
             });
  // Both tables must be live and in the school. Unlike the contacts export, this step applies no
  // leave-date window.
  AddJoinCondition(stf, "ID", tch, "ID");
  AddNotDeletedCondition(stf);
  AddSchoolCondition(stf);
  AddNotDeletedCondition(tch);
  AddSchoolCondition(tch);
  WriteTable(RecordFilter(), XString());
  EndTable();
}

void ExpEngine::ExportTeacherContacts() {
  if (!DoTableExists("STF")) return;
  BeginTable("Teacher Contacts", "TchContacts.pef", 0);
  ODBCTable* stf = AddTable("STF", XString(), true);
  ODBCTable* tch = AddTable("TCH", XString(), false);
  if (!Linked(*this, HasField("STF", "ID"), tch != nullptr && HasField("TCH", "ID"), "Teacher Contacts.")) {
    EndTable();
    return;
  }
  AddColumns({{"STF", stf}, {"TCH", tch}}, {
                                               Column("ConStaffRef", "TN", &ExpEngine::RuleText).In("TCH"),
                                               Literal("ConKey", "EMG"),
                                               Literal("ConRelationship", "Emergency"),
                                               Column("ConFullName", "ECN", &ExpEngine::RuleText),
                                               Column("ConPhone", "ETL", &ExpEngine::RuleText)
                                                   .Custom("Phone", "Phone", "#customcomfield", "phone"),
                                               Hidden("LD"),
                                           });
  AddNotDeletedCondition(stf);
  AddSchoolCondition(stf);
  AddNotDeletedCondition(tch);
  AddSchoolCondition(tch);
  // The join runs from TCH to STF on the shared ID, so only staff rows with a matching teacher are
  // written.
  AddJoinCondition(tch, "ID", stf, "ID");
  AddNamedContactCondition(stf);
  // The window is applied to the staff member's LD, which is brought in as a hidden STF column.
  AddLeaveDateWindow(StepField("STF", "LD"));
  WriteTable(RecordFilter(), XString());
  EndTable();
}

// The condition keeps rows whose ECN is not the empty SQL string ''. When STF has no ECN field, no
// condition is added.
void ExpEngine::AddNamedContactCondition(ODBCTable* stf) {
  // A staff member without an emergency contact name has no contact to write.
  if (HasField("STF", "ECN")) AddCondition("AND", ConditionField(stf, "ECN"), "<>", XString("''"));
}

XString ExpEngine::RuleTeacherPosition(const BoundColumn& column) {
  // This differs from RulePosition only by the extra "Teacher" argument given to Describe.
  return m_StaffPositionCodes.Describe(GetTrimmedString(column.field), "Teacher");
}
