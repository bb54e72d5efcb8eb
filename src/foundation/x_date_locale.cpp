/*
 * Keeps one process-wide table of month names, weekday names and the two-digit-year window. Ready
 * fills it through Initialise the first time any lookup runs, so MonthName, WeekdayName and
 * ExpandTwoDigitYear never read an unfilled table, while an explicit Initialise call refills it at
 * once.
 */
#include "foundation/x_date_locale.h"

#include <QLocale>

#include "foundation/x_clock.h"

namespace {

// Names are kept to 19 characters, the width the import files have always carried.
constexpr qsizetype kMaxNameLength = 19;

struct Tables {
  bool ready = false;
  XString months[12];
  XString weekdays[7];
  int32_t baseCentury = 1900;
  int32_t pivotTwoDigits = 45;
};

Tables& State() {
  static Tables tables;
  return tables;
}

const Tables& Ready() {
  if (!State().ready) XDateLocale::Initialise();
  return State();
}

}  // namespace

void XDateLocale::Initialise() {
  Tables& t = State();
  const QLocale locale = QLocale::system();
  for (int m = 1; m <= 12; ++m) {
    t.months[m - 1] = XString::FromQString(locale.monthName(m, QLocale::LongFormat).left(kMaxNameLength));
  }
  // Qt counts weekdays from 1 = Monday, as our weekday index does from 0.
  for (int d = 1; d <= 7; ++d) {
    t.weekdays[d - 1] = XString::FromQString(locale.dayName(d, QLocale::LongFormat).left(kMaxNameLength));
  }
  // The window starts eighty years back: with a clock year of 2025, pivot is 1945, giving
  // baseCentury 1900 and pivotTwoDigits 45.
  const int32_t pivot = XClock::Now().date().year() - 80;
  t.baseCentury = pivot - pivot % 100;
  t.pivotTwoDigits = pivot % 100;
  t.ready = true;
}

const XString& XDateLocale::MonthName(int month) {
  static const XString none;
  return month >= 1 && month <= 12 ? Ready().months[month - 1] : none;
}

const XString& XDateLocale::WeekdayName(int weekday) {
  static const XString none;
  return weekday >= 0 && weekday <= 6 ? Ready().weekdays[weekday] : none;
}

int32_t XDateLocale::ExpandTwoDigitYear(int32_t yy) {
  const Tables& t = Ready();
  // Years above the pivot stay in baseCentury and the rest move a century on: with pivot 45, 46
  // gives 1946, 45 gives 2045 and 3 gives 2003.
  return yy > t.pivotTwoDigits ? t.baseCentury + yy : t.baseCentury + 100 + yy;
}
