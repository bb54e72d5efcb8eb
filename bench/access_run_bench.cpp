// A whole run of the bridge over an Access school file of 2,000 students against the
// same run over the SQLite database the same school was written to (reached through the
// SQLite ODBC driver), the floor. The Access run includes opening the file and copying
// every table the run reads. Run on demand:
//   cmake --build <build> --target bench && <build>/bench/bench_access_run
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStudents = 2000;
constexpr int kRepeats = 3;
constexpr double kTarget = 2.0;  // the Access run may take at most twice the floor

bool Generate(const QString& folder) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("python3",
          {ILVANE_SOURCE_DIR "/tools/make_ilvane_db.py", "--out", folder + "/ilvane.db", "--odbcini",
           folder + "/odbc.ini", "--dsn", "IlvaneBench", "--schools", "1", "--students",
           QString::number(kStudents), "--days", "20", "--seed", "11", "--mdb-folder", folder + "/master"});
  p.waitForFinished(600000);
  if (p.exitCode() != 0) std::fprintf(stderr, "generator failed:\n%s\n", p.readAll().constData());
  return p.exitCode() == 0;
}

// Seconds of one run of the bridge with the source arguments, into a fresh folder.
double Run(const QString& folder, const QStringList& source, int repeat) {
  const QString path =
      QString("%1/import-%2-%3/").arg(folder).arg(source.first().section('=', 0, 0).mid(2)).arg(repeat);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ODBCINI", folder + "/odbc.ini");
  env.insert("TZ", "UTC");
  p.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  p.start("faketime", QStringList{"-f", "@2026-12-13 10:00:00", ILVANE_BRIDGE_BINARY, "run", "--school=1",
                                  "--path=" + path, "--user=bench", "--pwd=Bench-Secret-1"} +
                          source);
  p.waitForFinished(600000);
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  if (p.exitCode() != 0) std::fprintf(stderr, "run failed: %s\n", p.readAllStandardError().constData());
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  QTemporaryDir folder;
  if (!folder.isValid() || !Generate(folder.path())) return 1;
  const QString master = folder.path() + "/master/";
  std::printf("school of %d students, file %lld bytes; median of %d runs each\n", kStudents,
              static_cast<long long>(QFile(master + "SCH26001.mdb").size()), kRepeats);
  std::vector<double> floor, access;
  for (int i = 0; i < kRepeats; ++i) {
    floor.push_back(Run(folder.path(), {"--dsn=IlvaneBench"}, i));
    access.push_back(
        Run(folder.path(), {"--masterfolder=" + master, "--securityfile=" + master + "System.mdw"}, i));
  }
  const double f = Median(floor), a = Median(access);
  std::printf("run over SQLite (ODBC), floor: %.3f s\n", f);
  std::printf("run over the Access file:      %.3f s\n", a);
  std::printf("ratio %.2f (target at most %.2f): %s\n", a / f, kTarget, a / f <= kTarget ? "within" : "OVER");
  return 0;
}
