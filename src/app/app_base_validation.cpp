// Validation mode: canned outcomes so a front end can test its handling of each.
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

// ---------------------------------------------------------------------------------
// Validation mode: canned outcomes so a front end can test its handling of each.

int AppBase::cannedOutcome(int n) {
  // Shared by the validate commands, with n returned as the exit code. 3 starts progress without
  // ending it, 2 sends no marker at all, and any other number sends the empty progress pair.
  if (n == 3) {
    emit writeProgress(kStart, 0);  // a progress that never ends
  } else if (n != 2) {
    emptyProgressPair();
  }
  return n;
}

int AppBase::validateParams(int n, QString& message) {
  const QString paramkey = values.value(QStringLiteral("paramkey"));
  // 0 runs the real params command. 1 with a paramkey adds missing-requirement lines, and 4 adds
  // the not-found warning for the group or the paramkey. Every case other than 0 ends in
  // cannedOutcome.
  if (n == 0) return commandParams(message);
  if (n == 1 && !paramkey.isEmpty()) {
    emit writeWarning(QStringLiteral("connection"), QStringLiteral("Required parameter missing."));
    emit writeMissing(QStringLiteral("dsn"), QStringLiteral("DSN missing or blank."));
    message = QStringLiteral("Requirements for group were not met, ie missing/incorrect parameters.");
  } else if (n == 4 && paramkey.isEmpty()) {
    message = QStringLiteral("No parameters for this group");
    emit writeWarning(QStringLiteral("group"), message);
  } else if (n == 4) {
    message = paramkey + QStringLiteral(" does not exist in this App.");
    emit writeWarning(QStringLiteral("paramkey"), message);
  }
  return cannedOutcome(n);
}

int AppBase::validateTest(int n, const QString& group, QString& message) {
  // 0 and 1 send a success or fail test line between start and end markers; other numbers go to
  // cannedOutcome.
  if (n != 0 && n != 1) return cannedOutcome(n);
  emit writeProgress(kStart, 0);
  if (n == 0) {
    emit writeProgressIncrement(QStringLiteral("Beginning test..."));
    message = QStringLiteral("Connection Successful.");
    emit writeTest(QStringLiteral("success"), group, message);
  } else {
    message = QStringLiteral("Parameter not valid.");
    emit writeTest(QStringLiteral("fail"), group, message);
  }
  emit writeProgress(kEnd, -1);
  return n;
}

// 0 runs the real version command, and 1 starts progress with a count of 1 that never ends. 2
// sends nothing, and any other number sends the empty pair.
int AppBase::validateVersion(int n) {
  if (n == 0) {
    commandVersion();
  } else if (n == 1) {
    emit writeProgress(kStart, 1);
  } else if (n != 2) {
    emptyProgressPair();
  }
  return n;
}

int AppBase::validateDefaults(int n) { return cannedOutcome(n); }

int AppBase::validateReserved(int n) { return cannedOutcome(n); }
