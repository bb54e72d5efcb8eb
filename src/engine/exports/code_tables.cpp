#include "engine/exp_engine.h"

// The code tables: the descriptions of the SIS codes, read from COD before the
// exports so that their value rules can write a description instead of a code.

namespace {
// TC is the table and FC the field that use the code; both are written as quoted SQL texts.
const ExpEngine::CodeTable kHomeLanguages{"Student Home Language Codes", "'STU'", "'HL'"};
const ExpEngine::CodeTable kRelationships{"Relationship Codes", "'CON'", "'RL'"};
const ExpEngine::CodeTable kStaffPositions{"Staff Positions", "'STF'", "'JC'"};
const ExpEngine::CodeTable kCommunicationKinds{"Communication Kind Codes", "'CON'", "'CT1'"};
const ExpEngine::CodeTable kMedicalConditions{"Medical Condition Codes", "'MHS'", "'CD'"};
const ExpEngine::CodeTable kConductPlacements{"Conduct Placement Codes", "'ADS'", "'PL'"};
const ExpEngine::CodeTable kMedicalHistory{"Medical History Codes", "'MED'", "'CD'"};
const ExpEngine::CodeTable kFees{"Fee Codes", "'FEE'", "'CD'"};
}  // namespace

void ExpEngine::AddCodeConditions(ODBCTable* cod, const char* tc, const char* fc) {
  AddCondition("AND", ConditionField(cod, "TC"), "=", XString(tc));
  AddCondition("AND", ConditionField(cod, "FC"), "=", XString(fc));
  AddNotDeletedCondition(cod, "COD");
  if (HasField("COD", "SC")) {
    // The school's own codes and the district's (school 0).
    AddCondition("AND (", ConditionField(cod, "SC"), "=", m_SchoolId);
    AddCondition("OR", ConditionField(cod, "SC"), "=", XString("0)"));
  }
}

void ExpEngine::LoadCodeTable(const CodeTable& table, CodeList& list) {
  BeginTable(table.title, XString(), 0);
  ODBCTable* cod = AddTable("COD", XString(), true);
  ODBCField* code = AddField(cod, "CD", true);
  ODBCField* description = AddField(cod, "DE", true);
  AddCodeConditions(cod, table.tc, table.fc);
  const bool open = OpenTable(true);
  list.Clear();
  if (open) {
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      list.Insert(FieldText(code), FieldText(description));
    }
  }
  EndTable();
}

void ExpEngine::LoadHomeLanguageCodes() { LoadCodeTable(kHomeLanguages, m_HomeLanguageCodes); }
void ExpEngine::LoadRelationshipCodes() { LoadCodeTable(kRelationships, m_RelationshipCodes); }
void ExpEngine::LoadStaffPositionCodes() { LoadCodeTable(kStaffPositions, m_StaffPositionCodes); }
void ExpEngine::LoadCommunicationKindCodes() { LoadCodeTable(kCommunicationKinds, m_CommunicationKindCodes); }
void ExpEngine::LoadMedicalConditionCodes() { LoadCodeTable(kMedicalConditions, m_MedicalConditionCodes); }
void ExpEngine::LoadConductPlacementCodes() { LoadCodeTable(kConductPlacements, m_ConductPlacementCodes); }
void ExpEngine::LoadMedicalHistoryCodes() { LoadCodeTable(kMedicalHistory, m_MedicalHistoryCodes); }
void ExpEngine::LoadFeeCodes() { LoadCodeTable(kFees, m_FeeCodes); }
