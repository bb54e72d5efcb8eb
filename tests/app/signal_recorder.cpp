/*
 * Turns each report signal of an AppBase into a list of text fields kept in arrival order, so a
 * test can compare them as tab-joined lines. Log messages go to a separate list as
 * "level|method|message". The constructor connects one lambda per signal, each with app as
 * context, so the connections end when app is destroyed. The lambdas hold this, so the recorder
 * must stay alive while app can emit. lines() joins each field list with tabs on demand, and
 * clear() empties both lists.
 */
#include "signal_recorder.h"

namespace ilvane::test {

SignalRecorder::SignalRecorder(AppBase* app) {
  // The shared appender is copied into each lambda; it holds this, so every copy writes to the
  // same lines_.
  auto add = [this](QStringList fields) { lines_.append(std::move(fields)); };
  QObject::connect(app, &AppBase::writeLog, app, [this](int level, const QString& message, const QString& method) {
    // Level 2, method "run" and message "done" become "2|run|done".
    logs_ << QString::number(level) + "|" + method + "|" + message;
  });
  QObject::connect(app, &AppBase::writeProgress, app, [add](const QString& type, int total) {
    // A total of -1 leaves the count out: ("students", 12) records students and 12, while
    // ("students", -1) records only students.
    add(total == -1 ? QStringList{type} : QStringList{type, QString::number(total)});
  });
  QObject::connect(app, &AppBase::writeSetting, app, [add](const QString& type, int total) {
    add(total == -1 ? QStringList{type} : QStringList{type, QString::number(total)});
  });
  QObject::connect(app, &AppBase::writeProgressIncrement, app,
                   [add](const QString& m) { add({"inc_progress", m}); });
  QObject::connect(app, &AppBase::writeParams, app,
                   [add](const QString& k, const QString& t, const QString& n, const QString& h, const QString& d) {
                     add({"params", k, t, n, h, d});
                   });
  QObject::connect(app, &AppBase::writeList, app,
                   [add](const QString& t, const QString& k, const QString& dk, const QString& dn, const QString& d) {
                     // List rows and setting increments carry no kind word of their own; their
                     // first argument leads the line.
                     add({t, k, dk, dn, d});
                   });
  QObject::connect(app, &AppBase::writeFile, app,
                   [add](const QString& k, const QString& e, const QString& d) { add({"file", k, e, d}); });
  QObject::connect(app, &AppBase::writeNumber, app,
                   [add](const QString& k, const QString& e, const QString& d) { add({"number", k, e, d}); });
  QObject::connect(app, &AppBase::writeDate, app,
                   [add](const QString& k, const QString& s, const QString& e, const QString& d) {
                     add({"date", k, s, e, d});
                   });
  QObject::connect(app, &AppBase::writeTest, app, [add](const QString& s, const QString& g, const QString& m) {
    // The group is placed before the status: ("success", "connection", "Connection Successful.")
    // records test, connection, success, Connection Successful.
    add({"test", g, s, m});
  });
  QObject::connect(app, &AppBase::writeVersion, app,
                   [add](const QString& a, const QString& v, const QString& mv, const QString& n, const QString& g) {
                     add({"version", a, v, mv, n, g});
                   });
  QObject::connect(app, &AppBase::writeSettingIncrement, app,
                   [add](const QString& t, const QString& g, const QString& k, const QString& v) {
                     add({t, g, k, v});
                   });
  QObject::connect(app, &AppBase::writeWarning, app,
                   [add](const QString& k, const QString& m) { add({"warning", k, m}); });
  QObject::connect(app, &AppBase::writeMissing, app,
                   [add](const QString& k, const QString& m) { add({"missing", k, m}); });
  QObject::connect(app, &AppBase::writeError, app, [add](const QString& k, const QString& m) { add({"error", k, m}); });
  QObject::connect(app, &AppBase::clearMessages, app, [add]() { add({"clear"}); });
}

QStringList SignalRecorder::lines() const {
  QStringList out;
  for (const QStringList& fields : lines_) out << fields.join('\t');
  return out;
}

void SignalRecorder::clear() {
  // Logs are cleared too, so a test can look at one step from a clean start.
  lines_.clear();
  logs_.clear();
}

}  // namespace ilvane::test
