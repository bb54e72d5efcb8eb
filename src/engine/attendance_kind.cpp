/*
 * Defines the two attendance kinds; each initialiser lists, in member order, the cache table,
 * frame column, file header, frame count, section title, section file and export method.
 */
#include "engine/attendance_kind.h"

// A frames value of 1 is the count AttendanceFill takes for daily attendance, where it records the
// single code under time frame "DAY".
const ExpEngine::AttendanceKind ExpEngine::AttendanceKind::kDaily = {"DAILY_ATT",
                                                                     "timeframe",
                                                                     "AttTimeFrameRef",
                                                                     1,
                                                                     "Cached Daily Attendance",
                                                                     "StudentDailyAtt.pef",
                                                                     "CreateStudentDailyAttendanceFromDB"};

// With ten frames, AttendanceFill records one code per time frame, "0" to "9".
const ExpEngine::AttendanceKind ExpEngine::AttendanceKind::kPeriod = {"PERIOD_ATT",
                                                                      "perkey",
                                                                      "AttPerRef",
                                                                      10,
                                                                      "Cached Period Attendance",
                                                                      "StudentPeriodAtt.pef",
                                                                      "CreateStudentPeriodAttendanceFromDB"};
