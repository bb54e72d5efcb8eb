#include "engine/exports/cached_attendance_export.h"

#include "engine/attendance_kind.h"
#include "export/school_config.h"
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

// The condition of the changed rows of a pass, with the header value as '%s' (logged) or as
// a parameter (run). The default header also takes rows stored without one.
XString ChangedCondition(bool withDefault, const char* header) {
  return withDefault ? XString::Printf("%s IS NOT NULL AND (%s <> %s OR %s IS NULL) AND (%s = %s OR %s = '')",
                                       "newcode", "newcode", "oldcode", "oldcode", "header", header, "header")
                     : XString::Printf("%s IS NOT NULL AND (%s <> %s OR %s IS NULL) AND %s = %s", "newcode",
                                       "newcode", "oldcode", "oldcode", "header", header);
}

// The SELECT of the changed rows of a pass as the log shows it.
XString ChangedRowsSql(const char* table, const char* frameColumn, bool withDefault, const char* header) {
  return XString::Printf("SELECT %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s FROM %s WHERE ", kColumns[0],
                         kColumns[1], kColumns[2], kColumns[3], kColumns[4], kColumns[5], kColumns[6],
                         kColumns[7], frameColumn, "oldcode", "newcode", table) +
         ChangedCondition(withDefault, header);
}

}  // namespace

// The same SELECT as it runs: each row's rowid first, the rows in rowid order, so that the
// rows read so far are exactly the changed rows up to the last rowid read.
XString ChangedRowsInOrderSql(const char* table, const char* frameColumn, bool withDefault) {
  return "SELECT rowid, " + ChangedRowsSql(table, frameColumn, withDefault, "?").From(7) + " ORDER BY rowid";
}

namespace {

// The UPDATE that marks one row exported, by its key with the values quoted: the form the
// log shows.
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

}  // namespace

// Marks exported every changed row up to a rowid (the first parameter; the header is the
// second): the rows read so far, in one statement. Every row the key form would match
// besides a changed row either is a changed row itself or already holds the code.
XString MarkReadRowsSql(const char* table, bool withDefault) {
  return XString::Printf("UPDATE %s SET %s=%s WHERE rowid <= ? AND ", table, "oldcode", "newcode") +
         ChangedCondition(withDefault, "?");
}

namespace {

// The rowids of the changed rows up to a rowid, in order, for marking them one at a time.
XString ReadRowIdsSql(const char* table, bool withDefault) {
  return XString::Printf("SELECT rowid FROM %s WHERE rowid <= ? AND ", table) +
         ChangedCondition(withDefault, "?") + " ORDER BY rowid";
}

// Marks one row exported by its rowid.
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
  // Asked of the intent, not of SQLite: after SQLite ended the held transaction by itself
  // (an I/O error, a full disk) in an earlier pass, this pass must not mark its rows at once.
  const bool held = HoldingExportedCodes();
  bool updatesFailed = false;
  // The last row read, whose line is written: every changed row up to it is to be marked.
  XString lastRowId;
  // Its key, for the log when the pass fails; the statement's text is made only then.
  XString lastKey[5];
  // Marks exported the changed rows read so far. The rows go in one statement; when that
  // fails (it is undone whole), one at a time in the order they were read, as far as the
  // first that fails: the rows before it stay marked and the rest come again next time.
  const auto markRead = [&] {
    if (lastRowId.IsEmpty() || updatesFailed) return;
    // SQLite may end the held transaction by itself after an error; an update made
    // after that would be kept at once, before the update file is in place.
    if (held && !ExportedCodesHeld()) {
      updatesFailed = true;
      return;
    }
    try {
      sqlite::Query all(cache, MarkReadRowsSql(kind.table, withDefault));
      all.BindText(1, lastRowId);
      all.BindText(2, header);
      all.Execute();
      return;
    } catch (const XException&) {
      // Found again below, one row at a time.
    }
    sqlite::Query read(cache, ReadRowIdsSql(kind.table, withDefault));
    read.BindText(1, lastRowId);
    read.BindText(2, header);
    sqlite::Query mark(cache, MarkRowSql(kind.table));
    while (read.Step()) {
      if (held && !ExportedCodesHeld()) {
        updatesFailed = true;
        return;
      }
      try {
        mark.BindText(1, read.StringColumnAt(0).value_or(XString()));
        mark.Execute();
      } catch (const XException& e) {
        updatesFailed = true;
        Log(8, "Attendance: Update Failed: " + e.Message());
        return;
      }
    }
  };
  try {
    try {
      CurrentHeader()->WriteHeaderLines(*out);
    } catch (const XException& e) {
      throw UpdateFileFailure{e};
    }
    try {
      Log(9, "Attendance Query: " +
                 ChangedRowsSql(kind.table, kind.frameColumn, withDefault, ("'" + header + "'").CStr()));
      sqlite::Query changed(cache, ChangedRowsInOrderSql(kind.table, kind.frameColumn, withDefault));
      changed.BindText(1, header);
      // Columns found once by name; the rows are read by position.
      int32_t valueColumns[8];
      for (int i = 0; i < 8; ++i) valueColumns[i] = changed.FindColumn(kColumns[i]);
      const int32_t frameColumn = changed.FindColumn(kind.frameColumn);
      const int32_t newCodeColumn = changed.FindColumn("newcode");
      int32_t count = 0;
      XString values[8];
      XString timeFrame;
      XString newCode;
      XString line;
      const XString* const lineFields[] = {&timeFrame, &newCode,   &values[2], &values[3],
                                           &values[4], &values[5], &values[6], &values[7]};
      const XString* const key[5] = {&values[0], &values[1], &timeFrame, &newCode, &header};
      while (changed.Step()) {
        ++count;
        for (int i = 0; i < 8; ++i) values[i] = changed.StringColumnAt(valueColumns[i]).value_or(XString());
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
        lastRowId = changed.StringColumnAt(0).value_or(XString());
        for (int i = 0; i < 5; ++i) lastKey[i] = *key[i];
      }
      markRead();
      Log(8, XString::Printf("Attendance Query: Wrote%d records.", static_cast<int>(count)));
    } catch (const XException& e) {
      // The rows whose lines are written are marked as they would have been row by row.
      const bool marked = !lastRowId.IsEmpty();
      try {
        markRead();
      } catch (const XException&) {
        updatesFailed = true;
      }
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
  const XDate stored = SchoolConfig::ReadUpdateDate(ImportFolder());
  if (m_AttendanceUnread && !stored.IsNull()) {
    // Nothing was read: the next run starts where this one did (the saved date is the one
    // set here less a day).
    XDate next = stored;
    next.AddDays(1);
    SetUpdateDate(next);
  } else {
    SetUpdateDateTime(XDateTime::Now());
    SetUpdateDate(XDate::Today());
  }
  EndTable();
  return !updatesFailed;
}
