#include "engine/attendance_fill.h"
#include "engine/attendance_kind.h"
#include "engine/attendance_window.h"
#include "foundation/x_exception.h"

// Reading attendance from ATT into the attendance cache, a window of dates at a time:
// by the change time stamp DTS when ATT has one, else by the day of attendance, going
// back over the overlap so that codes removed from the SIS show as removed.

namespace {
const char* const kWindowDates = "mm/dd/yyyy";
const char* const kNotRecorded = "Attendance could not be recorded in the cache; nothing of it is exported.";
const char* const kNotRead = "Attendance could not be read; nothing of it is exported.";
}  // namespace

void ExpEngine::StartAttendanceExtracts() {
  const XString connection = MakeConnectionString(m_SchoolId, m_SchoolYear);
  if (!TableExistsWithConnect(connection, "ATT", true)) return;
  const bool timeStamp = FieldExistsWithConnect(connection, "ATT", "DTS", true);
  Log(7, timeStamp ? "Starting Attendance Extracts using TimeStamp..."
                   : "Starting Attendance Extracts using Cache...");
  ReadAttendance(AttendanceKind::kPeriod, !timeStamp);
  ReadAttendance(AttendanceKind::kDaily, !timeStamp);
}

void ExpEngine::ReadAttendance(const AttendanceKind& kind, bool cacheMode) {
  // Creating the kind's table and blanking its new codes go into the transaction of the
  // codes read (committed in ReadAttendanceWindows): kept together or not at all, and the
  // cache synced once per kind, not twice.
  StartAttTable(kind.table, cacheMode, true);
  // The update date moves past what is read here; a cache that cannot take the codes
  // would let the next run start after codes that were never exported.
  if (!Attendance().Db().IsOpen()) LogAndThrow(3, kNotRecorded);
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
    // By time stamp a row the SIS marks deleted is read with the stamp of its deletion,
    // and its codes count as cleared; left out, its last codes would stay exported.
    fields.deleted = AddField(att, "DEL", true);
  }
  AddLeaveDateWindow(leave);
  AddOrder(fields.key, 0);
  IncludedStudentFilter(fields.key);

  ReadAttendanceWindows(kind, cacheMode, fields);
  EndTable();
}

void ExpEngine::ReadAttendanceWindows(const AttendanceKind& kind, bool cacheMode,
                                      const AttendanceFields& fields) {
  const XString title = TableName();

  sqlite::Database& cache = Attendance().Db();
  if (!cache.InTransaction()) cache.Execute("begin transaction");
  const int32_t kept = Query().Conditions().Count();
  {
    // The cache records the days on a thread of its own while this one reads the SIS.
    AttendanceFill fill(Attendance(), kind.table, XString(kind.header), kind.frames);
    const auto notRecorded = [&] {
      fill.Finish();
      LogAndThrow(3, kNotRecorded);
    };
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
      // A window skipped would be passed for good: the next run starts after it.
      if (!OpenTable(true)) LogAndThrow(3, kNotRead);
      for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
        if (!IsIncludedStudent()) continue;
        AttendanceFill::Day day;
        day.student = GetTrimmedString(fields.key);
        day.date = GetDate(fields.day);
        // Only DEL = 0 is a live row, as the condition it stands for would have it.
        const bool cleared = fields.deleted != nullptr &&
                             (GetTrimmedString(fields.deleted).IsEmpty() || GetInt(fields.deleted) != 0);
        if (!cleared) {
          for (int frame = 0; frame < kind.frames; ++frame) {
            day.codes[static_cast<size_t>(frame)] = GetTrimmedString(fields.codes[frame]);
          }
        }
        if (!fill.Add(std::move(day))) notRecorded();
      }
    }
    if (!fill.Finish()) LogAndThrow(3, kNotRecorded);
  }
  cache.Execute("commit transaction");
  Query().RemoveConditionsFrom(kept);
}
