#include "engine/attendance_fill.h"
#include "engine/attendance_kind.h"
#include "engine/attendance_window.h"
#include "export/school_config.h"
#include "foundation/x_exception.h"
#include "sqlitewrapper/attendance_cache.h"

// Reading attendance from ATT into the attendance cache, a window of dates at a time:
// through the cache by the day of attendance, going back over the overlap so that codes
// removed from the SIS show as removed; by the change time stamp DTS when ATT has one, the
// days found changed then read again by their date.

namespace {
const char* const kWindowDates = "mm/dd/yyyy";
const char* const kNotRecorded = "Attendance could not be recorded in the cache; nothing of it is exported.";
const char* const kNotRead = "Attendance could not be read; nothing of it is exported.";
}  // namespace

void ExpEngine::StartAttendanceExtracts() {
  const XString connection = MakeConnectionString(m_SchoolId, m_SchoolYear);
  if (!TableExistsWithConnect(connection, "ATT", true)) return;
  const bool timeStamp = FieldExistsWithConnect(connection, "ATT", "DTS", true);
  // Without a school day in the calendar nothing is read: the next run must read from where
  // this one would have, not from today (ExportCachedRows keeps the update date).
  m_AttendanceUnread = m_SchoolStartDate.IsNull() || m_SchoolEndDate.IsNull() ||
                       m_SchoolStartDate == XDate(0) || m_SchoolStartDate > m_SchoolEndDate;
  Log(7, timeStamp ? "Starting Attendance Extracts using TimeStamp..."
                   : "Starting Attendance Extracts using Cache...");
  ReadAttendance(AttendanceKind::kPeriod, !timeStamp);
  ReadAttendance(AttendanceKind::kDaily, !timeStamp);
}

void ExpEngine::ReadAttendance(const AttendanceKind& kind, bool cacheMode) {
  // Creating the kind's table, blanking the codes about to be read again and the codes
  // read go into one cache transaction: kept together or not at all, and the cache synced
  // once per kind.
  StartAttTable(kind.table, cacheMode, true, false);
  // The update date moves past what is read here; a cache that cannot take the codes
  // would let the next run start after codes that were never exported.
  if (!Attendance().Db().IsOpen()) LogAndThrow(3, kNotRecorded);
  // As stored by the last run (through the cache: moved back by the overlap).
  const XDate cursor = m_UpdateDate;
  ClearColumns();
  ResetQuery();
  ODBCTable* att = AddTable("ATT", XString(), true);
  ODBCTable* stu = AddTable("STU", XString(), true);
  AttendanceFields fields;
  fields.key = AddField(att, "SN", true);
  fields.day = AddField(att, "DT", true);
  if (kind.frames == 1) {
    fields.codes[0] = AddField(att, "AL", true);
  } else {
    for (int frame = 0; frame < kind.frames; ++frame) {
      fields.codes[frame] = AddField(att, XString::Printf("A%d", frame), true);
    }
  }
  fields.changeDate = cacheMode ? fields.day : AddField(att, "DTS", true);
  ODBCField* leave = AddField(stu, "LD", false);

  AddJoinCondition(att, "SN", stu, "SN");
  AddNotDeletedCondition(stu);
  AddSchoolCondition(stu);
  AddSchoolCondition(att);
  if (cacheMode) {
    AddNotDeletedCondition(att);
  } else if (HasField("ATT", "DEL")) {
    // By time stamp a row the SIS marks deleted is read with the stamp of its deletion: its
    // day is one to reconcile with what the SIS still holds.
    fields.deleted = AddField(att, "DEL", true);
  }
  AddLeaveDateWindow(leave);
  AddOrder(fields.key, 0);
  IncludedStudentFilter(fields.key);

  sqlite::Database& cache = Attendance().Db();
  if (!cache.InTransaction()) cache.Execute("begin transaction");
  // Only the run's students are read, so only their codes may count as removed: a student
  // who left, or moved to another school, keeps what the importer was sent while read.
  const auto blank = [&](const XDate& from, const XDate& to, const std::vector<XString>& students) {
    try {
      Attendance().BlankReadCodes(kind.table, from, to, students);
    } catch (const XException& e) {
      // Codes not blanked would never come out as removed: the run stops before it reads.
      Log(8, "Attendance::BlankNewCodeInSQLiteDB: " + e.Message());
      LogAndThrow(3, kNotRecorded);
    }
  };
  const bool yearKnown = !m_SchoolStartDate.IsNull() && m_SchoolStartDate != XDate(0);
  // The last day read.
  XDate to;
  if (cacheMode) {
    // Only the days the windows read: no calendar, or no school day left in them, reads
    // nothing, and nothing may then count as removed.
    XDate from;
    AttendanceReadRange(m_UpdateDate, from, to, m_SchoolStartDate, m_SchoolEndDate, false);
    blank(from, to, m_IncludedStudents.Items());
    ReadAttendanceWindows(kind, true, fields, true);
  } else {
    // A live row stamped since the last run holds its day's codes. What the stamps cannot
    // tell is read again by date, as the SIS holds it now: the day of a row marked deleted
    // (a live row of the same day may stand beside it), and the overlap before the last run,
    // where rows are removed outright or entered without a stamp.
    // On a first run every day is read by date anyway: the windows only show their progress.
    const bool firstRun = cursor.IsNull() || cursor == XDate(0);
    const XDate earliest = ReadAttendanceWindows(kind, false, fields, !firstRun);
    XDate from;
    if (!firstRun) {
      const XString overlap = SchoolConfig::ReadOverlapInDays(ImportFolder());
      // Kept for the next run, as through the cache; left empty it stays empty.
      if (!overlap.IsEmpty()) SetOverlapInDays(overlap);
      from = cursor;
      from.SubtractDays(overlap.IsEmpty() ? 14 : overlap.ToInt());
      if (!earliest.IsNull() && earliest < from) from = earliest;
    }
    // Like the windows, never before the first school day.
    if (yearKnown && (from.IsNull() || from < m_SchoolStartDate)) from = m_SchoolStartDate;
    // Up to the end of the last window, as the windows read: days ahead are left alone.
    to = m_UpdateDate;
    blank(from, to, m_IncludedStudents.Items());
    ReadAttendanceDays(kind, fields, from, to, nullptr);
  }
  // A student read again after a time without (back from leaving, from another school) may
  // have days the readings before never sent, say after a run that failed: all of them are
  // read again, from the first school day.
  std::vector<XString> newcomers;
  try {
    newcomers = Attendance().ExchangeReadStudents(kind.table, m_IncludedStudents.Items());
  } catch (const XException& e) {
    Log(8, "Attendance: Read Students: " + e.Message());
    LogAndThrow(3, kNotRecorded);
  }
  if (!newcomers.empty()) {
    const XDate from = yearKnown ? m_SchoolStartDate : XDate();
    blank(from, to, newcomers);
    SortedTextList only;
    for (const XString& key : newcomers) only.Add(key);
    ReadAttendanceDays(kind, fields, from, to, &only);
  }
  cache.Execute("commit transaction");
  EndTable();
}

