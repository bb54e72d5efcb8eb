#include "sqlitewrapper/attendance_cache.h"

#include <sqlite3.h>

#include "foundation/x_date_time.h"
#include "sqlitewrapper/query.h"

namespace {

// The values of one cache row. The time-frame column is "timeframe" or "perkey" by kind.
enum Field : int {
  kStdKey,
  kAttDate,
  kTimeFrame,
  kReason,
  kExcused,
  kAbsent,
  kTardy,
  kTruant,
  kDiscipline,
  kHeader,
  kOldCode,
  kNewCode,
  kFieldCount
};
constexpr const char* kColumnNames[kFieldCount] = {"stdkey",     "attdate", nullptr,   "reason",
                                                   "excused",    "absent",  "tardy",   "truant",
                                                   "discipline", "header",  "oldcode", "newcode"};

enum Shape : int { kUpdateNew, kUpdateOld, kUpdateBoth, kInsertNew, kInsertOld, kInsertBoth, kShapeCount };

// Each statement is kept as the text the log has always shown: a bare %s is a name (the
// table first, then the column of each field in turn) and '%s' is the value of the same
// field. The prepared form puts a parameter where the log puts the quoted value.
struct StatementShape {
  const char* pattern;
  int fieldCount;
  Field fields[12];
};

constexpr const char* kUpdateSix =
    "UPDATE %s SET %s='%s', %s='%s', %s='%s', %s='%s', %s='%s', %s='%s' WHERE %s='%s' AND %s='%s' AND "
    "%s='%s' AND "
    "%s='%s'";

constexpr StatementShape kShapes[kShapeCount] = {
    {kUpdateSix,
     10,
     {kNewCode, kExcused, kAbsent, kTardy, kTruant, kDiscipline, kStdKey, kAttDate, kTimeFrame, kHeader}},
    {kUpdateSix,
     10,
     {kOldCode, kExcused, kAbsent, kTardy, kTruant, kDiscipline, kStdKey, kAttDate, kTimeFrame, kHeader}},
    // Both codes known: the row is found without its header column.
    {"UPDATE %s SET %s='%s', %s='%s', %s='%s', %s='%s', %s='%s', %s='%s', %s='%s' WHERE %s='%s' AND %s='%s' "
     "AND "
     "%s='%s'",
     10,
     {kNewCode, kOldCode, kExcused, kAbsent, kTardy, kDiscipline, kTruant, kStdKey, kAttDate, kTimeFrame}},
    {"INSERT INTO %s (%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s) VALUES ('%s', '%s', '%s', '%s','%s', '%s', "
     "'%s', "
     "'%s', '%s', '%s', '%s')",
     11,
     {kStdKey, kAttDate, kReason, kExcused, kAbsent, kTardy, kTruant, kDiscipline, kTimeFrame, kHeader,
      kNewCode}},
    {"INSERT INTO %s (%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s) VALUES ('%s', '%s', '%s', '%s', '%s', "
     "'%s', '%s', "
     "'%s', '%s', '%s', '%s')",
     11,
     {kStdKey, kAttDate, kReason, kExcused, kAbsent, kTardy, kTruant, kDiscipline, kTimeFrame, kHeader,
      kOldCode}},
    {"INSERT INTO %s (%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s) VALUES ('%s', '%s', '%s', '%s', '%s', "
     "'%s', "
     "'%s', '%s', '%s', '%s', '%s', '%s')",
     12,
     {kStdKey, kAttDate, kReason, kExcused, kAbsent, kTardy, kTruant, kDiscipline, kTimeFrame, kHeader,
      kOldCode, kNewCode}},
};

constexpr const char* kUpdatePrefix = "Attendance: Update Row: ";
constexpr const char* kInsertPrefix = "Attendance: Insert Row: ";
constexpr const char* kUpdateConfigQuery = "SELECT UPDATED FROM UPDATECONFIG WHERE ELEMENT=";

// Removing apostrophes is how values were always made fit for the cache. The statements
// bind their values now, but existing files hold the stripped keys, so keep stripping.
XString WithoutApostrophes(const XString& value) {
  XString cleaned = value;
  if (cleaned.FindChar('\'') != cleaned.Length()) cleaned.RemoveChars("'");
  return cleaned;
}

// "yyyy-mm-dd", written directly: the fill calls this millions of times.
XString CacheDate(const XDate& date) {
  if (date.IsNull()) return XString();
  int year = 0, month = 0, day = 0;
  date.GetYMD(year, month, day);
  const char text[] = {char('0' + year / 1000 % 10),
                       char('0' + year / 100 % 10),
                       char('0' + year / 10 % 10),
                       char('0' + year % 10),
                       '-',
                       char('0' + month / 10),
                       char('0' + month % 10),
                       '-',
                       char('0' + day / 10),
                       char('0' + day % 10)};
  return XString(text, static_cast<int32_t>(sizeof text));
}

}  // namespace

