#include "engine/exp_engine.h"

// "Sports.pef": the activities students sign up for (the S1 to S3 codes of SUP),
// written as sections that run over the whole school year. Their keys are the activity
// references of "StuSports.pef".

void ExpEngine::ExportSports() {
  BeginTable("Sports", "Sports.pef", 0);
  ODBCTable* cod = AddTable("COD", XString(), true);
  AddColumns({{"COD", cod}}, {
                                 Column("SecKey", "CD", &ExpEngine::RuleSportKey).With("FC").Required(),
                                 Hidden("FC").Required(),
                                 Column("SecName", "DE", &ExpEngine::RuleText),
                                 Column("SecStartDate", "DE", &ExpEngine::RuleSchoolStart),
                                 Column("SecEndDate", "DE", &ExpEngine::RuleSchoolEnd),
                                 Column("SecType", "DE", &ExpEngine::RuleConstant).Constant("SPORT"),
                                 Column("SecCalRef", "DE", &ExpEngine::RuleConstant),
                             });
  AddCondition("AND", ConditionField(cod, "TC"), "=", XString("'SUP'"));
  AddCondition("AND (", ConditionField(cod, "FC"), "=", XString("'S1'"));
  AddCondition("OR", ConditionField(cod, "FC"), "=", XString("'S2'"));
  AddCondition("OR", ConditionField(cod, "FC"), "=", XString("'S3')"));
  AddNotDeletedCondition(cod);
  AddSchoolCondition(cod);
  WriteTable(RecordFilter(), XString());
  EndTable();
}

XString ExpEngine::RuleSportKey(const BoundColumn& column) {
  return "ACT-" + GetSingleLineString(column.partner) + "-" + GetSingleLineString(column.field);
}

XString ExpEngine::RuleSchoolStart(const BoundColumn&) {
  return m_SchoolStartDate.Format(kDateFormat);
}

XString ExpEngine::RuleSchoolEnd(const BoundColumn&) {
  return m_SchoolEndDate.Format(kDateFormat);
}
