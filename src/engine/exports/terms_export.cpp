#include "engine/exp_engine.h"

// "Terms.pef": the school's report periods, with start and end dates only when they are
// school days of the calendar just written.

namespace {
const std::vector<const char*> kDefaultTermHeader = {"RepKey", "RepName"};
const std::vector<std::vector<const char*>> kDefaultTerms = {{"F", "Fall"}, {"S", "Spring"}};
}  // namespace

void ExpEngine::ExportTerms() {
  BeginTable("Terms", "Terms.pef", 0);
  if (ODBCTable* trm = AddTable("TRM", XString(), false)) {
    AddColumns({{"TRM", trm}},
               {
                   Column("TermKey", "TM", &ExpEngine::RuleTermKey).Required(),
                   // The name has no field of its own: it is worked out from the key.
                   Computed("TermName", &ExpEngine::RuleTermName).With("TM"),
                   Column("TermStartDate", "D1", &ExpEngine::RuleTermStartDate).With("TM").Required(),
                   Column("TermEndDate", "D2", &ExpEngine::RuleTermEndDate).With("TM").Required(),
               });
    AddNotDeletedCondition(trm);
    AddSchoolCondition(trm);
    WriteTable(RecordFilter(), XString());
  } else {
    WriteFixedLines(kDefaultTermHeader, kDefaultTerms);
  }
  EndTable();
}

XString ExpEngine::RuleTermKey(const BoundColumn& column) {
  const XString key = GetSingleLineString(column.field);
  // The whole year is the importer's default term, named by no key.
  return key.CompareNoCase("Y") == 0 ? XString() : key;
}

XString ExpEngine::RuleTermName(const BoundColumn& column) {
  const XString key = GetSingleLineString(column.partner);
  if (key.CompareNoCase("Y") == 0) return XString("Year");
  if (key.CompareNoCase("F") == 0) return XString("Fall");
  if (key.CompareNoCase("S") == 0) return XString("Spring");
  return key;
}

XString ExpEngine::TermDate(const BoundColumn& column, const char* missing, const char* invalid) {
  const XDate date = GetDate(column.field);
  const XString key = RuleTermKey(BoundColumn{column.partner, nullptr, XString()});
  if (date.IsNull()) {
    Log(8, key + missing);
    return XString();
  }
  const XString text = CalendarDayList::DayText(date);
  if (m_CalendarDays.Contains(text)) return text;
  Log(8, key + invalid + date.Format("YYYY/MM/DD"));
  return XString();
}

XString ExpEngine::RuleTermStartDate(const BoundColumn& column) {
  return TermDate(column, " Report Period does not have a Start Date.",
                  " Report Period is using an invalid Start Date: ");
}

XString ExpEngine::RuleTermEndDate(const BoundColumn& column) {
  return TermDate(column, " Report Period does not have a End Date.",
                  " Report Period is using an invalid End Date: ");
}
