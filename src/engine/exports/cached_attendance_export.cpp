#include "engine/attendance_kind.h"
#include "export/sis_exp_header.h"
#include "foundation/x_exception.h"
#include "foundation/x_text_file.h"
#include "sqlitewrapper/query.h"

// The changed attendance: every cache row whose code differs from the one last exported
// goes into the update file, and its old code then takes the new one. Those old codes are
// held in one cache transaction until the update file has its name (PDEWriter::EndUpdate):
// a row is marked exported only once its line is safely on the disk.

namespace {
const char* const kColumns[] = {"stdkey", "attdate", "reason", "excused",
                                "absent", "tardy",   "truant", "discipline"};

// A failing write of the update file. It must end the run, not just the pass: rows marked
// exported in the held transaction would otherwise be committed without their lines.
struct UpdateFileFailure {
  XException error;
};

// The SELECT of the changed rows of a pass, with the header value as '%s' (logged) or as a
// parameter (run). The default header also takes rows stored without one. The run also
// reads each row's rowid, by which it marks that row.
XString ChangedRowsSql(const char* table, const char* frameColumn, bool withDefault, const char* header,
                       bool rowId) {
  const char* pattern =
      withDefault ? "SELECT %s%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s FROM %s WHERE %s IS NOT NULL AND "
                    "(%s <> %s OR %s IS NULL) AND (%s = %s OR %s = '')"
                  : "SELECT %s%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s FROM %s WHERE %s IS NOT NULL AND "
                    "(%s <> %s OR %s IS NULL) AND %s = %s";
  return XString::Printf(pattern, rowId ? "rowid, " : "", kColumns[0], kColumns[1], kColumns[2], kColumns[3],
                         kColumns[4], kColumns[5], kColumns[6], kColumns[7], frameColumn, "oldcode",
                         "newcode", table, "newcode", "newcode", "oldcode", "oldcode", "header", header,
                         "header");
}

// The UPDATE that marks one row exported, by its key with the values quoted: the form the
// log shows. The run marks the same row by its rowid (MarkRowSql).
XString MarkExportedSql(const char* table, const char* frameColumn, bool withDefault, const XString* values) {
  const char* pattern =
      withDefault ? "UPDATE %s SET %s=%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s AND (%s = %s OR %s = '')"
                  : "UPDATE %s SET %s=%s WHERE %s=%s AND %s=%s AND %s=%s AND %s=%s AND %s=%s";
  XString quoted[5];
  for (int i = 0; i < 5; ++i) quoted[i] = "'" + values[i] + "'";
  return XString::Printf(pattern, table, "oldcode", "newcode", "stdkey", quoted[0].CStr(), "attdate",
                         quoted[1].CStr(), frameColumn, quoted[2].CStr(), "newcode", quoted[3].CStr(),
                         "header", quoted[4].CStr(), "header");
}

// Marks the row just read: found by its rowid, not by its key through the key's index,
// while the scan of the changed rows is on its page. Every row the key form would match
// besides it either is a changed row marked in its own turn or already holds the code.
XString MarkRowSql(const char* table) {
  return XString::Printf("UPDATE %s SET %s=%s WHERE rowid=?", table, "oldcode", "newcode");
}

void WriteLine(XTextFile& file, const XString& line) {
  try {
    file.Write(line);
  } catch (const XException& e) {
    throw UpdateFileFailure{e};
  }
}
}  // namespace

void ExpEngine::ExportCachedAttendance() {
  // Without ATT nothing was read, and nothing opened the cache; what it holds from earlier
  // runs is still to be exported. A cache that does not exist is not made here.
  XFileSpec cacheFile = ImportFolder();
  cacheFile.AddFolder("Attendance");
  cacheFile.SetName("Attendance.db");
  if (!Attendance().Db().IsOpen() && cacheFile.Exists()) Attendance().RequireOpen(ImportFolder());
  HoldExportedCodes();
  CreateStudentDailyAttendanceFromDB();
  CreateStudentPeriodAttendanceFromDB();
}

void ExpEngine::CreateStudentDailyAttendanceFromDB() {
  if (!TableExists(Attendance().Db(), AttendanceKind::kDaily.table)) {
    PutJobText("Daily Attendance Table does not exist, skipping");
    return;
  }
  Log(7, "Exporting Daily Attendance from DB");
  for (const XString& header : m_DailyHeaders) ExportCachedRows(AttendanceKind::kDaily, header);
}

void ExpEngine::CreateStudentPeriodAttendanceFromDB() {
  if (!TableExists(Attendance().Db(), AttendanceKind::kPeriod.table)) {
    PutJobText("Period Attendance Table does not exist, skipping");
    return;
  }
  Log(7, "Exporting Period Attendance from DB");
  if (m_PeriodHeaders.empty()) {
    m_PeriodHeaders.push_back(AttendanceKind::kPeriod.header);
    Log(8,
        "CreateStudentPeriodAttendanceFromDB: Either no data returned or No Period Timeframe header set, "
        "assuming "
        "AttPerRef");
  }
  for (const XString& header : m_PeriodHeaders) ExportCachedRows(AttendanceKind::kPeriod, header);
}

