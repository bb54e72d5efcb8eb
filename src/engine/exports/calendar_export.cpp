#include "engine/exp_engine.h"

// "Calendar.pef": the school's days, weekends left out. The days written are also the
// school days against which term dates are checked.

void ExpEngine::ExportCalendar() {
  m_CalendarDays.Clear();
  BeginTable("Calendar", "Calendar.pef", 0);
  if (ODBCTable* day = AddTable("DAY", XString(), false)) {
    AddColumns({{"DAY", day}},
               {
                   Literal("CalKey", ""),
                   Column("CalDate", "DT", &ExpEngine::RuleCalendarDate).Required(),
                   Column("CalDateDayRef", "AB", &ExpEngine::RuleDayReference).With("DT").Required(),
                   Column("CalDateDesc", "HO", &ExpEngine::RuleHoliday).Required(),
               });
    AddNotDeletedCondition(day);
    AddSchoolCondition(day);
    ODBCField* date = StepField("DAY", "DT");
    WriteTable([this, date] { return GetDate(date).WeekDay() < CalendarDayList::kSaturday; }, XString());
  }
  EndTable();
}

XString ExpEngine::RuleCalendarDate(const BoundColumn& column) {
  const XDate date = GetDate(column.field);
  m_CalendarDays.AddSchoolDay(date);
  return CalendarDayList::DayText(date);
}

XString ExpEngine::RuleDayReference(const BoundColumn& column) {
  const XString rotation = GetSingleLineString(column.field);
  if (rotation.CompareNoCase("A") == 0) return XString("A");
  if (rotation.CompareNoCase("B") == 0) return XString("B");
  // The importer's day keys: Thursday is "R" so that it differs from Tuesday.
  static const char* const kWeekDays[] = {"M", "T", "W", "R", "F", "", ""};
  const int weekDay = GetDate(column.partner).WeekDay();
  return weekDay < 0 ? XString() : XString(kWeekDays[weekDay]);
}

XString ExpEngine::RuleHoliday(const BoundColumn& column) {
  return GetSingleLineString(column.field).IsEmpty() ? XString() : XString("Holiday");
}
