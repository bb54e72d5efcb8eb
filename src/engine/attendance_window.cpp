#include "engine/attendance_window.h"

bool NextAttendanceWindow(XDate& cursor, XDate& start, XDate& end, const XDate& schoolStart,
                          const XDate& schoolEnd, bool timeStampMode) {
  XDate today = XDate::Today();
  if (today > schoolEnd) today = schoolEnd;
  if (today < schoolStart) today = schoolStart;

  if (cursor.IsNull() || cursor < schoolStart) cursor = schoolStart;
  if (schoolStart == XDate(0) && cursor == XDate(0)) {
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