bool ExpEngine::ExportCachedRows(const AttendanceKind& kind, const XString& header) {
  const bool period = &kind == &AttendanceKind::kPeriod;
  BeginTable(kind.cachedTitle, kind.file, 0);
  for (const XString& column : {XString("AttStdRef"), XString("AttDate"), header, XString("AttAttCodeRef"),
                                XString("AttAttReasonRef"), XString("AttExcused"), XString("AttAbs"),
                                XString("AttTardy"), XString("AttTruant"), XString("AttDiscipline")}) {
    AddHeaderColumn(&column);
  }
  XTextFile* out = UpdateFile();
  if (out == nullptr) LogAndThrow(2, "No update file is open");

  const bool withDefault = header == kind.header;
  sqlite::Database& cache = Attendance().Db();
  const bool held = ExportedCodesHeld();
  bool updatesFailed = false;
  // The key of the last row marked, for the log when the pass fails; the statement's text
  // is made only then, not for every row.
  XString lastKey[5];
  bool marked = false;
  try {
    try {
      CurrentHeader()->WriteHeaderLines(*out);
    } catch (const XException& e) {
      throw UpdateFileFailure{e};
    }
    try {
      Log(9, "Attendance Query: " + ChangedRowsSql(kind.table, kind.frameColumn, withDefault,
                                                   ("'" + header + "'").CStr(), false));
      sqlite::Query changed(cache, ChangedRowsSql(kind.table, kind.frameColumn, withDefault, "?", true));
      changed.BindText(1, header);
      sqlite::Query mark(cache, MarkRowSql(kind.table));
      // Columns found once by name; the rows are read by position.
      int32_t valueColumns[8];
      for (int i = 0; i < 8; ++i) valueColumns[i] = changed.FindColumn(kColumns[i]);
      const int32_t frameColumn = changed.FindColumn(kind.frameColumn);
      const int32_t newCodeColumn = changed.FindColumn("newcode");
      int32_t count = 0;
      XString values[8];
      XString rowId;
      XString timeFrame;
      XString newCode;
      XString line;
      const XString* const lineFields[] = {&timeFrame, &newCode,   &values[2], &values[3],
                                           &values[4], &values[5], &values[6], &values[7]};
      const XString* const key[5] = {&values[0], &values[1], &timeFrame, &newCode, &header};
      while (changed.Step()) {
        ++count;
        for (int i = 0; i < 8; ++i) values[i] = changed.StringColumnAt(valueColumns[i]).value_or(XString());
        rowId = changed.StringColumnAt(0).value_or(XString());
        timeFrame = changed.StringColumnAt(frameColumn).value_or(XString());
        newCode = changed.StringColumnAt(newCodeColumn).value_or(XString());
        XDate date;
        date.ParseIso(values[1]);
        line = LineBreaksToSpaces(values[0]);
        line += '\t';
        line += date.Format(kDateFormat);
        for (const XString* field : lineFields) {
          line += '\t';
          line += LineBreaksToSpaces(*field);
        }
        line += "\r\n";
        WriteLine(*out, line);
        // SQLite may end the held transaction by itself after an error; an update made
        // after that would be kept at once, before the update file is in place.
        if (updatesFailed || (held && !ExportedCodesHeld())) {
          updatesFailed = true;
          continue;
        }
        for (int i = 0; i < 5; ++i) lastKey[i] = *key[i];
        marked = true;
        try {
          mark.BindTextNoCopy(1, rowId);
          mark.Execute();
        } catch (const XException& e) {
          updatesFailed = true;
          Log(8, "Attendance: Update Failed: " + e.Message());
        }
      }
      Log(8, XString::Printf("Attendance Query: Wrote%d records.", static_cast<int>(count)));
    } catch (const XException& e) {
      // The period pass has always called the same failure a warning, the daily one an error.
      if (period) {
        Log(4, XString(kind.method) + " Warning: " + e.Message());
      } else {
        Log(8, XString(kind.method) + " Error: " + e.Message());
      }
      Log(9, "Update Query: " +
                 (marked ? MarkExportedSql(kind.table, kind.frameColumn, withDefault, lastKey) : XString()));
    }
    if (period && updatesFailed) Log(7, XString(kind.method) + " At least 1 update failed.");
    SISExpHeader::WriteEndMarker(*out);
  } catch (const UpdateFileFailure& failure) {
    LogAndThrow(2, failure.error.Message());
  }
  SetUpdateDateTime(XDateTime::Now());
  SetUpdateDate(XDate::Today());
  EndTable();
  return !updatesFailed;
}
