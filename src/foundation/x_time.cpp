#include "foundation/x_time.h"

#include <algorithm>
#include <cmath>

#include "foundation/x_pattern_run.h"

XTime::XTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return;
  ms_ = hour * 3600000 + minute * 60000 + second * 1000 + millisecond;
}

XTime XTime::FromAutomation(double value) {
  if (value == 0.0 || !std::isfinite(value)) return {};
  // Rounded rather than cut: a stored 13:45:30 often comes back as 13:45:29.9999...
  // Dates before 1899-12-30 are negative, but their fraction still counts forward from midnight.
  auto ms = static_cast<int64_t>(std::llround(std::fabs(value - std::trunc(value)) * kMillisecondsPerDay));
  if (ms >= kMillisecondsPerDay) ms = kMillisecondsPerDay - 1;
  return XTime(static_cast<int32_t>(ms));
}

XString XTime::Format(const char* pattern) const {
  if (IsNull() || pattern == nullptr) return {};
  return FormatOver(pattern);
}

XString XTime::FormatOver(const XString& pattern) const {
  if (IsNull()) return pattern;
  const bool twelveHour = pattern.Find("AA") != XString::npos;
  int hour = Hour();
  if (twelveHour) {
    if (hour == 0)
      hour = 12;
    else if (hour > 12)
      hour -= 12;
  }
  XString out;
  for (const char* p = pattern.CStr(); *p != '\0';) {
    const PatternRun run = NextRun(p);
    const char after = p[run.count];
    if (run.letter == 'A' && run.count == 2) {
      out += Hour() >= 12 ? "PM" : "AM";
    } else if (run.letter == 'H' && run.count == 2) {
      // "9:05" reads well with a separator after the hour; packed stamps such as
      // "YYYYMMDDHHNNSS" need the fixed width, so pad when a letter or the end follows.
      const bool pad = after == '\0' || IsLetterByte(after);
      out += XString::Printf(pad ? "%02d" : "%d", hour);
    } else if (run.letter == 'N' && run.count == 2) {
      out += XString::Printf("%02d", Minute());
    } else if (run.letter == 'S' && run.count == 2) {
      out += XString::Printf("%02d", Second());
    } else if (run.letter == 'L' && run.count == 3) {
      out += XString::Printf("%03d", Millisecond());
    } else {
      out.Append(p, run.count);
    }
    p += run.count;
  }
  return out;
}

bool XTime::Parse(const char* pattern, const XString& text) {
  ms_ = -1;
  if (pattern == nullptr) return false;
  const XString pat(pattern);
  bool markerRun = false;
  bool markerFound = false;
  bool pm = false;
  int32_t hours = -1;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t milliseconds = 0;
  int32_t pi = 0;
  int32_t ti = 0;
  while (pi < pat.Length() && ti < text.Length()) {
    const PatternRun run = NextRun(pat.CStr() + pi);
    if (run.letter == 'A') {
      markerRun = true;
      XString taken;
      for (int32_t k = 0; k < run.count && ti < text.Length(); ++k) {
        const char c = UpperByte(text[ti]);
        if (c != 'A' && c != 'M' && c != 'P') break;
        taken += c;
        ++ti;
      }
      if (taken.Length() == 2) {
        markerFound = true;
        pm = taken[0] == 'P';
      }
    } else if (run.letter == 'H' || run.letter == 'N' || run.letter == 'S' || run.letter == 'L') {
      int32_t value = 0;
      int32_t digits = 0;
      for (int32_t k = 0; k < run.count && ti < text.Length() && IsDigitByte(text[ti]); ++k, ++ti, ++digits) {
        // A long run of pattern letters reads many digits; any value this large is no time.
        value = std::min(value * 10 + (text[ti] - '0'), 1000000);
      }
      if (digits > 0) {
        if (run.letter == 'H')
          hours = value;
        else if (run.letter == 'N')
          minutes = value;
        else if (run.letter == 'S')
          seconds = value;
        else
          milliseconds = value;
      }
    } else {
      // Separators and letters of other fields stand for one text byte each.
      ++pi;
      ++ti;
      continue;
    }
    pi += run.count;
  }
  if (markerRun && !markerFound) return false;
  if (hours < 0) return false;
  if (markerFound) {
    if (pm && hours < 12)
      hours += 12;
    else if (!pm && hours == 12)
      hours = 0;
  }
  *this = XTime(hours, minutes, seconds, milliseconds);
  return !IsNull();
}
