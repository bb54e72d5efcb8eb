#include "engine/exp_engine.h"

namespace {
// LOC.SC holds the school as a number, and every query compares it with the school id as
// a number (SC = 002 finds school 2). The rows read here must be matched the same way, or
// "--school=002" would export the school's students without its A/B days. A field that
// is empty or not a number matches no school, as NULL or text matches none in SQL.
bool SameSchoolNumber(XString field, const XString& school) {
  field.Trim();
  if (field.IsEmpty() || !field.IsDecimalNumber() || school.IsEmpty()) return false;
  return field.ToDouble() == school.ToDouble();
}
}  // namespace

// Set-up steps that compute run values from the school's calendar and location: the
// first and last school day, and whether the school runs on A/B days.

void ExpEngine::CalculateSchoolDates() {
  BeginTable("Calculate School Start/End Dates", XString(), 0);
  // Without a calendar the dates keep what they were (null for a new run).
  if (ODBCTable* day = AddTable("DAY", XString(), false)) {
    ODBCField* date = AddField(day, "DT", true);
    AddNotDeletedCondition(day);
    AddSchoolCondition(day);
    // Start past any real date and end before any, so the first row sets both; a school
    // without days keeps them crossed, which gives attendance an empty window.
    XDate start;
    start.ParseIso("3000-12-31");
    XDate end(1);
    if (OpenTable(true)) {
      for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
        const XDate value = GetDate(date);
        // A day row without a date says nothing about the school year; taken as the
        // earliest date it would start attendance in 1600.
        if (value.IsNull()) continue;
        if (value < start) start = value;
        if (value > end) end = value;
      }
    }
    m_SchoolStartDate = start;
    m_SchoolEndDate = end;
  }
  EndTable();
}

bool ExpEngine::CheckABDays() {
  BeginTable("Check if using A/B Days", XString(), 0);
  BeginTable("AB Days", XString(), 0);
  bool abDays = false;
  if (ODBCTable* loc = AddTable("LOC", XString(), false)) {
    ODBCField* flag = AddField(loc, "AB", true);
    ODBCField* school = AddField(loc, "SC", true);
    AddNotDeletedCondition(loc);
    if (OpenTable(true)) {
      for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
        // Other schools' rows say nothing about this one.
        if (!SameSchoolNumber(FieldText(school), m_SchoolId)) continue;
        const XString text = FieldText(flag);
        if (text.CompareNoCase("Y") == 0 || text == "1") abDays = true;
      }
    }
  }
  EndTable();
  return abDays;
}

void ExpEngine::CheckABDaysStep() {
  m_ABDays = CheckABDays();
}
