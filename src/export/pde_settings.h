#pragma once

#include <cstdint>

#include "foundation/x_string.h"
#include "foundation/x_version.h"

//! What the "#pragma" lines of the import index and the update file tell the
//! importer about the table files. The engine sets them before the import starts.
struct PDESettings {
  XString creatorName;
  XString exportSource;
  bool verify = false;
  XString schoolName;
  XString fullNameFormat;
  XString dateFormat = "mm/dd/yyyy";
  XString timeFormat = "HH:NN:SS AA";
  XString dateTimeFormat = "mm/dd/yyyy HH:NN:SS AA";
  //! Deprecated by the importer: writing the pragmas stops the run when it is set.
  bool courseKeyInSectionKey = false;
  bool ignoreStaffMultipleCalendars = false;
  bool showInfo = false;
  bool gradesDontCreateSections = false;
  bool attendanceDoesntCreateDates = true;
  bool termsAreBins = false;
  //! A version of 0 writes no "minversion" pragma.
  XVersion minImporterVersion;
  //! Written as they are: opening quotes, closing quotes, quotes ignored when not first.
  XString quotes;
  int32_t maxTimeSlots = 0;
  int32_t maxDays = 0;
  int32_t maxPeriods = 0;
  int32_t maxTerms = 0;
  int32_t maxBins = 0;
};
