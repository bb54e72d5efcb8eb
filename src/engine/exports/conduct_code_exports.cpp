#include "engine/exp_engine.h"

// The conduct code files: the incident types (ADS.CD), outcome types (ADS.DS) and return
// statuses (ADS.RST) the district and the school define in COD. Their keys carry the
// "Key-" form that the type references of the incident and outcome files use.

void ExpEngine::ExportConductCodes(const char* title, const char* file, const char* fc, const char* key,
                                   const char* code, const char* name) {
  BeginTable(title, file, 0);
  ODBCTable* cod = AddTable("COD", XString(), true);
  AddColumns({{"COD", cod}}, {
                                 Column(key, "CD", &ExpEngine::RuleCodeKey).Required(),
                                 Column(code, "CD", &ExpEngine::RuleText).Required(),
                                 Column(name, "DE", &ExpEngine::RuleText).Required(),
                             });
  AddCodeConditions(cod, "'ADS'", fc);
  WriteTable(RecordFilter(), XString());
  EndTable();
}

void ExpEngine::ExportConductIncidentCodes() {
  ExportConductCodes("Conduct Incident Codes", "ConductInType.pef", "'CD'", "CndInTypeKey", "CndInTypeCode",
                     "CndInTypeName");
}

void ExpEngine::ExportConductOutcomeCodes() {
  ExportConductCodes("Conduct Outcome Codes", "ConductOutType.pef", "'DS'", "CndOutTypeKey", "CndOutTypeCode",
                     "CndOutTypeName");
}

void ExpEngine::ExportConductReturnStatusCodes() {
  ExportConductCodes("Conduct Return Status Codes", "ConductOutStatus.pef", "'RST'", "CndOutStatusKey",
                     "CndOutStatusCode", "CndOutStatusName");
}

XString ExpEngine::RuleCodeKey(const BoundColumn& column) {
  // A blank code refers to nothing, not to a code named "Key-".
  if (GetTrimmedString(column.field).IsEmpty()) return XString();
  return "Key-" + GetSingleLineString(column.field);
}
