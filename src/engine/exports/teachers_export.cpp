/*
 * Writes teachers from TCH, keyed by TN, with the live, school and non-zero TN conditions applied
 * before writing.
 */
#include "engine/exp_engine.h"

// "Teachers.pef": the school's teachers (TCH), one line each.

void ExpEngine::ExportTeachers() {
  BeginTable("Teacher Demographics", "Teachers.pef", 0);
  ODBCTable* tch = AddTable("TCH", XString(), true);
  AddColumns({{"TCH", tch}}, {
                                 Column("StaffKey", "TN", &ExpEngine::RuleText).Required(),
                                 Column("StaffPermID", "ID", &ExpEngine::RuleZeroBlank)
                                     .Custom("PermID", "Perm ID", "#customschoolfield", "noformat"),
                                 Column("StaffStateID", "CID", &ExpEngine::RuleText),
                                 Column("StaffPhotoID", "BM", &ExpEngine::RuleText),
                                 Column("StaffLastName", "TE", &ExpEngine::RuleText),
                                 Column("StaffFirstName", "TF", &ExpEngine::RuleText),
                                 Column("StaffSalutation", "TT", &ExpEngine::RuleText),
                                 Column("StaffTrack", "TR", &ExpEngine::RuleText),
                                 Column("StaffHRRoomNum", "RM", &ExpEngine::RuleText),
                                 Column("StaffEmail", "EM", &ExpEngine::RuleText)
                                     .Custom("Email", "Email", "#customcomfield", "email"),
                                 Column("StaffActive", "TG", &ExpEngine::RuleActiveFlag),
                             });
  AddNotDeletedCondition(tch);
  AddSchoolCondition(tch);
  // Teachers with a TN of zero are excluded, so every line has a non-zero StaffKey.
  AddNonZeroCondition(tch, "TN");
  WriteTable(RecordFilter(), XString());
  EndTable();
}

XString ExpEngine::RuleActiveFlag(const BoundColumn& column) {
  // For example, a TG of "I" or "i" gives "N", and any other value, including empty, gives "Y".
  return GetSingleLineString(column.field).CompareNoCase("i") == 0 ? XString("N") : XString("Y");
}