XDate ExpEngine::ReadAttendanceWindows(const AttendanceKind& kind, bool cacheMode,
                                       const AttendanceFields& fields, bool read) {
  const XString title = TableName();
  const int32_t kept = Query().Conditions().Count();
  XDate earliest;
  {
    // The cache records the days on a thread of its own while this one reads the SIS.
    AttendanceFill fill(Attendance(), kind.table, XString(kind.header), kind.frames);
    for (bool last = false; !last;) {
      XDate start;
      XDate end;
      last = NextAttendanceWindow(m_UpdateDate, start, end, m_SchoolStartDate, m_SchoolEndDate, !cacheMode);
      Log(8, "Update Date is: " + m_UpdateDate.Format(kWindowDates));
      Log(8, "startUpdateDate is: " + start.Format(kWindowDates));
      Log(8, "endUpdateDate is: " + end.Format(kWindowDates));
      Log(8, "m_schoolStartDate is: " + m_SchoolStartDate.Format(kWindowDates));
      Log(8, "m_schoolEndDate is: " + m_SchoolEndDate.Format(kWindowDates));
      PutJobText("Reading " + title + " (" + start.Format(kWindowDates) + " to " + end.Format(kWindowDates) +
                 ")...");

      fill.Flush();
      Query().RemoveConditionsFrom(kept);
      if (!start.IsNull()) AddCondition("AND", fields.changeDate, ">=", SQLDate(start));
      if (!end.IsNull()) AddCondition("AND", fields.changeDate, "<=", SQLDate(end));
      if (!read) continue;
      const XDate first = ReadAttendanceRecords(kind, fields, fill, nullptr);
      if (!first.IsNull() && (earliest.IsNull() || first < earliest)) earliest = first;
    }
    if (!fill.Finish()) LogAndThrow(3, kNotRecorded);
  }
  Query().RemoveConditionsFrom(kept);
  return earliest;
}

void ExpEngine::ReadAttendanceDays(const AttendanceKind& kind, const AttendanceFields& fields,
                                   const XDate& from, const XDate& to, const SortedTextList* only) {
  const int32_t kept = Query().Conditions().Count();
  {
    AttendanceFill fill(Attendance(), kind.table, XString(kind.header), kind.frames);
    if (!from.IsNull()) AddCondition("AND", fields.day, ">=", SQLDate(from));
    if (!to.IsNull()) AddCondition("AND", fields.day, "<=", SQLDate(to));
    ReadAttendanceRecords(kind, fields, fill, only);
    if (!fill.Finish()) LogAndThrow(3, kNotRecorded);
  }
  Query().RemoveConditionsFrom(kept);
}

XDate ExpEngine::ReadAttendanceRecords(const AttendanceKind& kind, const AttendanceFields& fields,
                                       AttendanceFill& fill, const SortedTextList* only) {
  // A window skipped would be passed for good: the next run starts after it.
  if (!OpenTable(true)) LogAndThrow(3, kNotRead);
  XDate earliest;
  for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
    if (!IsIncludedStudent()) continue;
    AttendanceFill::Day day;
    // The fields are read in the order of the query's columns: a driver may hand a column's
    // value only once, and only after the ones before it.
    day.student = GetTrimmedString(fields.key);
    if (only != nullptr && !only->Contains(day.student)) continue;
    day.date = GetDate(fields.day);
    // Only DEL = 0 is a live row, as the condition it stands for would have it. A row marked
    // deleted records nothing, wherever it comes in the result: its day is read again by
    // date, where a live row of the same day gives what the SIS holds and the day's other
    // codes count as removed.
    if (fields.deleted != nullptr &&
        (GetTrimmedString(fields.deleted).IsEmpty() || GetInt(fields.deleted) != 0)) {
      if (!day.date.IsNull() && (earliest.IsNull() || day.date < earliest)) earliest = day.date;
      continue;
    }
    for (int frame = 0; frame < kind.frames; ++frame) {
      day.codes[static_cast<size_t>(frame)] = GetTrimmedString(fields.codes[frame]);
    }
    if (!fill.Add(std::move(day))) {
      fill.Finish();
      LogAndThrow(3, kNotRecorded);
    }
  }
  return earliest;
}
