#pragma once

#include <QDateTime>
#include <cstdint>

#include "foundation/x_date.h"
#include "foundation/x_time.h"

//! A date and a time of day; either part may be null, and the pair is null when both are.
class XDateTime {
 public:
  //! The null date-time.
  XDateTime() = default;
  //! A date with a null time.
  explicit XDateTime(const XDate& date) : date_(date) {}
  //! A date and a time.
  XDateTime(const XDate& date, const XTime& time) : date_(date), time_(time) {}
  //! Local date and time now, with milliseconds (from XClock).
  static XDateTime Now();
  //! From a QDateTime's local date and time; null parts for an invalid value.
  static XDateTime FromQDateTime(const QDateTime& value);
  //! From an automation date number (days since 30 December 1899, time as the fraction);
  //! 0.0 gives null.
  static XDateTime FromAutomation(double value);
  //! Reads database timestamp text such as "2024-01-15 13:45:30.250": the date from the
  //! start, the time from the twelfth character on. Unreadable parts are null.
  static XDateTime ParseTimestamp(const XString& text);

  //! True when both parts are null.
  bool IsNull() const { return date_.IsNull() && time_.IsNull(); }
  const XDate& Date() const { return date_; }
  const XTime& Time() const { return time_; }
  void SetDate(const XDate& date) { date_ = date; }
  void SetTime(const XTime& time) { time_ = time; }
  //! The value as a local QDateTime (invalid when the date is null; a null time reads as midnight).
  QDateTime ToQDateTime() const;

  //! Dates compared first (null smallest), then times the same way.
  bool operator>(const XDateTime& other) const;
  bool operator==(const XDateTime& other) const { return date_ == other.date_ && time_ == other.time_; }
  bool operator!=(const XDateTime& other) const { return !(*this == other); }

  //! Adds a duration; a null time counts from midnight and whole days carry into the date.
  void Add(int32_t days, int32_t hours = 0, int32_t minutes = 0, int32_t seconds = 0, int32_t ms = 0);
  //! Subtracts a duration, borrowing whole days from the date.
  void Subtract(int32_t days, int32_t hours = 0, int32_t minutes = 0, int32_t seconds = 0, int32_t ms = 0);

  //! The date runs of pattern, then the time runs over that text. Empty when the date is
  //! null; a null time leaves the date text as it stands.
  XString Format(const char* pattern) const;
  //! Reads both parts from text by one pattern; true unless both end null.
  bool Parse(const char* pattern, const XString& text);

 private:
  XDate date_;
  XTime time_;
};
