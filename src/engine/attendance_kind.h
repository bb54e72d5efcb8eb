#pragma once

#include "engine/exp_engine.h"

//! One kind of attendance as the cache and the update file know it.
struct ExpEngine::AttendanceKind {
  //! Cache table: "DAILY_ATT" or "PERIOD_ATT".
  const char* table;
  //! Cache column of the time frame: "timeframe" or "perkey".
  const char* frameColumn;
  //! File column of the time frame, the one cache rows are read under: "AttTimeFrameRef"
  //! or "AttPerRef".
  const char* header;
  //! Code fields of ATT read per record: 1 (AL) or 10 (A0 to A9).
  int frames;
  //! Title and file of its section in the update file.
  const char* cachedTitle;
  const char* file;
  //! Its export operation, as the log texts name it.
  const char* method;

  //! Daily attendance: one code a day, time frame "DAY".
  static const AttendanceKind kDaily;
  //! Period attendance: ten codes a day, time frames "0" to "9".
  static const AttendanceKind kPeriod;
};

//! The ATT fields of a reading: the student key, the day, the code of each time frame, the
//! change-date field of the window conditions and, when rows marked deleted are read too,
//! the deleted flag.
struct ExpEngine::AttendanceFields {
  ODBCField* key = nullptr;
  ODBCField* day = nullptr;
  ODBCField* codes[10] = {};
  ODBCField* changeDate = nullptr;
  ODBCField* deleted = nullptr;
};