struct AttendanceCache::Kind {
  int index;
  const char* table;
  const char* timeFrameColumn;
  const char* title;
  const char* fileName;
};

struct AttendanceCache::Row {
  XString values[kFieldCount];
};

AttendanceCache::AttendanceCache(LogSink& log) : log_(&log) {}

LogSink& AttendanceCache::RedirectLog(LogSink& log) {
  LogSink& previous = *log_;
  log_ = &log;
  return previous;
}

AttendanceCache::~AttendanceCache() {
  ForgetStatements();
}

void AttendanceCache::SetImportFolder(const XFileSpec& folder) {
  importFolder_ = folder;
}

void AttendanceCache::SetDateFormat(const XString& format) {
  dateFormat_ = format;
}

const AttendanceCache::Kind* AttendanceCache::FindKind(const XString& kind) {
  static constexpr Kind kKinds[] = {
      {0, "DAILY_ATT", "timeframe", "Student Daily Attendance", "StudentDailyAtt.pef"},
      {1, "PERIOD_ATT", "perkey", "Student Period Attendance", "StudentPeriodAtt.pef"},
  };
  for (const Kind& candidate : kKinds) {
    if (kind == candidate.table) return &candidate;
  }
  return nullptr;
}

const AttendanceCache::Kind* AttendanceCache::RequireKind(const XString& kind, const char* logPrefix) {
  const Kind* k = FindKind(kind);
  if (!k) log_->Log(8, logPrefix + XString("no attendance table for ") + kind, XString());
  return k;
}

