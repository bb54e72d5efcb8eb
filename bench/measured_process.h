#pragma once

#include <QString>
#include <QStringList>

//! What one child process cost, counting every process it waited for.
struct ProcessCost {
  int exitCode = -1;        //!< the exit code; -1 when it could not start or was killed
  double wallSeconds = 0;   //!< from start to end, as a clock on the wall sees it
  double cpuSeconds = 0;    //!< user and system time together
  long long peakRssKb = 0;  //!< the largest resident set of any of its processes, in KiB
};

//! Runs command (program first, looked up in PATH) with exactly the environment entries
//! given ("NAME=value"), standard output into outFile and standard error into errFile,
//! and waits for it. The cost comes from wait4, so it is the child's own account, not a
//! sample.
ProcessCost RunMeasured(const QStringList& command, const QStringList& environment, const QString& outFile,
                        const QString& errFile);
