#pragma once

#include "foundation/x_date.h"

//! Moves the attendance reading on by one window of dates.
//!
//! cursor: the date reading has reached (the run's update date; null on a first run).
//! start, end: receive the window; start is null when the window is open towards the past.
//! schoolStart, schoolEnd: the first and last calendar day of the school; null (no calendar)
//! counts as day 0 (1 January 1600).
//! timeStampMode: the window is on the change time stamp, so the last one ends tomorrow and
//! takes in every stamp of today.
//!
//! Today (XDate::Today, clamped to the school year; by time stamp not to the last day of a
//! school year with days, so that corrections stamped after it are read) is the latest date
//! read. A window spans
//! seven calendar days and the next one starts on its last day; the cursor moves to the
//! window's end. Returns true for the last window, the one that ends today (tomorrow in
//! time-stamp mode). Never throws.
bool NextAttendanceWindow(XDate& cursor, XDate& start, XDate& end, const XDate& schoolStart,
                          const XDate& schoolEnd, bool timeStampMode);

//! The days a whole reading from cursor covers, window after window (NextAttendanceWindow
//! on a copy of cursor): from (null when the first window is open towards the past) and to,
//! the end of the last window. Never throws.
void AttendanceReadRange(const XDate& cursor, XDate& from, XDate& to, const XDate& schoolStart,
                         const XDate& schoolEnd, bool timeStampMode);