XString AttendanceCache::Render(int shape, const Kind& kind, const Row* row) {
  const StatementShape& s = kShapes[shape];
  XString text;
  int names = -1;  // -1: the table comes first
  int values = 0;
  for (const char* p = s.pattern; *p; ++p) {
    if (p[0] == '\'' && p[1] == '%' && p[2] == 's' && p[3] == '\'') {
      const Field field = s.fields[values++];
      if (row) {
        text += '\'';
        text += row->values[field];
        text += '\'';
      } else {
        text += '?';
      }
      p += 3;
    } else if (p[0] == '%' && p[1] == 's') {
      if (names < 0) {
        text += kind.table;
      } else {
        const Field field = s.fields[names];
        text += field == kTimeFrame ? kind.timeFrameColumn : kColumnNames[field];
      }
      ++names;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

void AttendanceCache::ForgetStatements() {
  for (auto& kind : statements_) {
    for (auto& statement : kind) statement.reset();
  }
  for (auto& lookup : dayLookups_) lookup.reset();
}

int32_t AttendanceCache::Run(const Kind& kind, int shape, const Row& row, const char* logPrefix) {
  try {
    auto& statement = statements_[kind.index][shape];
    if (!statement) statement = std::make_unique<sqlite::Query>(db_, Render(shape, kind, nullptr));
    const StatementShape& s = kShapes[shape];
    // The row outlives the run of the statement, and every run binds all its values again.
    for (int i = 0; i < s.fieldCount; ++i) statement->BindTextNoCopy(i + 1, row.values[s.fields[i]]);
    return statement->Execute();
  } catch (const XException& e) {
    // The full text is built only here, on the rare failure, not for every row.
    log_->Log(8, XString(logPrefix) + Render(shape, kind, &row), XString());
    log_->Log(8, XString(logPrefix) + e.Message(), XString());
    return -1;
  }
}

bool AttendanceCache::SetAttendanceDatabase(const XFileSpec& folder) {
  XFileSpec spec = folder;
  if (!spec.Exists()) {
    log_->Log(8, "Folder does not exist" + folder.Path() + " trying: " + importFolder_.Path(),
              "SetAttendanceDatabase");
    spec = importFolder_;
  }
  spec.AddFolder("Attendance");
  // Every student's attendance lives here: the folder is the bridge user's alone, even
  // where the import folder is shared with the importer's group. A folder made earlier
  // keeps the mode it was given.
  spec.Create(0700);
  spec.SetName("Attendance.db");
  try {
    // One thread at a time uses the connection (the reading, or the fill beside it, never both
    // at once, handed over under the fill's lock): SQLite's per-call locking is of no use.
    if (!db_.IsOpen())
      db_.Open(spec.Path(), XString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  } catch (const XException& e) {
    log_->Log(8, "Set Database: " + e.Message(), "SetAttendanceDatabase");
    log_->Log(8, "Tried to set: " + folder.Path() + " tried: " + spec.Path(), "SetAttendanceDatabase");
    return false;
  }
  // SQLite reads the file only at the first statement. A damaged file would make every
  // later statement fail one by one, each failure logged and passed over, and attendance
  // would silently never be exported again: it is found out here instead.
  try {
    db_.Execute("SELECT COUNT(*) FROM sqlite_master");
  } catch (const XException& e) {
    unreadable_ = "The attendance cache cannot be read: " + spec.Path() + ": " + e.Message();
    log_->Log(3, unreadable_, XString());
    try {
      db_.Close();
    } catch (const XException&) {
      // Nothing was written through it; the reason above is the one to report.
    }
    return false;
  }
  return true;
}

void AttendanceCache::RequireOpen(const XFileSpec& folder) {
  if (db_.IsOpen()) return;
  unreadable_ = XString();
  if (!SetAttendanceDatabase(folder)) {
    throw XException(unreadable_.IsEmpty()
                         ? XString("The attendance cache cannot be opened in: ") + folder.Path()
                         : unreadable_);
  }
}

bool AttendanceCache::CreateTable(const XString& kind) {
  const Kind* k = FindKind(kind);
  if (!k) return true;
  try {
    db_.ExecuteFormatted(
        "CREATE TABLE %s (%s VARCHAR(100), %s DATETIME, %s VARCHAR(100), %s VARCHAR(100), %s VARCHAR(100), "
        "%s "
        "VARCHAR(100), %s VARCHAR(100), %s VARCHAR(100), %s VARCHAR(100), %s VARCHAR(10), %s VARCHAR(100), "
        "%s "
        "VARCHAR(100), PRIMARY KEY (%s, %s, %s, %s))",
        k->table, "stdkey", "attdate", k->timeFrameColumn, "reason", "excused", "absent", "tardy", "truant",
        "discipline", "header", "oldcode", "newcode", "stdkey", "attdate", k->timeFrameColumn, "header");
  } catch (const XException& e) {
    log_->Log(8, XString("Attendance: Create Table Failed: ") + k->table + ": " + e.Message(), XString());
  }
  return true;
}

void AttendanceCache::BlankNewCodeInSQLiteDB(const XString& kind, const XDate& date) {
  const Kind* k = FindKind(kind);
  if (!k) return;
  try {
    sqlite::Query blank(db_,
                        XString::Printf("UPDATE %s SET %s='' WHERE %s >= ?", k->table, "newcode", "attdate"));
    blank.BindText(1, CacheDate(date));
    blank.Execute();
  } catch (const XException& e) {
    log_->Log(8, "Attendance::BlankNewCodeInSQLiteDB: " + e.Message(), XString());
  }
}

void AttendanceCache::LoadStudents(const char* table, const std::vector<XString>& students) {
  // A temporary table lives with the connection only: the cache file keeps its tables.
  db_.ExecuteFormatted(
      "CREATE TEMP TABLE IF NOT EXISTS %s (stdkey VARCHAR(100) PRIMARY KEY, given VARCHAR(100))", table);
  db_.ExecuteFormatted("DELETE FROM temp.%s", table);
  sqlite::Query insert(db_, XString::Printf("INSERT OR IGNORE INTO temp.%s VALUES (?, ?)", table));
  for (const XString& key : students) {
    XString cleaned = WithoutApostrophes(key);
    cleaned.Trim();
    insert.BindText(1, cleaned);
    insert.BindText(2, key);
    insert.Execute();
  }
}

void AttendanceCache::BlankReadCodes(const XString& kind, const XDate& from, const XDate& to,
                                     const std::vector<XString>& students) {
  const Kind* k = FindKind(kind);
  if (!k) return;
  LoadStudents("students_to_blank", students);
  sqlite::Query blank(db_, XString::Printf("UPDATE %s SET %s='' WHERE %s >= ? AND %s <= ? AND %s IN "
                                           "(SELECT stdkey FROM temp.students_to_blank)",
                                           k->table, "newcode", "attdate", "attdate", "stdkey"));
  blank.BindText(1, CacheDate(from));
  // '~' sorts after every date text: no end.
  blank.BindText(2, to.IsNull() ? XString("~") : CacheDate(to));
  blank.Execute();
}

std::vector<XString> AttendanceCache::ExchangeReadStudents(const XString& kind,
                                                           const std::vector<XString>& students) {
  const Kind* k = FindKind(kind);
  if (!k) return {};
  const bool remembered = TableExists(db_, "READ_STUDENTS");
  db_.Execute(
      "CREATE TABLE IF NOT EXISTS READ_STUDENTS (kind VARCHAR(10), stdkey VARCHAR(100), PRIMARY KEY (kind, "
      "stdkey))");
  // The students read now go into a temporary table; the rest is one statement each.
  LoadStudents("read_now", students);
  std::vector<XString> newcomers;
  if (remembered) {
    sqlite::Query look(
        db_,
        "SELECT given FROM temp.read_now WHERE stdkey NOT IN (SELECT stdkey FROM main.READ_STUDENTS "
        "WHERE kind = ?)");
    look.BindText(1, XString(k->table));
    while (look.Step()) newcomers.push_back(look.StringColumnAt(0).value_or(XString()));
  }
  sqlite::Query forget(db_, "DELETE FROM main.READ_STUDENTS WHERE kind = ?");
  forget.BindText(1, XString(k->table));
  forget.Execute();
  sqlite::Query remember(db_,
                         "INSERT INTO main.READ_STUDENTS (kind, stdkey) SELECT ?, stdkey FROM temp.read_now");
  remember.BindText(1, XString(k->table));
  remember.Execute();
  return newcomers;
}

AttendanceCache::TableStart AttendanceCache::StartAttTable(const XString& kind, bool cacheMode,
                                                           const XDate& storedUpdateDate,
                                                           const XString& storedOverlap, bool begin,
                                                           bool blank) {
  currentKind_ = kind;
  log_->Log(7, "Start Attendance Table at: " + XDateTime::Now().Format("dd/mm/yyyy|hh:nn:ss") + " ",
            XString());
  // Codes read into a cache that is not there would be lost: the run stops instead.
  RequireOpen(importFolder_);
  if (begin && !db_.InTransaction()) db_.Execute("begin transaction");
  CreateTable(kind);

  TableStart start;
  if (const Kind* k = FindKind(kind)) {
    start.title = k->title;
    start.fileName = k->fileName;
  }
  start.updateDate = storedUpdateDate;
  log_->Log(8, "StartAttTable: After: Update Date is: " + start.updateDate.Format(dateFormat_.CStr()),
            XString());
  if (cacheMode) {
    start.overlap = storedOverlap.IsEmpty() ? XString("14") : storedOverlap;
    // Day 0 marks "never exported": it is not moved, and with a null date every row is blanked.
    if (!start.updateDate.IsNull() && start.updateDate != XDate(0))
      start.updateDate.SubtractDays(start.overlap->ToInt());
    if (blank) BlankNewCodeInSQLiteDB(kind, start.updateDate);
  }
  log_->Log(
      8, "StartAttTable: Before StartTable: Update Date is: " + start.updateDate.Format(dateFormat_.CStr()),
      XString());
  return start;
}

AttendanceCache::Row AttendanceCache::MakeRow(const XString& stdKey, const XDate& date,
                                              const XString& timeFrame, const XString& header,
                                              const XString& oldCode, const XString& newCode,
                                              const XString& reason, const XString& excused,
                                              const XString& absent, const XString& tardy,
                                              const XString& truant, const XString& discipline) const {
  Row row;
  row.values[kStdKey] = WithoutApostrophes(stdKey);
  row.values[kAttDate] = CacheDate(date);
  row.values[kTimeFrame] = WithoutApostrophes(timeFrame);
  row.values[kHeader] = header;
  row.values[kOldCode] = WithoutApostrophes(oldCode);
  row.values[kNewCode] = WithoutApostrophes(newCode);
  row.values[kReason] = WithoutApostrophes(reason);
  row.values[kExcused] = WithoutApostrophes(excused);
  row.values[kAbsent] = WithoutApostrophes(absent);
  row.values[kTardy] = WithoutApostrophes(tardy);
  row.values[kTruant] = WithoutApostrophes(truant);
  row.values[kDiscipline] = WithoutApostrophes(discipline);
  return row;
}

int32_t AttendanceCache::UpdateRow(const XString& kind, const XString& stdKey, const XDate& date,
                                   const XString& timeFrame, const XString& header, const XString& oldCode,
                                   const XString& newCode, const XString& reason, const XString& excused,
                                   const XString& absent, const XString& tardy, const XString& truant,
                                   const XString& discipline) {
  const Kind* k = RequireKind(kind, kUpdatePrefix);
  if (!k) return -1;
  const Row row = MakeRow(stdKey, date, timeFrame, header, oldCode, newCode, reason, excused, absent, tardy,
                          truant, discipline);
  const XString& oldValue = row.values[kOldCode];
  const XString& newValue = row.values[kNewCode];
  // One case per call. A read with an empty code only clears the new code: the old code
  // stays, so a code cleared in the SIS goes out once as an empty code. Clearing the old
  // code too would leave both empty and the change would never be exported.
  int shape = kUpdateNew;
  if (!oldValue.IsEmpty()) shape = newValue.IsEmpty() ? kUpdateOld : kUpdateBoth;
  const int32_t changed = Run(*k, shape, row, kUpdatePrefix);
  if (changed != 0) return changed;
  return Insert(*k, row);
}

bool AttendanceCache::MayHoldDay(const XString& kind, const XString& stdKey, const XDate& date,
                                 const XString& header) {
  const Kind* k = FindKind(kind);
  if (!k) return true;
  try {
    auto& lookup = dayLookups_[static_cast<size_t>(k->index)];
    if (!lookup) {
      lookup = std::make_unique<sqlite::Query>(
          db_, XString::Printf("SELECT 1 FROM %s WHERE %s=? AND %s=? AND %s=? LIMIT 1", k->table, "stdkey",
                               "attdate", "header"));
    }
    const XString key = WithoutApostrophes(stdKey);
    const XString day = CacheDate(date);
    lookup->BindTextNoCopy(1, key);
    lookup->BindTextNoCopy(2, day);
    lookup->BindTextNoCopy(3, header);
    const bool found = lookup->Step();
    lookup->Reset();
    return found;
  } catch (const XException&) {
    // Without an answer every code goes through UpdateRow, which reports what fails.
    return true;
  }
}

int32_t AttendanceCache::InsertRow(const XString& kind, const XString& stdKey, const XDate& date,
                                   const XString& timeFrame, const XString& header, const XString& oldCode,
                                   const XString& newCode, const XString& reason, const XString& excused,
                                   const XString& absent, const XString& tardy, const XString& truant,
                                   const XString& discipline) {
  const Kind* k = RequireKind(kind, kInsertPrefix);
  if (!k) return -1;
  return Insert(*k, MakeRow(stdKey, date, timeFrame, header, oldCode, newCode, reason, excused, absent, tardy,
                            truant, discipline));
}

int32_t AttendanceCache::Insert(const Kind& kind, const Row& row) {
  const bool noOld = row.values[kOldCode].IsEmpty();
  const bool noNew = row.values[kNewCode].IsEmpty();
  if (noOld && noNew) return 0;
  // Without an old code the column stays NULL: the row has never been exported.
  const int shape = noOld ? kInsertNew : (noNew ? kInsertOld : kInsertBoth);
  return Run(kind, shape, row, kInsertPrefix);
}

bool AttendanceCache::TableExists(sqlite::Database& database, const XString& name) {
  try {
    sqlite::Query query(database, "SELECT * FROM sqlite_master WHERE type='table' AND name=?");
    query.BindText(1, name);
    return query.Step();
  } catch (const XException& e) {
    log_->Log(8, "SQLite: Create Table Failed: " + name + ": " + e.Message(), XString());
    return false;
  }
}

bool AttendanceCache::CheckSQLiteUpdateDate(const XString& name) {
  try {
    sqlite::Query query(db_, XString(kUpdateConfigQuery) + "?");
    query.BindText(1, name);
    log_->Log(9, "UpdateConfig Query: " + XString(kUpdateConfigQuery) + "'" + name + "'", XString());
    XDateTime stamp;
    while (query.Step()) {
      const std::optional<XString> updated = query.StringColumn("UPDATED");
      stamp = updated ? XDateTime::ParseTimestamp(*updated) : XDateTime();
    }
    // Without a stamp the table counts as written on day 0, so it is stale.
    if (stamp.IsNull()) stamp = XDateTime(XDate(0), XTime(0));
    stamp.Add(0, 12);
    return XDateTime::Now() > stamp;
  } catch (const XException& e) {
    log_->Log(8, "Check SQLite Update Date: " + e.Message(), XString());
    return true;
  }
}

void AttendanceCache::DropTable(const XString& name) {
  if (!CheckSQLiteUpdateDate(name)) return;
  // Only the two cache tables are ever dropped, whatever name the caller passes.
  const Kind* k = FindKind(name);
  if (!k) return;
  try {
    // Statements prepared on the table would hold it; they are prepared again on next use.
    for (auto& statement : statements_[k->index]) statement.reset();
    dayLookups_[static_cast<size_t>(k->index)].reset();
    db_.Execute(XString("DROP TABLE ") + k->table);
  } catch (const XException& e) {
    log_->Log(3, "Failed to Drop table: " + name + ": " + e.Message(), XString());
  }
}

void AttendanceCache::DeleteDatabase() {
  ForgetStatements();
  db_.Close();
  // Without an import folder the path would name a folder at the file-system root.
  if (importFolder_.IsEmpty()) return;
  XFileSpec file = importFolder_;
  file.AddFolder("Attendance");
  file.SetName("Attendance.db");
  try {
    file.Delete();
  } catch (const XException&) {
    log_->Log(8, "Attendance: Database could not be deleted", XString());
  }
}
