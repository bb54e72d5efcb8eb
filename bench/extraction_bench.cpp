// The bridge's whole extraction against the floor: the same SQL statements the run sent,
// read through the same data source and driver by bench_odbc_dump and written to files.
// For each school size it generates a school with a year of attendance, then times, in
// turn and as often as asked: the first run of an empty import folder on the last school
// day, the floor of that run, the next day's run into the same folder, and its floor.
// Every figure is the median of the repeats. Run on demand:
//   cmake --build <build> --target bench && <build>/bench/bench_extraction
//       [--sizes=500,2000,10000,50000] [--repeats=3] [--data=DIR] [--csv=FILE] [--bridge=FILE]
// --data keeps the generated databases there and uses them again when the generator's
// arguments are the same; --csv writes the figures for bench/plot_extraction.py; --bridge
// times another build of the binary (a copy kept from before a change).
// Goals: the first run within 1.5 times its floor at every size; time per student at the
// largest size within 1.3 times that at 2,000; peak memory at most twice the largest table
// held in memory plus 40 MB. The SQLite driver holds a whole result while it is read, so
// the largest table held is what the floor's peak memory grows by over the floor running a
// single "SELECT 1". Exit code 1 when a goal is missed.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "measured_process.h"
#include "sent_statements.h"
#include "support/fake_time_library.h"

