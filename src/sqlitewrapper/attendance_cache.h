#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/x_date.h"
#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"
#include "log/log_sink.h"
#include "sqlitewrapper/database.h"

namespace sqlite {
class Query;
}

//! The attendance cache: the SQLite file "Attendance/Attendance.db" that remembers, per
//! student, day, time frame and file column, the code read in the latest run ("newcode")
//! and the code last written to an update file ("oldcode"). The table writer owns one
//! and forwards its attendance operations here; the export engine runs its own SELECT,
//! UPDATE and transaction statements on Db().
//! Values from the SIS never become SQL text: every statement binds them.
class AttendanceCache {
 public:
  //! What StartAttTable hands back to the writer, which then starts the table file.
  struct TableStart {
    XString title;     //!< "Student Daily Attendance", "Student Period Attendance" or empty
    XString fileName;  //!< "StudentDailyAtt.pef", "StudentPeriodAtt.pef" or empty
    XDate updateDate;  //!< the run's attendance cursor (moved back by the overlap in cache mode)
    std::optional<XString> overlap;  //!< the overlap in days as text; set only in cache mode
  };

  //! log receives every entry of the cache; it must outlive the cache.
  explicit AttendanceCache(LogSink& log);
  //! Finalizes the cached statements and closes the file; never throws.
  ~AttendanceCache();
  AttendanceCache(const AttendanceCache&) = delete;
  AttendanceCache& operator=(const AttendanceCache&) = delete;

  //! The import folder: home of the cache, and the fallback for a folder that does not exist.
  void SetImportFolder(const XFileSpec& folder);
  //! Sends the cache's entries to log from now on and returns the sink they went to until
  //! now; log must outlive its use.
  LogSink& RedirectLog(LogSink& log);
  //! The writer's date format, used only in log texts (default "mm/dd/yyyy").
  void SetDateFormat(const XString& format);
  //! The kind given to the latest StartAttTable ("DAILY_ATT", "PERIOD_ATT"), empty before.
  const XString& CurrentKind() const { return currentKind_; }
  //! The cache connection (closed until SetAttendanceDatabase succeeds).
  sqlite::Database& Db() { return db_; }
  //! The cache connection, read only.
  const sqlite::Database& Db() const { return db_; }

