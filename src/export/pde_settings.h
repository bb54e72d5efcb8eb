#pragma once

#include <cstdint>

#include "foundation/x_string.h"
#include "foundation/x_version.h"

//! What the "#pragma" lines of the import index and the update file tell the
//! importer about the table files. The engine sets them before the import starts.
//! An empty text or a count of 0 leaves its pragma out.
struct PDESettings {
  //! Who produced the export; empty names the application's alias.
  XString creatorName;
  //! Where the data comes from.
  XString exportSource;
  //! The importer verifies the data.
  bool verify = false;
  //! The school exported.
  XString schoolName;
  //! Layout of full names.
  XString fullNameFormat;
  //! How dates in the table files are written; also the export date's format.
  XString dateFormat = "mm/dd/yyyy";
  //! How times are written.
  XString timeFormat = "HH:NN:SS AA";
  //! How date-times are written.
  XString dateTimeFormat = "mm/dd/yyyy HH:NN:SS AA";
  //! Deprecated by the importer: writing the pragmas stops the run when it is set.
  bool courseKeyInSectionKey = false;
  //! No warnings for staff with several calendars.
  bool ignoreStaffMultipleCalendars = false;
  //! The importer shows information.
  bool showInfo = false;
  //! Grades do not create sections.
  bool gradesDontCreateSections = false;
  //! Attendance does not create calendar dates.
  bool attendanceDoesntCreateDates = true;
  //! Terms are bins.
  bool termsAreBins = false;
  //! Oldest importer able to read the tables; 0 writes no "minversion" pragma.
  XVersion minImporterVersion;
  //! Written as they are: opening quotes, closing quotes, quotes ignored when not first.
  XString quotes;
  //! Maximum expected time slots, days, periods, terms and bins.
  int32_t maxTimeSlots = 0;
  int32_t maxDays = 0;
  int32_t maxPeriods = 0;
  int32_t maxTerms = 0;
  int32_t maxBins = 0;
};
