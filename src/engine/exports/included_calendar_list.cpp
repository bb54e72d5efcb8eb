#include "engine/exp_engine.h"

// The school's working days, for the calendar and term checks of the attendance steps.

void ExpEngine::LoadIncludedCalendarList() {
  m_CalendarDays.Clear();
  BeginTable("Included Calendar List", XString(), 0);
  BeginTable("Calendar", "Calendar.pef", 0);
  if (ODBCTable* day = AddTable("DAY", XString(), false)) {
    ODBCField* date = AddField(day, "DT", true);
    AddNotDeletedCondition(day, "DAY");
    if (HasField("DAY", "SC")) AddCondition("AND", ConditionField(day, "SC"), "=", m_SchoolId);
    if (OpenTable(true)) {
      for (bool more = GetFirstRecord(); more; more = GetNextRecord()) m_CalendarDays.AddSchoolDay(GetDate(date));
    }
  }
  EndTable();
}
