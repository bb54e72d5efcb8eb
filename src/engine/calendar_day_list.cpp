#include "engine/calendar_day_list.h"

XString CalendarDayList::DayText(const XDate& date) {
  return date.IsNull() ? XString() : date.Format("mm/dd/yyyy");
}

bool CalendarDayList::AddSchoolDay(const XDate& date) {
  if (date.IsNull()) return false;
  // Calendar rows on weekends are clean-up days or data errors, never attendance days.
  if (date.WeekDay() >= kSaturday) return false;
  Add(DayText(date));
  return true;
}
