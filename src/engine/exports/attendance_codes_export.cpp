#include "engine/exp_engine.h"

// "AttCodes.pef": the school's attendance codes (ABS) with what each code counts as,
// derived from its type number TY.

namespace {
// TY -> AttCodeTardy, AttCodeAbs, AttCodeExcused.
struct AttendanceType {
  const char* type;
  const char* values[3];
};
constexpr AttendanceType kTypes[] = {
    {"1", {"0", "1", "N"}}, {"2", {"0", "1", "Y"}}, {"3", {"0", "1", "N"}}, {"4", {"0", "0", "Y"}},
    {"5", {"1", "0", "N"}}, {"6", {"0", "0", "N"}}, {"8", {"1", "0", "Y"}}, {"9", {"1", "0", "N"}},
};
}  // namespace

void ExpEngine::ExportAttendanceCodes() {
  BeginTable("Attendance Codes", "AttCodes.pef", 0);
  ODBCTable* abs = AddTable("ABS", XString(), true);
  AddColumns({{"ABS", abs}},
             {
                 Column("AttCodeKey", "CD", &ExpEngine::RuleText).Required(),
                 Column("AttCodeCode", "AB", &ExpEngine::RuleText).Required(),
                 Column("AttCodeDesc", "TI", &ExpEngine::RuleText).Required(),
                 Column("AttCodeTardy", "TY", &ExpEngine::RuleAttendanceType).Constant("0").Required(),
                 Column("AttCodeAbs", "TY", &ExpEngine::RuleAttendanceType).Constant("1").Required(),
                 Column("AttCodeExcused", "TY", &ExpEngine::RuleAttendanceType).Constant("2").Required(),
             });
  AddNotDeletedCondition(abs);
  AddSchoolCondition(abs);
  WriteTable(RecordFilter(), XString());
  EndTable();
}

XString ExpEngine::RuleAttendanceType(const BoundColumn& column) {
  const XString type = GetTrimmedString(column.field);
  const int which = column.constant.ToInt();
  for (const AttendanceType& known : kTypes) {
    if (type == known.type) return XString(known.values[which]);
  }
  // Each of the three columns says so: a new type shows three times in the log.
  Log(7, "A new Attendance Code has been found. Type = " + type);
  return XString();
}
