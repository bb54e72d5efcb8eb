#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! A time of day held as milliseconds since midnight (0 to 86 399 999); -1 is null.
class XTime {
 public:
  static constexpr int32_t kMillisecondsPerDay = 86400000;

  //! The null time.
  XTime() = default;
  //! From milliseconds since midnight; a value outside 0..86 399 999 gives null.
  explicit XTime(int32_t milliseconds)
      : ms_(milliseconds >= 0 && milliseconds < kMillisecondsPerDay ? milliseconds : -1) {}
  //! From hour 0-23, minute, second and millisecond; null when a part is out of range.
  XTime(int hour, int minute, int second, int millisecond = 0);
  //! The time of an automation date number (the fraction of the day, to the nearest ms); 0.0 gives null.
  static XTime FromAutomation(double value);

  //! True for the null time.
  bool IsNull() const { return ms_ < 0; }
  //! Milliseconds since midnight, -1 when null.
  int32_t Milliseconds() const { return ms_; }
  //! Parts of the time; -1 when null.
  int Hour() const { return IsNull() ? -1 : ms_ / 3600000; }
  int Minute() const { return IsNull() ? -1 : ms_ / 60000 % 60; }
  int Second() const { return IsNull() ? -1 : ms_ / 1000 % 60; }
  int Millisecond() const { return IsNull() ? -1 : ms_ % 1000; }

  bool operator==(const XTime& other) const { return ms_ == other.ms_; }
  bool operator!=(const XTime& other) const { return ms_ != other.ms_; }
  //! Ordering with null smaller than every time.
  bool operator<(const XTime& other) const { return ms_ < other.ms_; }
  bool operator>(const XTime& other) const { return ms_ > other.ms_; }

  //! Text for a pattern of HH, NN, SS, LLL and AA runs ("HH:NN:SS", "hh:NN AA"); empty when null.
  XString Format(const char* pattern) const;
  //! Reads text by a pattern of H, N, S, L and A runs. On failure the time is null and the
  //! result false; never throws.
  bool Parse(const char* pattern, const XString& text);
  //! Applies the time runs of pattern to text and leaves everything else as it stands;
  //! XDateTime uses it on the output of the date pass. Returns text unchanged when null.
  XString FormatOver(const XString& pattern) const;

 private:
  int32_t ms_ = -1;
};