  //! Opens "Attendance/Attendance.db" below folder (the import folder when folder does not
  //! exist), creating the subfolder. Returns true when the cache is open afterwards; an
  //! already open cache stays in use. Failures creating the folder are thrown.
  bool SetAttendanceDatabase(const XFileSpec& folder);
  //! Opens the cache below folder as SetAttendanceDatabase does unless it is open; throws
  //! XException with the reason when it cannot be opened or read.
  void RequireOpen(const XFileSpec& folder);
  //! Creates the table of kind ("DAILY_ATT" or "PERIOD_ATT"; other kinds: nothing). A failure
  //! (normally: the table exists) is logged at level 8. Always returns true.
  bool CreateTable(const XString& kind);
  //! Sets newcode to '' in every row of kind dated on or after date (every row for a null
  //! date). Failures are logged at level 8; unknown kinds do nothing.
  void BlankNewCodeInSQLiteDB(const XString& kind, const XDate& date);
  //! Sets newcode to '' in the rows of kind dated from `from` to `to` (either null: open on
  //! that side) whose student is one of students (keys cleaned as UpdateRow cleans them):
  //! the rows a reading of those students and days is about to read again, so that a code
  //! the SIS no longer holds comes out as removed. Rows of other students, who were not
  //! read, keep their codes. Unknown kinds do nothing; failures are thrown (XException),
  //! since codes not blanked would never come out as removed.
  void BlankReadCodes(const XString& kind, const XDate& from, const XDate& to,
                      const std::vector<XString>& students);
  //! The students of students (keys as given) that the latest reading of kind did not read,
  //! and students remembered as the ones read now (in the table "READ_STUDENTS", created
  //! when missing: a cache without it answers none, as every student was read before). A
  //! student back from leaving or from another school may have days the last readings never
  //! sent. Unknown kinds answer none. Failures are thrown (XException).
  std::vector<XString> ExchangeReadStudents(const XString& kind, const std::vector<XString>& students);
  //! Opens the cache, creates the kind's table and computes the attendance cursor from
  //! storedUpdateDate and storedOverlap (the run configuration's "UpdateDate" and
  //! "OverlapInDays"); in cacheMode moves the cursor back by the overlap ("14" when empty)
  //! and blanks the new codes from it on. The caller starts the table file with the result.
  //! With begin, a transaction is begun as soon as the cache is open, so that the table's
  //! creation and the blanking are kept together with the codes the caller records in it.
  //! Without blank the caller blanks what it reads itself (BlankReadCodes).
  TableStart StartAttTable(const XString& kind, bool cacheMode, const XDate& storedUpdateDate,
                           const XString& storedOverlap, bool begin = false, bool blank = true);
  //! Records one code read (see the .cpp for the three cases). Apostrophes are removed from
  //! every value but the header. Returns the rows changed by the last statement, or -1 after
  //! a logged failure.
  int32_t UpdateRow(const XString& kind, const XString& stdKey, const XDate& date, const XString& timeFrame,
                    const XString& header, const XString& oldCode, const XString& newCode,
                    const XString& reason, const XString& excused, const XString& absent,
                    const XString& tardy, const XString& truant, const XString& discipline);
  //! False only when the cache holds no row of kind for the student and day under header,
  //! whatever its time frame (the keys cleaned as UpdateRow cleans them): then an empty code
  //! of that day has nothing to clear. A failed look-up, or an unknown kind, answers true.
  bool MayHoldDay(const XString& kind, const XString& stdKey, const XDate& date, const XString& header);
  //! Inserts one row; both codes empty insert nothing. Returns the rows inserted (0 or 1),
  //! or -1 after a logged failure (for example an existing key).
  int32_t InsertRow(const XString& kind, const XString& stdKey, const XDate& date, const XString& timeFrame,
                    const XString& header, const XString& oldCode, const XString& newCode,
                    const XString& reason, const XString& excused, const XString& absent,
                    const XString& tardy, const XString& truant, const XString& discipline);
  //! True when database holds a table named name; failures are logged at level 8 and give false.
  bool TableExists(sqlite::Database& database, const XString& name);
  //! True when the table's UPDATECONFIG time stamp is older than 12 hours, missing or unreadable.
  bool CheckSQLiteUpdateDate(const XString& name);
  //! Drops "DAILY_ATT" or "PERIOD_ATT" when stale; other names are never dropped. Failures are
  //! logged at level 3.
  void DropTable(const XString& name);
  //! Closes the cache (a failing close is thrown) and deletes the import folder's cache file.
  void DeleteDatabase();

 private:
  struct Kind;
  struct Row;
  // Fills the temporary table `table` (created when missing) with students: the key as the
  // cache stores it (stdkey) and as given (given). Failures are thrown.
  void LoadStudents(const char* table, const std::vector<XString>& students);
  static const Kind* FindKind(const XString& kind);
  // FindKind that logs an unknown kind under logPrefix.
  const Kind* RequireKind(const XString& kind, const char* logPrefix);
  // The statement text of a shape: values as "?" when row is null, else quoted for the log.
  static XString Render(int shape, const Kind& kind, const Row* row);
  Row MakeRow(const XString& stdKey, const XDate& date, const XString& timeFrame, const XString& header,
              const XString& oldCode, const XString& newCode, const XString& reason, const XString& excused,
              const XString& absent, const XString& tardy, const XString& truant,
              const XString& discipline) const;
  int32_t Insert(const Kind& kind, const Row& row);
  int32_t Run(const Kind& kind, int shape, const Row& row, const char* logPrefix);
  void ForgetStatements();

  LogSink* log_;
  sqlite::Database db_;
  XFileSpec importFolder_;
  XString dateFormat_ = "mm/dd/yyyy";
  XString currentKind_;
  // Prepared on first use and reused for the rest of the run: [kind][statement shape].
  std::array<std::array<std::unique_ptr<sqlite::Query>, 6>, 2> statements_;
  //! Why the last SetAttendanceDatabase could not read the file; empty when it could.
  XString unreadable_;
  // The look-up of MayHoldDay, per kind, prepared the same way.
  std::array<std::unique_ptr<sqlite::Query>, 2> dayLookups_;
};
