// Fills the attendance cache with a school year of readings and compares the time with
// the floor: the same rows put in with one prepared INSERT. Run on demand:
//   cmake --build <build> --target bench && <build>/bench/bench_attendance_cache
#include <sqlite3.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "sqlitewrapper/attendance_cache.h"

namespace {

constexpr int kStudents = 2000;
constexpr int kSchoolDays = 180;
constexpr int kPeriods = 10;

// Discards every message, so logging adds nothing to the measured times.
class SilentLog : public LogSink {
 public:
  void Log(int, const XString&, const XString&) override {}
};

// A year of readings: per student and school day one daily code and ten period codes,
// most of them empty, as an attendance table holds them.
struct Year {
  std::vector<XString> students;
  std::vector<XDate> days;
  // One byte per student and day at index s * kSchoolDays + d, holding 0 for an empty reading or 1
  // to 5 for a letter in codes.
  std::vector<unsigned char> daily;   // [student][day] -> index into codes
  // Ten bytes per student and day, at (s * kSchoolDays + d) * kPeriods + p.
  std::vector<unsigned char> period;  // [student][day][period]
  // Index 0 is the empty code most readings point at, so a code needs no copy per reading.
  std::vector<XString> codes = {"", "A", "T", "E", "U", "S"};

  Year() {
    // A fixed seed gives the same year on every run, so the floor and both cache fills see
    // identical rows.
    std::mt19937 random(20240320);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> code(1, 5);
    for (int s = 0; s < kStudents; ++s) students.push_back(XString::Printf("%06d", 100000 + s));
    // Walks calendar days from 4 September 2023 and keeps only those whose WeekDay() is below 5,
    // until 180 are collected.
    for (XDate day(2023, 9, 4); static_cast<int>(days.size()) < kSchoolDays; day.AddDays(1)) {
      if (day.WeekDay() < 5) days.push_back(day);
    }
    // A draw below 6 out of 0..99 gives about 6 % of daily readings a code from 1 to 5; the rest
    // stay 0.
    for (int i = 0; i < kStudents * kSchoolDays; ++i) daily.push_back(percent(random) < 6 ? code(random) : 0);
    // Period readings get a code about 4 % of the time.
    for (int i = 0; i < kStudents * kSchoolDays * kPeriods; ++i)
      period.push_back(percent(random) < 4 ? code(random) : 0);
  }
  // With 2,000 students and 180 days: 360,000 daily plus 3,600,000 period readings, 3,960,000 in
  // all.
  int64_t Readings() const { return int64_t(daily.size() + period.size()); }
};

const XString kNone;
const XString kDay("DAY");
const XString kDailyHeader("AttTimeFrameRef");
const XString kPeriodHeader("AttPerRef");
// Built once, so the ten period keys are not made again for every call.
const XString kFrames[kPeriods] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One run's reading: every code into the cache, in one transaction as the export does.
double FillCache(AttendanceCache& cache, const Year& year) {
  const auto start = std::chrono::steady_clock::now();
  // One transaction spares SQLite a commit after every statement, which would dominate the time.
  cache.Db().Execute("begin transaction");
  for (int s = 0; s < kStudents; ++s) {
    for (int d = 0; d < kSchoolDays; ++d) {
      const int at = s * kSchoolDays + d;
      for (int p = 0; p < kPeriods; ++p) {
        // Per student and day, ten period rows go in before the daily row, each code looked up
        // through its byte index.
        cache.UpdateRow("PERIOD_ATT", year.students[s], year.days[d], kFrames[p], kPeriodHeader, kNone,
                        year.codes[year.period[at * kPeriods + p]], kNone, kNone, kNone, kNone, kNone, kNone);
      }
      cache.UpdateRow("DAILY_ATT", year.students[s], year.days[d], kDay, kDailyHeader, kNone,
                      year.codes[year.daily[at]], kNone, kNone, kNone, kNone, kNone, kNone);
    }
  }
  cache.Db().Execute("commit transaction");
  return Seconds(start);
}

// SQLITE_TRANSIENT makes SQLite copy each text, since the date string lives only for one
// student-day; the reset lets the statement be stepped again.
void Bind(sqlite3_stmt* insert, const XString* values[6]) {
  for (int i = 0; i < 6; ++i)
    sqlite3_bind_text(insert, i + 1, values[i]->CStr(), values[i]->Length(), SQLITE_TRANSIENT);
  sqlite3_step(insert);
  sqlite3_reset(insert);
}

// The floor: the same readings written straight in with one prepared INSERT per table.
double InsertFloor(sqlite::Database& db, const Year& year) {
  const char* sql[2] = {
      "INSERT INTO PERIOD_ATT (stdkey, attdate, perkey, header, newcode, reason) VALUES (?, ?, ?, ?, ?, ?)",
      "INSERT INTO DAILY_ATT (stdkey, attdate, timeframe, header, newcode, reason) VALUES (?, ?, ?, ?, ?, "
      "?)"};
  sqlite3_stmt* insert[2] = {};
  // Prepared before the timer starts, so only binding and stepping are measured.
  for (int i = 0; i < 2; ++i) sqlite3_prepare_v2(db.Handle(), sql[i], -1, &insert[i], nullptr);
  const auto start = std::chrono::steady_clock::now();
  db.Execute("begin transaction");
  for (int s = 0; s < kStudents; ++s) {
    for (int d = 0; d < kSchoolDays; ++d) {
      const int at = s * kSchoolDays + d;
      // Formatted once per student-day and shared by its ten period rows and the daily row.
      const XString date = year.days[d].Format("yyyy-mm-dd");
      for (int p = 0; p < kPeriods; ++p) {
        const XString* values[6] = {&year.students[s],
                                    &date,
                                    &kFrames[p],
                                    &kPeriodHeader,
                                    &year.codes[year.period[at * kPeriods + p]],
                                    &kNone};
        Bind(insert[0], values);
      }
      const XString* values[6] = {&year.students[s],           &date, &kDay, &kDailyHeader,
                                  &year.codes[year.daily[at]], &kNone};
      Bind(insert[1], values);
    }
  }
  db.Execute("commit transaction");
  const double seconds = Seconds(start);
  // Finalized after the time is taken, so cleanup is not counted.
  for (sqlite3_stmt* statement : insert) sqlite3_finalize(statement);
  return seconds;
}

// dir.filePath("") plus the slash yields the temporary folder itself, ending in a slash.
XFileSpec FolderIn(const QTemporaryDir& dir, const char* name) {
  return XFileSpec(XString::FromQString(dir.filePath(name) + "/"));
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const Year year;
  SilentLog log;

  // This cache serves only to create the two tables and hand over its database for the plain
  // INSERTs.
  AttendanceCache floorCache(log);
  const XFileSpec floorFolder = FolderIn(dir, "");
  floorFolder.Create();
  floorCache.SetImportFolder(floorFolder);
  floorCache.SetAttendanceDatabase(floorFolder);
  floorCache.CreateTable("DAILY_ATT");
  floorCache.CreateTable("PERIOD_ATT");
  const double floor = InsertFloor(floorCache.Db(), year);
  // Removes the floor's database, so the cache created next in the same folder starts empty.
  floorCache.DeleteDatabase();

  AttendanceCache cache(log);
  cache.SetImportFolder(floorFolder);
  cache.SetAttendanceDatabase(floorFolder);
  cache.CreateTable("DAILY_ATT");
  cache.CreateTable("PERIOD_ATT");
  // Every reading goes into empty tables here.
  const double first = FillCache(cache, year);
  // The next run blanks the year and reads it again: now the cached codes are updated.
  cache.BlankNewCodeInSQLiteDB("DAILY_ATT", XDate());
  cache.BlankNewCodeInSQLiteDB("PERIOD_ATT", XDate());
  const double again = FillCache(cache, year);

  std::printf("readings: %lld (%d students, %d days, daily + %d periods)\n",
              static_cast<long long>(year.Readings()), kStudents, kSchoolDays, kPeriods);
  std::printf("floor, one prepared INSERT per reading: %8.3f s\n", floor);
  // A ratio of 2.00 means the fill took twice the floor, e.g. 3.0 s against 1.5 s.
  std::printf("cache fill, first run (empty cache):    %8.3f s  ratio %.2f\n", first, first / floor);
  std::printf("cache fill, next run (cached codes):     %8.3f s  ratio %.2f\n", again, again / floor);
  return 0;
}
