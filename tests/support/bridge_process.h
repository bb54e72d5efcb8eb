#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace ilvane::test {

//! What one run of the built binary printed and returned.
struct BridgeRun {
  int exitCode = -1;
  QString out;  //!< standard output, CR LF and LF kept as written
  QString err;  //!< standard error
  QStringList outLines() const;
  QStringList errLines() const;
};

//! Options for running the binary.
struct BridgeRunOptions {
  //! "YYYY-MM-DD hh:mm:ss" to pin the clock with libfaketime; empty runs on the real clock.
  QString fakeTime;
  //! With fakeTime: keep the clock standing there for the whole run instead of letting it
  //! run on, for runs whose time stamps must not depend on how long they take.
  bool stopClock = false;
  //! Extra environment entries (HOME, ODBCINI ...), added to a clean C-locale UTC environment.
  QProcessEnvironment env;
  QString workingDir;
  //! A command the binary runs under (a tracer and its arguments), under libfaketime as well; empty: none.
  QStringList wrapper;
};

//! Runs build/ilvane-bridge with the arguments and waits (at most 120 s) for it to end.
BridgeRun runBridge(const QStringList& args, const BridgeRunOptions& options = {});

//! Starts build/ilvane-bridge in process, as runBridge does, without waiting for it:
//! for runs that a test lets meet each other.
void startBridge(QProcess& process, const QStringList& args, const BridgeRunOptions& options = {});
//! Waits (at most 120 s) for a run started by startBridge to end and collects its output.
BridgeRun finishBridge(QProcess& process);

//! Path of the built binary.
QString bridgeBinary();

//! Path inside the source tree.
QString sourcePath(const QString& relative);

//! Reads a whole file as bytes; empty when missing.
QByteArray readFileBytes(const QString& path);

}  // namespace ilvane::test
