#include "engine/attendance_window.h"

bool NextAttendanceWindow(XDate& cursor, XDate& start, XDate& end, const XDate& schoolStart,
                          const XDate& schoolEnd, bool timeStampMode) {
  // Without a calendar the school year is unknown: its dates count as day 0, like a year
  // that never began, and the one window it gets finds no attendance.
  const XDate first = schoolStart.IsNull() ? XDate(0) : schoolStart;
  const XDate last = schoolEnd.IsNull() ? XDate(0) : schoolEnd;
  XDate today = XDate::Today();
  // Schools correct attendance in the days after their last one: by time stamp those
  // corrections are read up to today. A school year without real days (no calendar, or
  // none of its days left) still stops at its last day, so that the cursor is not walked
  // week by week from 1600.
  const bool yearKnown = last >= first && last != XDate(0);
  if (today > last && !(timeStampMode && yearKnown)) today = last;
  if (today < first) today = first;

  if (cursor.IsNull() || cursor < first) cursor = first;
  if (first == XDate(0) && cursor == XDate(0)) {
    // Day 0 stands for "no school year known": one window up to today, open to the past.
    cursor = today;
    start = XDate();
  } else {
    start = cursor > today ? today : cursor;
  }

  XDate weekOn = cursor;
  weekOn.AddDays(6);
  if (today > weekOn) {
    end = weekOn;
    cursor = end;
    return false;
  }
  if (timeStampMode) today.AddDays(1);
  end = today;
  cursor = end;
  return true;
}

void AttendanceReadRange(const XDate& cursor, XDate& from, XDate& to, const XDate& schoolStart,
                         const XDate& schoolEnd, bool timeStampMode) {
  XDate walk = cursor;
  XDate start;
  bool first = true;
  for (bool last = false; !last;) {
    last = NextAttendanceWindow(walk, start, to, schoolStart, schoolEnd, timeStampMode);
    if (first) from = start;
    first = false;
  }
}
