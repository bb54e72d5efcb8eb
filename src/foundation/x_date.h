#pragma once

#include <QDate>
#include <cstdint>

#include "foundation/x_string.h"

//! A calendar date held as a day number: 0 is 1 January 1600, -1 is the null date.
//! Dates before 1600 cannot be held and become null.
class XDate {
 public:
  //! The null date.
  XDate() = default;
  //! From a day number (0 = 1 January 1600); any negative number gives the null date.
  explicit XDate(int32_t dayNumber) : day_(dayNumber < 0 ? -1 : dayNumber) {}
  //! From year, month (1-12) and day; days past the month's end roll into the next month.
  //! Null when year < 1600, month outside 1-12 or day < 1.
  XDate(int year, int month, int day);
  //! From a QDate; null for an invalid or pre-1600 date.
  static XDate FromQDate(const QDate& date);
  //! Today's local date (from XClock).
  static XDate Today();
  //! The date part of an automation date number (days since 30 December 1899); 0.0 gives null.
  static XDate FromAutomation(double value);
  //! Days in month (1-12) of year; 0 for other months.
  static int DaysInMonth(int month, int year);

  //! True for the null date.
  bool IsNull() const { return day_ < 0; }
  //! The day number, -1 when null.
  int32_t DayNumber() const { return day_; }
  //! Year, month, day of the date; all 0 when null.
  void GetYMD(int& year, int& month, int& day) const;
  int Year() const;
  int Month() const;
  int Day() const;
  //! 0 = Monday ... 6 = Sunday; -1 when null.
  int WeekDay() const { return IsNull() ? -1 : (day_ + 5) % 7; }
  //! The date as a QDate (invalid when null).
  QDate ToQDate() const;

  //! Adds days (may be negative); a null date counts from day 0.
  void AddDays(int32_t days);
  //! Subtracts days; a null date counts from day 0. Going before 1600 gives null.
  void SubtractDays(int32_t days) { AddDays(-days); }

  //! Raw comparison: two nulls are equal.
  bool operator==(const XDate& other) const { return day_ == other.day_; }
  bool operator!=(const XDate& other) const { return day_ != other.day_; }
  //! Ordering with null smaller than every date.
  bool operator<(const XDate& other) const { return day_ < other.day_; }
  bool operator>(const XDate& other) const { return day_ > other.day_; }
  bool operator>=(const XDate& other) const { return day_ >= other.day_; }
  bool operator<=(const XDate& other) const { return day_ <= other.day_; }

  //! Text for a pattern of D, M, W and Y runs ("YYYY-MM-DD", "dd-mmm-yyyy" ...); empty when null.
  XString Format(const char* pattern) const;
  //! Reads text by a pattern of YYYY/YY, MMM/MM and DD elements. On failure the date is
  //! null and the result false; never throws.
  bool Parse(const char* pattern, const XString& text);
  //! Format("YYYY-MM-DD").
  XString FormatIso() const { return Format("YYYY-MM-DD"); }
  //! Parse("YYYY-MM-DD", text), with the stored form of ten bytes read directly.
  bool ParseIso(const XString& text);

 private:
  int32_t day_ = -1;
};
