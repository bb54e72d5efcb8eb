#include "engine/school_year.h"

#include "foundation/x_clock.h"

XString SchoolYear::TwoDigits(const QDate& today) {
  const int year = today.month() <= 6 ? today.year() - 1 : today.year();
  return XString::Printf("%02d", year % 100);
}

XString SchoolYear::Current() { return TwoDigits(XClock::Now().date()); }

XString SchoolYear::ListKey(const QDate& today) {
  // The list rolls over a month later than the run's school year; the front end only
  // shows this key, the run computes its own year.
  const int year = today.month() <= 7 ? today.year() - 1 : today.year();
  return YearKey(year);
}

XString SchoolYear::YearKey(int year) { return XString::Printf("%02d", year); }