namespace {

// The school year ends on 24 May 2027 after 180 school days: a first run on that day reads
// every week of the year; the next day's run reads what changed since.
constexpr char kFirstRunTime[] = "2027-05-24 10:00:00";
constexpr char kNextRunTime[] = "2027-05-25 10:00:00";
constexpr int kSchoolDays = 180;
constexpr int kSeed = 2027;
constexpr double kRatioGoal = 1.5;
constexpr double kGrowthGoal = 1.3;
constexpr int kGrowthBase = 2000;
constexpr long long kMemorySlackKb = 40 * 1024;
constexpr char kDsn[] = "IlvaneBench";

struct Options {
  std::vector<int> sizes{500, 2000, 10000, 50000};
  int repeats = 3;
  QString data;
  QString csv;
  QString bridge = ILVANE_BRIDGE_BINARY;
};

std::optional<Options> ParseOptions(const QStringList& args) {
  Options options;
  for (const QString& arg : args.mid(1)) {
    const QString value = arg.section('=', 1);
    if (arg.startsWith("--sizes=")) {
      options.sizes.clear();
      for (const QString& size : value.split(',')) {
        bool ok = false;
        options.sizes.push_back(size.toInt(&ok));
        if (!ok || options.sizes.back() < 8) return std::nullopt;
      }
    } else if (arg.startsWith("--repeats=")) {
      options.repeats = value.toInt();
      if (options.repeats < 1) return std::nullopt;
    } else if (arg.startsWith("--data=")) {
      options.data = QDir(value).absolutePath();
    } else if (arg.startsWith("--csv=")) {
      options.csv = value;
    } else if (arg.startsWith("--bridge=")) {
      options.bridge = QFileInfo(value).absoluteFilePath();
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The database of one size in folder, generated unless the same arguments made it before;
// the seconds generating took (0 when reused), or nothing when the generator failed.
std::optional<double> Generate(const QString& folder, int students) {
  const QStringList args{ILVANE_SOURCE_DIR "/tools/make_ilvane_db.py",
                         "--out",
                         folder + "/ilvane.db",
                         "--odbcini",
                         folder + "/odbc.ini",
                         "--dsn",
                         kDsn,
                         "--schools",
                         "1",
                         "--students",
                         QString::number(students),
                         "--days",
                         QString::number(kSchoolDays),
                         "--seed",
                         QString::number(kSeed)};
  const QByteArray stamp = args.join('\n').toUtf8();
  QFile made(folder + "/generated-with.txt");
  if (made.open(QIODevice::ReadOnly) && made.readAll() == stamp && QFile::exists(folder + "/ilvane.db")) {
    return 0.0;
  }
  made.close();
  QDir().mkpath(folder);
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer timer;
  timer.start();
  p.start("python3", args);
  p.waitForFinished(-1);
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "generator failed:\n%s\n", p.readAll().constData());
    return std::nullopt;
  }
  if (made.open(QIODevice::WriteOnly)) made.write(stamp);
  return seconds;
}

// libfaketime is loaded into the measured program itself. The faketime wrapper would add a
// process, and it refuses to start when a semaphore of an earlier, killed wrapper with the
// same process id is left behind.
using ilvane::test::fakeTimeLibrary;

// A clean C-locale UTC environment with the data source and the clock pinned at time.
QStringList Environment(const QString& odbcIni, const char* time) {
  const QProcessEnvironment sys = QProcessEnvironment::systemEnvironment();
  return {"PATH=" + sys.value("PATH", "/usr/bin:/bin"),
          "HOME=" + sys.value("HOME", "/tmp"),
          "TZ=UTC",
          "LC_ALL=C",
          "LANG=C",
          "ODBCINI=" + odbcIni,
          "LD_PRELOAD=" + fakeTimeLibrary(),
          QString("FAKETIME=@") + time};
}

// What the floor did for one list of statements.
struct Floor {
  ProcessCost cost;
  long long statements = 0;
  long long rows = 0;
  long long largestBytes = 0;  // the biggest single result it wrote
  bool ok = false;
};

// The floor of the statements (one a line) in the file, writing into work/floor.
Floor RunFloor(const QString& db, const QString& statements, const QString& work, const char* time) {
  Floor floor;
  const QString out = work + "/floor";
  QDir().mkpath(out);
  // The floor runs under the same faked clock, so that both pay for it alike.
  floor.cost = RunMeasured({ILVANE_DUMP_BINARY, QString("--dsn=") + kDsn, "--user=bench",
                            "--pwd=Bench-Secret-1", "--statements=" + statements, "--out=" + out},
                           Environment(db + "/odbc.ini", time), work + "/floor.out", work + "/floor.err");
  QFile summary(work + "/floor.out");
  long long failed = -1, bytes = 0;
  floor.ok = floor.cost.exitCode == 0 && summary.open(QIODevice::ReadOnly) &&
             std::sscanf(summary.readAll().constData(),
                         "statements %lld failed %lld rows %lld bytes %lld largest %lld", &floor.statements,
                         &failed, &floor.rows, &bytes, &floor.largestBytes) == 5;
  if (!floor.ok) std::fprintf(stderr, "the floor failed, see %s/floor.err\n", qPrintable(work));
  QDir(out).removeRecursively();
  return floor;
}

// The figures of one run of the bridge and its floor.
struct Pass {
  ProcessCost bridge;
  Floor floor;
  bool ok = false;
};

// One run of the bridge at time into import, then the floor of the statements it sent.
Pass RunPass(const QString& bridge, const QString& db, const QString& import, const QString& work,
             const char* time) {
  Pass pass;
  const QString log = work + "/log";
  QDir().mkpath(log);
  pass.bridge = RunMeasured({bridge, "run", QString("--dsn=") + kDsn, "--user=bench", "--pwd=Bench-Secret-1",
                             "--school=1", "--path=" + import + "/", "--logpath=" + log + "/"},
                            Environment(db + "/odbc.ini", time), work + "/bridge.out", work + "/bridge.err");
  if (pass.bridge.exitCode != 0) {
    std::fprintf(stderr, "bridge run failed (%d), see %s/bridge.err\n", pass.bridge.exitCode,
                 qPrintable(work));
    return pass;
  }
  const QStringList logs = QDir(log).entryList({"*.log"}, QDir::Files);
  QString error;
  const QStringList statements =
      logs.size() == 1 ? SentStatements(log + "/" + logs.first(), &error) : QStringList();
  if (statements.isEmpty()) {
    std::fprintf(stderr, "no statements from the log in %s: %s\n", qPrintable(log), qPrintable(error));
    return pass;
  }
  QFile file(work + "/statements.sql");
  if (!file.open(QIODevice::WriteOnly)) return pass;
  file.write(statements.join('\n').toUtf8() + '\n');
  file.close();
  pass.floor = RunFloor(db, file.fileName(), work, time);
  pass.ok = pass.floor.ok;
  return pass;
}

// The floor's peak memory for a single "SELECT 1": what it holds before any table.
long long FloorBaselineKb(const QString& db, const QString& work) {
  QDir().mkpath(work);
  QFile file(work + "/baseline.sql");
  if (!file.open(QIODevice::WriteOnly)) return 0;
  file.write("SELECT 1\n");
  file.close();
  const Floor floor = RunFloor(db, file.fileName(), work, kFirstRunTime);
  return floor.ok ? floor.cost.peakRssKb : 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of every figure of the passes.
Pass MedianPass(const std::vector<Pass>& passes) {
  Pass m = passes.front();
  auto median = [&](const std::function<double(const Pass&)>& get) {
    std::vector<double> values;
    for (const Pass& p : passes) values.push_back(get(p));
    return Median(values);
  };
  m.bridge.wallSeconds = median([](const Pass& p) { return p.bridge.wallSeconds; });
  m.bridge.cpuSeconds = median([](const Pass& p) { return p.bridge.cpuSeconds; });
  m.bridge.peakRssKb = static_cast<long long>(median([](const Pass& p) { return p.bridge.peakRssKb; }));
  m.floor.cost.wallSeconds = median([](const Pass& p) { return p.floor.cost.wallSeconds; });
  m.floor.cost.cpuSeconds = median([](const Pass& p) { return p.floor.cost.cpuSeconds; });
  m.floor.cost.peakRssKb =
      static_cast<long long>(median([](const Pass& p) { return p.floor.cost.peakRssKb; }));
  return m;
}

struct SizeResult {
  int students = 0;
  double generateSeconds = 0;
  long long baselineKb = 0;  // the floor's peak for "SELECT 1"
  Pass first;
  Pass next;

  //! What the largest table the run reads takes in memory (see the goals above).
  long long LargestTableKb() const { return std::max(0LL, first.floor.cost.peakRssKb - baselineKb); }
  //! The peak memory the bridge may reach.
  long long MemoryBoundKb() const { return 2 * LargestTableKb() + kMemorySlackKb; }
};

std::optional<SizeResult> MeasureSize(const Options& options, const QString& dataFolder,
                                      const QString& workFolder, int students) {
  SizeResult result;
  result.students = students;
  const QString db = QString("%1/students-%2").arg(dataFolder).arg(students);
  const std::optional<double> generated = Generate(db, students);
  if (!generated) return std::nullopt;
  result.generateSeconds = *generated;
  const QString sizeWork = QString("%1/students-%2").arg(workFolder).arg(students);
  result.baselineKb = FloorBaselineKb(db, sizeWork + "/baseline");
  std::vector<Pass> first, next;
  for (int r = 0; r < options.repeats; ++r) {
    const QString work = QString("%1/repeat-%2").arg(sizeWork).arg(r + 1);
    const QString import = work + "/import";
    // A folder left by an interrupted benchmark would make the first run a later one.
    QDir(work).removeRecursively();
    first.push_back(RunPass(options.bridge, db, import, work + "/first", kFirstRunTime));
    if (!first.back().ok) return std::nullopt;
    next.push_back(RunPass(options.bridge, db, import, work + "/next", kNextRunTime));
    if (!next.back().ok) return std::nullopt;
    QDir(work).removeRecursively();
    std::fprintf(stderr, "  %d students, repeat %d: first run %.2f s (floor %.2f s), next day %.2f s\n",
                 students, r + 1, first.back().bridge.wallSeconds, first.back().floor.cost.wallSeconds,
                 next.back().bridge.wallSeconds);
  }
  QDir(sizeWork).removeRecursively();
  result.first = MedianPass(first);
  result.next = MedianPass(next);
  return result;
}

double Mb(long long kb) {
  return static_cast<double>(kb) / 1024.0;
}

void WriteCsv(const QString& path, const std::vector<SizeResult>& results) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return;
  }
  QTextStream out(&file);
  out << "students,generate_s,statements,rows,largest_result_bytes,largest_table_kb,memory_bound_kb,"
         "run_wall_s,run_cpu_s,run_rss_kb,floor_wall_s,floor_cpu_s,floor_rss_kb,"
         "next_statements,next_rows,next_wall_s,next_cpu_s,next_rss_kb,next_floor_wall_s,next_floor_cpu_s,"
         "next_floor_rss_kb\n";
  for (const SizeResult& r : results) {
    out << r.students << ',' << r.generateSeconds << ',' << r.first.floor.statements << ','
        << r.first.floor.rows << ',' << r.first.floor.largestBytes << ',' << r.LargestTableKb() << ','
        << r.MemoryBoundKb();
    for (const Pass* p : {&r.first, &r.next}) {
      if (p == &r.next) out << ',' << p->floor.statements << ',' << p->floor.rows;
      out << ',' << p->bridge.wallSeconds << ',' << p->bridge.cpuSeconds << ',' << p->bridge.peakRssKb << ','
          << p->floor.cost.wallSeconds << ',' << p->floor.cost.cpuSeconds << ',' << p->floor.cost.peakRssKb;
    }
    out << '\n';
  }
}

void PrintPasses(const char* title, const std::vector<SizeResult>& results, Pass SizeResult::*pass) {
  std::printf("\n%s\n", title);
  std::printf("%8s %9s %5s | %8s %8s %7s | %8s %8s %7s | %6s %6s | %9s %9s\n", "students", "rows", "stmts",
              "run s", "cpu s", "peak MB", "floor s", "cpu s", "peak MB", "wall x", "cpu x", "rows/s",
              "floor r/s");
  for (const SizeResult& r : results) {
    const Pass& p = r.*pass;
    const ProcessCost& f = p.floor.cost;
    std::printf("%8d %9lld %5lld | %8.2f %8.2f %7.1f | %8.2f %8.2f %7.1f | %6.2f %6.2f | %9.0f %9.0f\n",
                r.students, p.floor.rows, p.floor.statements, p.bridge.wallSeconds, p.bridge.cpuSeconds,
                Mb(p.bridge.peakRssKb), f.wallSeconds, f.cpuSeconds, Mb(f.peakRssKb),
                p.bridge.wallSeconds / f.wallSeconds, p.bridge.cpuSeconds / f.cpuSeconds,
                static_cast<double>(p.floor.rows) / p.bridge.wallSeconds,
                static_cast<double>(p.floor.rows) / f.wallSeconds);
  }
}

// Prints the goals, each met or missed; true when every one is met.
bool PrintGoals(const std::vector<SizeResult>& results) {
  bool met = true;
  std::printf("\ngoals\n");
  for (const SizeResult& r : results) {
    const double ratio = r.first.bridge.wallSeconds / r.first.floor.cost.wallSeconds;
    const bool fast = ratio <= kRatioGoal, small = r.first.bridge.peakRssKb <= r.MemoryBoundKb();
    met = met && fast && small;
    std::printf(
        "%8d students: run %.2f x floor (goal %.1f) %s; peak %.1f MB, bound %.1f MB (2 x %.1f + 40) %s\n",
        r.students, ratio, kRatioGoal, fast ? "met" : "MISSED", Mb(r.first.bridge.peakRssKb),
        Mb(r.MemoryBoundKb()), Mb(r.LargestTableKb()), small ? "met" : "MISSED");
  }
  const auto base = std::find_if(results.begin(), results.end(),
                                 [](const SizeResult& r) { return r.students == kGrowthBase; });
  if (base != results.end() && results.back().students > kGrowthBase) {
    const SizeResult& top = results.back();
    const double perBase = base->first.bridge.wallSeconds / base->students;
    const double perTop = top.first.bridge.wallSeconds / top.students;
    const double growth = perTop / perBase;
    const double cpuGrowth =
        (top.first.bridge.cpuSeconds / top.students) / (base->first.bridge.cpuSeconds / base->students);
    met = met && growth <= kGrowthGoal;
    std::printf("time per student: %.2f ms at %d, %.2f ms at %d: %.2f x (cpu %.2f x; goal %.1f) %s\n",
                perBase * 1000, kGrowthBase, perTop * 1000, top.students, growth, cpuGrowth, kGrowthGoal,
                growth <= kGrowthGoal ? "met" : "MISSED");
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const std::optional<Options> options = ParseOptions(args);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [--sizes=500,2000,10000,50000] [--repeats=3] [--data=DIR] [--csv=FILE] "
                 "[--bridge=FILE]\n",
                 argv[0]);
    return 2;
  }
  if (fakeTimeLibrary().isEmpty()) {
    std::fprintf(stderr, "libfaketime is not installed (Debian package libfaketime)\n");
    return 2;
  }
  QTemporaryDir scratch;
  const QString data = options->data.isEmpty() ? scratch.path() + "/data" : options->data;
  const QString work = (options->data.isEmpty() ? scratch.path() : options->data) + "/work";
  std::vector<SizeResult> results;
  for (int students : options->sizes) {
    std::fprintf(stderr, "%d students\n", students);
    const std::optional<SizeResult> result = MeasureSize(*options, data, work, students);
    if (!result) return 1;
    if (result->generateSeconds > 0) {
      std::fprintf(stderr, "  generated in %.1f s\n", result->generateSeconds);
    }
    results.push_back(*result);
  }
  std::printf(
      "one school, %d school days of attendance; medians of %d repeats; faked clock %s, next day %s\n",
      kSchoolDays, options->repeats, kFirstRunTime, kNextRunTime);
  PrintPasses("first run (empty import folder) against its floor", results, &SizeResult::first);
  PrintPasses("next day's run against its floor", results, &SizeResult::next);
  const bool met = PrintGoals(results);
  if (!options->csv.isEmpty()) WriteCsv(options->csv, results);
  return met ? 0 : 1;
}
