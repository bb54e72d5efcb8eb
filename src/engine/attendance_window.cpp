#include "engine/attendance_window.h"

bool NextAttendanceWindow(XDate& cursor, XDate& start, XDate& end, const XDate& schoolStart,
                          const XDate& schoolEnd, bool timeStampMode) {
  // Without a calendar the school year is unknown: its dates count as day 0, like a year
  // that never began, and the one window it gets finds no attendance.
  const XDate first = schoolStart.IsNull() ? XDate(0) : schoolStart;
  const XDate last = schoolEnd.IsNull() ? XDate(0) : schoolEnd;
  XDate today = XDate::Today();
  if (today > last) today = last;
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
