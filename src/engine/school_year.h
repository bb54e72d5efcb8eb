#pragma once

#include <QDate>

#include "foundation/x_string.h"

//! The school year as the run and the lists name it. A school year runs from July to
//! June and is named after the calendar year in which it starts.
class SchoolYear {
 public:
  //! Two digits of the year in which the school year of today started: "08" for any day
  //! from 1 July 2008 to 30 June 2009.
  static XString TwoDigits(const QDate& today);
  //! TwoDigits of the clock's today.
  static XString Current();
  //! Key of the one-entry school-year list of a SQL database: today's calendar year,
  //! minus 1 up to and including July, written with at least two digits.
  static XString ListKey(const QDate& today);
  //! Key of a year read from a school file name (0-99): at least two digits.
  static XString YearKey(int year);
};
