/*
 * Writes four per-student tables, each joined to STU on SN and filtered by IncludedStudentFilter
 * on the row's own SN. Lockers and parking go through ExportKeyedStudentRows, which skips the
 * table with a log message when the source table or its SN field is missing. Sports and schedule
 * attach their table as required and write directly. All four share AddStudentRowConditions, and
 * the only difference is whether rows with a zero SN are excluded.
 */
#include "engine/exp_engine.h"

// The student tables kept beside the student record: lockers (LKR), parking permits and
// activity sign-ups (SUP) and the class schedule (SEC). Each line belongs to one student
// of the run, found through the row's SN.

namespace {
// These messages are logged at level 7 when the optional source table or its SN key is missing.
const char* const kNoLockerTable = "Missing LKR table, so skipping Locker export.";
const char* const kNoLockerKey = "Missing SN Field in LKR table, so skipping Locker export.";
const char* const kNoParkingTable = "Missing SUP table, so skipping Parking export.";
const char* const kNoParkingKey = "Missing SN Field in SUP table, so skipping Parking export.";
}  // namespace

// Every row must be live, belong to the school, match a student by SN and fall inside the
// student's leave-date window. When nonZeroKey is set, a zero SN is also excluded.
void ExpEngine::AddStudentRowConditions(ODBCTable* table, ODBCTable* stu, bool nonZeroKey) {
  AddNotDeletedCondition(table);
  AddSchoolCondition(table);
  if (nonZeroKey) AddNonZeroCondition(table, "SN");
  AddJoinCondition(table, "SN", stu, "SN");
  AddLeaveDateWindow(StepField("STU", "LD"));
}

void ExpEngine::ExportKeyedStudentRows(const char* title, const char* file, const char* tableName,
                                       const char* noTable, const char* noKey,
                                       const std::vector<ExportColumn>& columns) {
  // The table is begun before the source table is checked, so each early return must call
  // EndTable.
  BeginTable(title, file, 0);
  // The source table is attached as optional, so a missing table gives nullptr instead of stopping
  // the run.
  ODBCTable* table = AddTable(tableName, XString(), false);
  if (table == nullptr) {
    Log(7, noTable);
    EndTable();
    return;
  }
  ODBCTable* stu = AddTable("STU", XString(), true);
  // The key column comes first: without it the step ends before any other column is added.
  AddColumns({{tableName, table}, {"STU", stu}}, {Column("StdKey", "SN", &ExpEngine::RuleText)});
  // A null field here means the source table has no SN. The step then logs noKey and ends the
  // table.
  ODBCField* key = StepField(tableName, "SN");
  if (key == nullptr) {
    Log(7, noKey);
    EndTable();
    return;
  }
  // The caller's columns follow the key. Unlike sports and schedule, the StdKey column here is not
  // marked Required.
  AddColumns({{tableName, table}, {"STU", stu}}, columns);
  AddStudentRowConditions(table, stu, true);
  WriteTable(IncludedStudentFilter(key), XString());
  EndTable();
}

void ExpEngine::ExportStudentLockers() {
  ExportKeyedStudentRows("Student Locker", "StudentLockers.pef", "LKR", kNoLockerTable, kNoLockerKey,
                         {
                             Column("StdLocker", "LK", &ExpEngine::RuleText),
                             Column("StdCombo", "CM", &ExpEngine::RuleText),
                             Hidden("LD").In("STU"),
                         });
}

void ExpEngine::ExportStudentParking() {
  // The three plate fields are written under the same column name, StdLicPlate.
  ExportKeyedStudentRows("Student Parking", "StudentParking.pef", "SUP", kNoParkingTable, kNoParkingKey,
                         {
                             Column("StdParkPermit", "PN", &ExpEngine::RuleText),
                             Column("StdLicPlate", "LC1", &ExpEngine::RuleText),
                             Column("StdLicPlate", "LC2", &ExpEngine::RuleText),
                             Column("StdLicPlate", "LC3", &ExpEngine::RuleText),
                             Hidden("LD").In("STU"),
                         });
}

void ExpEngine::ExportStudentSports() {
  BeginTable("Student Sports", "StuSports.pef", 0);
  // Unlike parking, sports attaches SUP as required and has no missing-table or missing-key
  // message.
  ODBCTable* sup = AddTable("SUP", XString(), true);
  ODBCTable* stu = AddTable("STU", XString(), true);
  AddColumns({{"SUP", sup}, {"STU", stu}},
             {
                 Column("StdKey", "SN", &ExpEngine::RuleText).Required(),
                 Column("StdSecRef", "S1", &ExpEngine::RuleActivity).Constant("ACT-S1-"),
                 Column("StdSecRef", "S2", &ExpEngine::RuleActivity).Constant("ACT-S2-"),
                 Column("StdSecRef", "S3", &ExpEngine::RuleActivity).Constant("ACT-S3-"),
                 Hidden("LD").In("STU"),
             });
  AddStudentRowConditions(sup, stu, true);
  WriteTable(IncludedStudentFilter(StepField("SUP", "SN")), XString());
  EndTable();
}

void ExpEngine::ExportStudentSchedule() {
  BeginTable("Student Schedule", "StudentSched.pef", 0);
  ODBCTable* sec = AddTable("SEC", XString(), true);
  ODBCTable* stu = AddTable("STU", XString(), true);
  AddColumns({{"SEC", sec}, {"STU", stu}}, {
                                               Column("StdKey", "SN", &ExpEngine::RuleText).Required(),
                                               Column("StdSecRef", "SE", &ExpEngine::RuleText).Required(),
                                               Hidden("LD").In("STU"),
                                           });
  // The schedule passes false, so schedule rows are not excluded for a zero SN by this condition.
  AddStudentRowConditions(sec, stu, false);
  WriteTable(IncludedStudentFilter(StepField("SEC", "SN")), XString());
  EndTable();
}

XString ExpEngine::RuleActivity(const BoundColumn& column) {
  // The activity's key in "Sports.pef" is its field and code; no code, no activity.
  const XString code = GetSingleLineString(column.field);
  // The constant prefix names the activity field. For example, S2 "BB" becomes "ACT-S2-BB", and an
  // empty S2 becomes an empty reference.
  return code.IsEmpty() ? XString() : column.constant + code;
}
