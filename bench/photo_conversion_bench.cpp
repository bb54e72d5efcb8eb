// The first run of a 2,000-student school with a picture each: the photo steps on one
// thread (the floor) against the same steps on the worker pool, over the same photo
// folder in one process. Run on demand:
//   cmake --build <build> --target bench && <build>/bench/bench_photo_conversion [folder [rounds]]
// The district (database and pictures, about 20 MB) is generated into folder, or a
// temporary folder; a folder that already holds one is used as it is. Each round runs
// the floor and the pool once, alternately; the best time of each counts, so that a
// round slowed by other work on the machine does not.
#include <Magick++.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "engine/exp_engine.h"
#include "engine/photo_batch.h"
#include "foundation/x_clock.h"
#include "foundation/x_date_locale.h"

namespace {

const char kStudents[] = "2000";
const char kPictureSize[] = "600x800";
const char kDsn[] = "IlvanePhotoBench";

class BenchEngine : public ExpEngine {
 public:
  using ExpEngine::m_PhotoWorkers;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The district: one school of kStudents students and their teachers, a PNG picture of
// kPictureSize for each of them besides the generator's fixed cases.
bool Generate(const QString& folder) {
  if (QFile::exists(folder + "/odbc.ini")) return true;
  std::printf("Generating %s students with %s pictures into %s ...\n", kStudents, kPictureSize,
              qPrintable(folder));
  QProcess python;
  python.setProcessChannelMode(QProcess::ForwardedChannels);
  python.start("python3", {QStringLiteral(ILVANE_SOURCE_DIR "/tools/make_ilvane_db.py"),
                           "--out",
                           folder + "/ilvane.db",
                           "--odbcini",
                           folder + "/odbc.ini.part",
                           "--dsn",
                           kDsn,
                           "--schools",
                           "1",
                           "--students",
                           kStudents,
                           "--days",
                           "5",
                           "--seed",
                           "5",
                           "--photos",
                           folder + "/photos",
                           "--photo-size",
                           kPictureSize,
                           "--photos-all"});
  if (!python.waitForFinished(-1) || python.exitCode() != 0) return false;
  return QFile::rename(folder + "/odbc.ini.part", folder + "/odbc.ini");
}

struct Timing {
  double photoSeconds = 0;  // from "Reading Student Photos..." to the step after the photos
  double cpuSeconds = 0;    // CPU time of the process during the photo steps
  double runSeconds = 0;    // the whole demographic run
  std::map<QString, QByteArray> photos;
};

Timing RunOnce(const QString& dsn, const QString& import, int32_t workers) {
  Timing timing;
  QDir(import).removeRecursively();
  BenchEngine engine;
  engine.m_PhotoWorkers = workers;
  using Clock = std::chrono::steady_clock;
  Clock::time_point photoStart;
  double cpuStart = 0;
  bool inPhotos = false;
  QObject::connect(&engine, &AppTaskBase::writeProgressIncrement, [&](const QString& text) {
    if (text == "Reading Student Photos...") {
      photoStart = Clock::now();
      cpuStart = CpuSeconds();
      inPhotos = true;
    } else if (inPhotos && text != "Reading Staff Photos...") {
      timing.photoSeconds = std::chrono::duration<double>(Clock::now() - photoStart).count();
      timing.cpuSeconds = CpuSeconds() - cpuStart;
      inPhotos = false;
    }
  });
  const QMap<QString, QString> parameters{{"dsn", dsn},    {"user", "bench"},      {"pwd", "bench"},
                                          {"school", "1"}, {"path", import + "/"}, {"linkstaff", "false"}};
  const Clock::time_point start = Clock::now();
  if (!engine.Execute(parameters, ExpEngine::kDemographicFlag)) std::printf("The run failed.\n");
  timing.runSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  QDirIterator it(import + "/Extracted Photos", QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    file.open(QIODevice::ReadOnly);
    timing.photos[file.fileName().mid(import.size())] = file.readAll();
  }
  return timing;
}

void Print(const char* label, const Timing& t) {
  std::printf("%-50s photo steps %7.2f s (CPU %7.2f s)   whole run %7.2f s\n", label, t.photoSeconds,
              t.cpuSeconds, t.runSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  XDateLocale::Initialise();
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QDir(argv[1]).absolutePath() : temporary.path();
  QDir().mkpath(folder);
  if (!Generate(folder)) {
    std::printf("Generating the district failed.\n");
    return 1;
  }
  setenv("ODBCINI", qPrintable(folder + "/odbc.ini"), 1);
  // The day the generated district is laid out around.
  XClock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));

  const int32_t workers = PhotoBatch::WorkerCount(0, 1 << 20);
  std::printf("%u cores; the pool converts on %d threads.\n", std::thread::hardware_concurrency(), workers);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  Timing serial;
  Timing parallel;
  for (int round = 0; round < rounds; ++round) {
    Timing one = RunOnce(kDsn, folder + "/import-serial", 1);
    Timing pool = RunOnce(kDsn, folder + "/import-parallel", 0);
    std::printf("round %d: one thread %.2f s, worker pool %.2f s\n", round + 1, one.photoSeconds,
                pool.photoSeconds);
    if (round == 0 || one.photoSeconds < serial.photoSeconds) serial = std::move(one);
    if (round == 0 || pool.photoSeconds < parallel.photoSeconds) parallel = std::move(pool);
  }
  // The floor once more with ImageMagick's own threads allowed, to show what they add
  // to one conversion at a time (the pool limits them to one per picture).
  Magick::ResourceLimits::thread(std::thread::hardware_concurrency());
  const Timing magickThreads = RunOnce(kDsn, folder + "/import-magick-threads", 1);
  Magick::ResourceLimits::thread(1);

  std::printf("%zu pictures converted (%zu the same in every run: %s)\n", serial.photos.size(),
              parallel.photos.size(),
              serial.photos == parallel.photos && serial.photos == magickThreads.photos ? "yes" : "NO");
  std::printf("best of %d rounds:\n", rounds);
  Print("one thread (floor):", serial);
  Print("worker pool:", parallel);
  Print("one thread, ImageMagick threads allowed (once):", magickThreads);
  std::printf("speed-up of the photo steps: %.2fx (goal 1.7x); floor with ImageMagick threads: %.2fx\n",
              serial.photoSeconds / parallel.photoSeconds, serial.photoSeconds / magickThreads.photoSeconds);
  return 0;
}
