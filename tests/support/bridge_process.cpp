#include "support/bridge_process.h"

#include <QFile>
#include <QProcess>

#include "support/fake_time_library.h"

namespace ilvane::test {

namespace {
QStringList splitLines(const QString& text) {
  QString t = text;
  t.replace("\r\n", "\n");
  QStringList lines = t.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
}  // namespace

QStringList BridgeRun::outLines() const {
  return splitLines(out);
}
QStringList BridgeRun::errLines() const {
  return splitLines(err);
}

QString bridgeBinary() {
  return QStringLiteral(ILVANE_BRIDGE_BINARY);
}

QString sourcePath(const QString& relative) {
  return QStringLiteral(ILVANE_SOURCE_DIR) + "/" + relative;
}

QByteArray readFileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

BridgeRun runBridge(const QStringList& args, const BridgeRunOptions& options) {
  QProcess p;
  startBridge(p, args, options);
  return finishBridge(p);
}

void startBridge(QProcess& p, const QStringList& args, const BridgeRunOptions& options) {
  QProcessEnvironment env;
  const QProcessEnvironment sys = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", sys.value("PATH", "/usr/bin:/bin"));
  env.insert("HOME", sys.value("HOME", "/tmp"));
  env.insert("TZ", "UTC");
  env.insert("LC_ALL", "C");
  env.insert("LANG", "C");
  // A sanitizer build of the binary reads its settings (suppressions, leak checks) from these.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (sys.contains(name)) env.insert(name, sys.value(name));
  }
  if (!options.wrapper.isEmpty() && sys.contains("ASAN_OPTIONS")) {
    // The leak checker refuses to work under a tracer such as strace and fails the process.
    env.insert("ASAN_OPTIONS", sys.value("ASAN_OPTIONS") + ":detect_leaks=0");
  }
  if (!options.fakeTime.isEmpty()) {
    // libfaketime pins "today" for the whole process; "@" keeps the clock running from there,
    // a bare time stops it there.
    // It is preloaded directly: the faketime wrapper names a semaphore after its own process
    // id and leaves it behind when it is killed, and a later wrapper given the same id fails.
    const QString library = fakeTimeLibrary();
    env.insert("LD_PRELOAD", library.isEmpty() ? QStringLiteral("libfaketime.so.1") : library);
    env.insert("FAKETIME", (options.stopClock ? "" : "@") + options.fakeTime);
  }
  for (const QString& key : options.env.keys()) env.insert(key, options.env.value(key));
  p.setProcessEnvironment(env);
  if (!options.workingDir.isEmpty()) p.setWorkingDirectory(options.workingDir);
  QStringList command = options.wrapper;
  command << bridgeBinary() << args;
  p.start(command.first(), command.mid(1));
  p.closeWriteChannel();
}

BridgeRun finishBridge(QProcess& p) {
  BridgeRun run;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    run.exitCode = -2;
  } else {
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
  }
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

}  // namespace ilvane::test
