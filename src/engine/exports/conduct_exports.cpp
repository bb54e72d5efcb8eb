/*
 * Both exports go through ExportConductRows, which joins each ADS row to its STU row, keeps rows
 * that are not deleted and belong to this school on both tables, applies a leave-date window, and
 * writes only included students. The two callers differ only in their column lists. RulePlacement
 * reads m_ConductPlacementCodes, so LoadConductPlacementCodes must run before the outcomes export.
 */
#include "engine/exp_engine.h"

// The students' conduct records (ADS). One ADS row is at once an incident and its
// outcome; both files give it the same key, and the outcome names its incident by it.

namespace {
const char* const kNoIncidents = "Student Conduct Incidents table (ADS) does not exist, so skipping";
const char* const kNoOutcomes = "Student Conduct Outcomes table (ADS) does not exist, so skipping";
}  // namespace

void ExpEngine::ExportConductRows(const char* title, const char* file, const char* noTable,
                                  const std::vector<ExportColumn>& columns) {
  BeginTable(title, file, 0);
  ODBCTable* ads = AddTable("ADS", XString(), false);
  // Without ADS the pass logs its own message and returns, but EndTable still runs so the table
  // BeginTable opened is closed.
  if (ads == nullptr) {
    Log(7, noTable);
    EndTable();
    return;
  }
  ODBCTable* stu = AddTable("STU", XString(), true);
  AddColumns({{"ADS", ads}, {"STU", stu}}, columns);
  // The row's student is the one its permanent number names when ADS records one; the
  // written key is then the student's own key from STU.
  if (HasField("ADS", "PID")) {
    AddCondition("AND", ConditionField(stu, "ID"), "=", ConditionField(ads, "PID"));
  } else {
    AddCondition("AND", ConditionField(stu, "SN"), "=", ConditionField(ads, "SN"));
  }
  // Deletion and school conditions go on both tables, so a row is written only when both the
  // conduct row and its student pass.
  AddNotDeletedCondition(ads);
  AddSchoolCondition(ads);
  AddNotDeletedCondition(stu);
  AddSchoolCondition(stu);
  // The window reads STU.LD, which is why both column lists carry Hidden("LD").In("STU").
  AddLeaveDateWindow(StepField("STU", "LD"));
  // Students are judged by the STU student number, not the ADS one.
  WriteTable(IncludedStudentFilter(StepField("STU", "SN")), XString());
  EndTable();
}

void ExpEngine::ExportConductIncidents() {
  // CD through CD5 each give a CndInTypeRef through RuleCodeKey, so a blank code column writes an
  // empty reference rather than "Key-".
  ExportConductRows("Student Conduct Incidents", "StudentCndIncident.pef", kNoIncidents,
                    {
                        Column("CndInKey", "SQ", &ExpEngine::RuleStudentRowKey).With("SN", "STU"),
                        Column("CndInPerpStdRef", "SN", &ExpEngine::RuleText).In("STU").Required(),
                        Column("CndInDateTime", "DT", &ExpEngine::RuleDateTime),
                        Column("CndInTypeRef", "CD", &ExpEngine::RuleCodeKey),
                        Column("CndInTypeRef", "CD2", &ExpEngine::RuleCodeKey),
                        Column("CndInTypeRef", "CD3", &ExpEngine::RuleCodeKey),
                        Column("CndInTypeRef", "CD4", &ExpEngine::RuleCodeKey),
                        Column("CndInTypeRef", "CD5", &ExpEngine::RuleCodeKey),
                        Column("CndInNote", "CO", &ExpEngine::RuleText),
                        Column("CndInRefererStaffName", "RF", &ExpEngine::RuleText)
                            .Custom("RefererStaffName", "Referrer", "#customcndinfield", "noformat"),
                        Hidden("LD").In("STU"),
                    });
}

void ExpEngine::ExportConductOutcomes() {
  // CndOutKey and CndOutInRef use the same rule on the same fields (SQ with STU.SN), so each
  // outcome's reference equals its incident's key. Hidden("HR") keeps the hours field for the
  // duration's partner.
  ExportConductRows("Student Conduct Outcomes", "StudentCndOutcome.pef", kNoOutcomes,
                    {
                        Column("CndOutKey", "SQ", &ExpEngine::RuleStudentRowKey).With("SN", "STU"),
                        Column("CndOutInRef", "SQ", &ExpEngine::RuleStudentRowKey).With("SN", "STU"),
                        Column("CndOutTargetStdRef", "SN", &ExpEngine::RuleText).In("STU").Required(),
                        Column("CndOutStartDate", "DD", &ExpEngine::RuleDate),
                        Column("CndOutEndDate", "ED", &ExpEngine::RuleDate),
                        Column("CndOutDemerits", "DM", &ExpEngine::RuleText),
                        Column("CndOutTypeRef", "DS", &ExpEngine::RuleCodeKey),
                        Column("CndOutDuration", "DY", &ExpEngine::RuleConductDuration).With("HR"),
                        Hidden("HR"),
                        Column("CndOutStatusRef", "RST", &ExpEngine::RuleCodeKey),
                        Column("CndOutReturnDate", "RD", &ExpEngine::RuleDate)
                            .Custom("ReturnDate", "Return Date", "#customcndoutfield", "noformat"),
                        Column("CndOutResult", "RS", &ExpEngine::RuleText)
                            .Custom("Result", "Result", "#customcndoutfield", "noformat"),
                        Column("CndOutSuspensionTag", "ST", &ExpEngine::RuleText)
                            .Custom("SuspensionTag", "Suspension Tag", "#customcndoutfield", "noformat"),
                        Column("CndOutPlacement", "PL", &ExpEngine::RulePlacement)
                            .Custom("Placement", "Placement", "#customcndoutfield", "noformat"),
                        Hidden("LD").In("STU"),
                    });
}

// Empty and "0" parts are left out. For example, days "3" and hours "2" give "3 days 2 hrs", days
// "1" and hours "0" give "1 day ", days "0" and hours "4" give "4 hrs", and both empty give the
// empty text.
XString ExpEngine::RuleConductDuration(const BoundColumn& column) {
  const XString days = GetSingleLineString(column.field);
  const XString hours = GetSingleLineString(column.partner);
  XString duration;
  if (!days.IsEmpty() && days != "0") duration = days + (days == "1" ? " day " : " days ");
  if (!hours.IsEmpty() && hours != "0") duration += hours + " hrs";
  return duration;
}

// The trimmed code is looked up among the COD codes with TC 'ADS' and FC 'PL'.
XString ExpEngine::RulePlacement(const BoundColumn& column) {
  return m_ConductPlacementCodes.Describe(GetTrimmedString(column.field));
}
