#include "engine/exp_engine.h"

// "GradeComments.pef": the school's grade codes (TC 'GRD' in COD), one per field that
// uses them (marks, work habits, citizenship, comments). Their keys are remembered so
// that the grades can refer to a code instead of repeating its text.

void ExpEngine::ExportGradeComments() {
  m_GradeScoreKeys.Clear();
  BeginTable("Grade Comments", "GradeComments.pef", 0);
  ODBCTable* cod = AddTable("COD", XString(), false);
  if (cod == nullptr) {
    Log(8, "No COD table found.  Skipping Grade Comments.");
    EndTable();
    return;
  }
  AddColumns({{"COD", cod}}, {
                                 Column("GrdScoreKey", "FC", &ExpEngine::RuleScoreKey).With("CD").Required(),
                                 Column("GrdScoreCode", "CD", &ExpEngine::RuleText).Required(),
                                 Column("GrdScoreDesc", "DE", &ExpEngine::RuleText).Required(),
                             });
  AddCondition("AND", ConditionField(cod, "TC"), "=", XString("'GRD'"));
  AddNotDeletedCondition(cod);
  AddSchoolCondition(cod);
  WriteTable(RecordFilter(), XString());
  EndTable();
}

XString ExpEngine::RuleScoreKey(const BoundColumn& column) {
  const XString key = GetSingleLineString(column.field) + "." + GetSingleLineString(column.partner);
  m_GradeScoreKeys.Add(key);
  return key;
}
