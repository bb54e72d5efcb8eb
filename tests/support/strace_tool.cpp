/*
 * Looks strace up on the PATH and, if found, runs it once on the program true while injecting an
 * EPERM failure into getpid, to learn whether tracing with fault injection works here. The
 * returned path is filled in only when that probe exits with status zero; otherwise message
 * carries strace's error text.
 */
#include "support/strace_tool.h"

#include <QProcess>
#include <QStandardPaths>

namespace ilvane::test {

StraceCheck checkStrace() {
  StraceCheck check;
  const QString strace = QStandardPaths::findExecutable("strace");
  if (strace.isEmpty()) {
    check.message = "strace is not installed; scripts/install-deps.sh installs it";
    return check;
  }
  QProcess probe;
  probe.start(strace, {"-f", "-qq", "-o", "/dev/null", "-e", "inject=getpid:error=EPERM", "true"});
  probe.waitForFinished();
  const QString refusal = QString::fromLocal8Bit(probe.readAllStandardError());
  // A nonzero exit means strace itself failed; "Operation not permitted" in its error output is
  // taken as the environment denying ptrace, so callers can skip.
  if (probe.exitCode() != 0) {
    check.refused = refusal.contains("Operation not permitted");
    check.message = "strace cannot trace a process here: " + refusal;
    return check;
  }
  check.path = strace;
  return check;
}

}  // namespace ilvane::test
