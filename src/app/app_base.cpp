// The application object: signals wiring, status files, help, test and toolkit messages.
#include "app/app_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/app_progress_p.h"
#include "app/av_config_reader.h"
#include "foundation/x_clock.h"
#include "log/log_manager.h"
#include "log/secret_mask.h"
#include "messages/message_connections.h"
#include "messages/sis_message_writer.h"

// The "global" group exists before any parameter is registered, and the signals are connected
// here, so every later emit reaches the log and the message writer.
AppBase::AppBase(QObject* parent) : QObject(parent), appFinishedFile_(QStringLiteral("finished.tmp")) {
  addGroup(QStringLiteral("global"));
  logManager_ = LogManager::Instance();
  ConnectAppSignals(this, SISMessageWriter::Instance(), logManager_);
}

AppBase::~AppBase() = default;

// Goes through the signal, so a log line takes the same connections as every other report.
void AppBase::logEntry(int level, const QString& message, const QString& method) {
  emit writeLog(level, message, method);
}

// A progress of total 0 that is started and ended at once, with nothing in between.
void AppBase::emptyProgressPair() {
  emit writeProgress(kStart, 0);
  emit writeProgress(kEnd, -1);
}

// ---------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------
// Status file and the simple commands

int AppBase::finishCommand(int result, const QString& folder, const QString& message) {
  // Worked cases for the return: result 0 with no status file answers 1, result 2 answers 2 either
  // way, and result 0 with the file written answers 0.
  const bool written = writeStatusFile(result, folder, message);
  afterCommand();
  // A front end that waits for the status file would otherwise wait for ever on a
  // command reported as successful.
  return written || result != 0 ? result : 1;
}

bool AppBase::writeStatusFile(int result, const QString& folder, const QString& message) {
  // `defaults` takes `path` as the configuration file itself; there is no folder to write to.
  if (folder.isEmpty() || (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())) return true;
  const QString stamp = XClock::Now().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
  // Fields are tab-separated; only a failure carries the caller's text, and it passes through
  // SecretMask first.
  const QString line = stamp + (result != 0 ? QStringLiteral("\tFailed\t") + SecretMask::Apply(message)
                                            : QStringLiteral("\tSucceeded\tSucceeded"));
  // The name depends on appType_: a type "Tool" gives "ToolStatus.tmp".
  const QString statusName = appType_ + QStringLiteral("Status.tmp");
  const bool statusWritten = LogManager::writeFolderFile(folder, statusName, line);
  // The marker is tried only after the status line was written.
  const bool markerWritten =
      statusWritten && LogManager::writeFolderFile(folder, appFinishedFile_, QStringLiteral("finished"));
  if (markerWritten) return true;
  // Without its finished marker the command has not ended well: no status file may
  // still claim it succeeded.
  if (statusWritten && result == 0) LogManager::removeFolderFile(folder, statusName);
  // Names the file that failed: the marker when the status was written, else the status file.
  emit writeError(QStringLiteral("Status File Error"),
                  "Could not write to: " + folder + "/" + (statusWritten ? appFinishedFile_ : statusName));
  return false;
}

int AppBase::commandHelp() {
  emptyProgressPair();
  return 1;
}

int AppBase::validateHelp(int n) {
  emptyProgressPair();
  return n;
}

void AppBase::reportProblem(const QString& message) { emit writeError(QStringLiteral("App Problem"), message); }

int AppBase::commandTest(const QString& group, QString& message) {
  emit writeProgress(kStart, 0);
  // On failure the missing lines are queued by the check, and tellMissing adds the sentence on
  // standard error.
  int result = checkRequirements(group);
  if (result != 0) {
    message = QStringLiteral("Parameter not valid.");
    emit writeTest(QStringLiteral("fail"), group, message);
    tellMissing(QStringLiteral("test"), group);
  } else {
    // Any exception from testGroup becomes result 1 with an error line, so the end progress below
    // is still emitted.
    try {
      result = testGroup(group, message);
    } catch (...) {
      message = appType_ +
                " threw an uncaught exception, please contact Kestrelle Software Support to fix this issue.";
      emit writeError(appType_ + " Problem", message);
      result = 1;
    }
  }
  emit writeProgress(kEnd, -1);
  return result;
}

// ---------------------------------------------------------------------------------
// Toolkit messages

void AppBase::qMessageOutput(QtMsgType type, const QMessageLogContext&, const QString& text) {
  // A static handler has no instance, so it reaches the log and the writer through their
  // singletons; debug and info go only to the log, warnings and worse also go to the front end
  // under "options", and for a fatal message Qt aborts once the handler returns.
  LogManager* log = LogManager::Instance();
  SISMessageWriter* writer = SISMessageWriter::Instance();
  const QString method = QStringLiteral("AppBase::qMessageOutput");
  const QString key = QStringLiteral("options");
  switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
      log->log(8, text, method);
      break;
    case QtWarningMsg:
      log->log(4, text, method);
      writer->outWarning(key, text);
      break;
    case QtCriticalMsg:
      log->log(3, text, method);
      writer->outError(key, text);
      break;
    case QtFatalMsg:
      log->log(2, text, method);
      writer->outError(key, text);
      break;
  }
}
