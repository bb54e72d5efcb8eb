#include "engine/exp_engine.h"

// "Sections.pef": the school's class sections with their term, meeting days, period,
// room and up to three teachers.

void ExpEngine::ExportSections() {
  BeginTable("Sections", "Sections.pef", 0);
  ODBCTable* mst = AddTable("MST", XString(), true);
  AddColumns({{"MST", mst}}, {
                                 Column("SecKey", "SE", &ExpEngine::RuleText).Required(),
                                 Column("SecCrsRef", "CN", &ExpEngine::RuleText).Required(),
                                 Column("SecTermRef", "SM", &ExpEngine::RuleTermKey),
                                 Column("SecDayGroup", "DY", &ExpEngine::RuleDayGroup),
                                 Column("SecPerRef", "PD", &ExpEngine::RuleText),
                                 Column("SecRoomNum", "RM", &ExpEngine::RuleText),
                                 Column("SecStaffRef", "TN", &ExpEngine::RuleZeroBlank),
                                 Column("SecStaffRef", "TN2", &ExpEngine::RuleZeroBlank),
                                 Column("SecStaffRef", "TN3", &ExpEngine::RuleZeroBlank),
                                 Column("SecCredits", "CR", &ExpEngine::RuleText),
                             });
  AddNotDeletedCondition(mst);
  AddSchoolCondition(mst);
  WriteTable(RecordFilter(), XString());
  EndTable();
}

XString ExpEngine::RuleDayGroup(const BoundColumn& column) {
  return DayGroup(GetSingleLineString(column.field), m_ABDays);
}

XString ExpEngine::DayGroup(const XString& text, bool abDays) {
  if (abDays) {
    // On A/B days a section meets on day A or day B; other texts are kept as they are.
    if (text.CompareNoCase("A-DAYS") == 0) return XString("A");
    if (text.CompareNoCase("B-DAYS") == 0) return XString("B");
    return text;
  }
  // The SIS's names for common meeting patterns, as weekday letters.
  static const char* const kPatterns[][2] = {{"DAILY", "MTWRF"},  {"FIRST", "M-W-F"},  {"SECOND", "-T-R-"},
                                             {"A-DAYS", "M-W-F"}, {"B-DAYS", "-T-R-"}, {"XXXXXX", "MTWRF"}};
  XString group = text;
  for (const auto& pattern : kPatterns) {
    if (group.CompareNoCase(pattern[0]) == 0) group = pattern[1];
  }
  // Thursday's letter is "R"; a pattern typed as MTWTF has it as a second "T".
  if (group.Length() >= 4 && (group[3] == 'T' || group[3] == 't')) {
    group = group.Left(3) + "R" + group.From(4);
  }
  return group;
}
