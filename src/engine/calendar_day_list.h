#pragma once

#include "engine/sorted_text_list.h"
#include "foundation/x_date.h"

//! The school's working days as "mm/dd/yyyy" texts in byte order, duplicates kept.
//! The calendar and term checks ask it whether a date is a school day.
class CalendarDayList : public SortedTextList {
 public:
  //! XDate::WeekDay() of Saturday; Sunday follows it.
  static constexpr int kSaturday = 5;
  //! Adds date as "mm/dd/yyyy" unless it falls on a Saturday or Sunday; a null date is
  //! never added. Answers whether the date was added.
  bool AddSchoolDay(const XDate& date);
  //! The text under which date is listed ("mm/dd/yyyy"; empty for a null date).
  static XString DayText(const XDate& date);
};
