#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! The process-wide tables behind date formatting and parsing: the month and weekday
//! names of the user's locale and the two-digit-year window. They are taken once, from
//! the locale and XClock::Now() of that moment, and stay fixed for the rest of the run so
//! that one run never formats the same date two ways.
class XDateLocale {
 public:
  //! Takes the names from QLocale::system() and the window from XClock::Now(). Called by
  //! the application at start; the first date operation calls it when nobody has.
  //! Calling it again re-reads both (tests do that after freezing the clock).
  static void Initialise();
  //! Full month name, month 1-12, at most 19 characters; empty for other months.
  static const XString& MonthName(int month);
  //! Full weekday name, 0 = Monday ... 6 = Sunday, at most 19 characters; empty otherwise.
  static const XString& WeekdayName(int weekday);
  //! Maps a two-digit year 0-99 into the window (current year - 80 to current year + 19).
  static int32_t ExpandTwoDigitYear(int32_t yy);
};
