// Attendance runs of the engine over a generated school year: the first run of an import
// folder (empty cache, every code of the year exported) against the next day's run (a few
// hundred changed codes), by time stamp and through the cache, side by side. Run on demand:
//   cmake --build <build> --target bench && <build>/bench/bench_attendance_run
// The goal: the next day's run costs at most 15 % of the first.
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/exp_engine.h"
#include "foundation/x_clock.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;

constexpr int kStudents = 2000;
constexpr int kSchoolDays = 180;  // 17 August 2026 to 24 May 2027
constexpr int kChangedRows = 300;
constexpr double kGoal = 0.15;

struct Timed {
  bool ok = false;
  double seconds = 0;
  int updateLines = 0;
};

// One attendance run of school 1 at 10:00 on day, in a fresh engine as the frame makes one.
Timed Run(const IlvaneDb& db, const QString& import, const QDate& day) {
  XClock::SetFixed(QDateTime(day, QTime(10, 0)));
  const QStringList before = QDir(import).entryList({"*.PDU"}, QDir::Files);
  Timed timed;
  const auto start = std::chrono::steady_clock::now();
  {
    ExpEngine engine;
    timed.ok = engine.Execute({{"dsn", db.dsn()},
                               {"user", "reader"},
                               {"pwd", "s3cret"},
                               {"school", "1"},
                               {"linkstaff", "false"},
                               {"path", import}},
                              BridgeTaskBase::kAttendanceFlag);
  }
  timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  XClock::SetFixed(std::nullopt);
  for (const QString& name : QDir(import).entryList({"*.PDU"}, QDir::Files)) {
    if (before.contains(name)) continue;
    QFile file(import + name);
    if (file.open(QIODevice::ReadOnly)) {
      // Record lines: every line of a section that is neither comment, column line nor marker.
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.count('\t') == 9 && !line.startsWith("AttStdRef")) ++timed.updateLines;
      }
    }
  }
  return timed;
}

struct ModeResult {
  const char* mode;
  Timed first;
  Timed next;
};

ModeResult Measure(const char* mode, const char* variant, const QString& folder) {
  IlvaneDbOptions options;
  options.schools = 1;
  options.students = kStudents;
  options.days = kSchoolDays;
  options.seed = 2027;
  options.variant = QString::fromLatin1(variant);
  const IlvaneDb db = IlvaneDb::generate(options, folder + "/db");
  db.applyToProcess();
  const bool timeStamp = QString::fromLatin1(variant) == "full";
  // Every row stamped on its own day, so that the next day's changes are exactly those below.
  if (timeStamp) db.execute("UPDATE ATT SET DTS = substr(DT, 1, 10) || ' 08:00:00'");
  const QString import = folder + "/import/";

  ModeResult result{mode, Run(db, import, QDate(2027, 5, 24)), {}};
  // The day's corrections, spread over the last two weeks: another code for the day.
  db.execute(
      QString(
          "UPDATE ATT SET AL = CASE AL WHEN 'A' THEN 'E' ELSE 'A' END%1 WHERE rowid IN (SELECT rowid "
          "FROM ATT WHERE SC = 1 AND DEL = 0 AND AL <> '' AND DT >= '2027-05-10' ORDER BY rowid LIMIT %2)")
          .arg(timeStamp ? ", DTS = '2027-05-24 15:00:00'" : "")
          .arg(kChangedRows));
  result.next = Run(db, import, QDate(2027, 5, 25));
  return result;
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const ModeResult results[] = {
      Measure("by time stamp", "full", dir.filePath("stamp")),
      Measure("through the cache", "no-dts", dir.filePath("cache")),
  };
  std::printf("attendance runs of school 1: %d students, %d school days, daily and ten period codes\n",
              kStudents, kSchoolDays);
  std::printf("%-18s %14s %8s %14s %8s %7s  %s\n", "mode", "first run (s)", "lines", "next day (s)", "lines",
              "ratio", "goal");
  bool met = true;
  for (const ModeResult& r : results) {
    const double ratio = r.next.seconds / r.first.seconds;
    met = met && r.first.ok && r.next.ok && ratio <= kGoal;
    std::printf("%-18s %14.3f %8d %14.3f %8d %6.1f%%  %s%s\n", r.mode, r.first.seconds, r.first.updateLines,
                r.next.seconds, r.next.updateLines, ratio * 100, ratio <= kGoal ? "met" : "MISSED",
                r.first.ok && r.next.ok ? "" : " (a run failed)");
  }
  std::printf("goal: the next day's run costs at most %.0f%% of the first\n", kGoal * 100);
  return met ? 0 : 1;
}
