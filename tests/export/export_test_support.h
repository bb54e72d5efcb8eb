#pragma once

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "export/pde_writer.h"
#include "foundation/x_clock.h"
#include "foundation/x_file_spec.h"

namespace export_test {

//! Test name of a parameterised case: its stable name field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

//! One writeLog emission.
struct LogEntry {
  int level;
  std::string message;
  std::string method;
};

//! Records every writeLog and progress signal of a task.
struct SignalRecorder {
  std::vector<LogEntry> log;
  std::vector<std::string> progress;  //!< "type total" for writeProgress, "inc msg"/"warn msg" for the others
  std::vector<std::string> errors;
  QObject context;  // disconnects the lambdas when the recorder goes before the task

  explicit SignalRecorder(BridgeTaskBase& task) {
    QObject::connect(&task, &AppTaskBase::writeLog, &context, [this](int level, const QString& message, const QString& method) {
      log.push_back({level, message.toStdString(), method.toStdString()});
    });
    QObject::connect(&task, &AppTaskBase::writeProgress, &context, [this](const QString& type, int total) {
      progress.push_back(type.toStdString() + " " + std::to_string(total));
    });
    QObject::connect(&task, &AppTaskBase::writeProgressIncrement, &context,
                     [this](const QString& message) { progress.push_back("inc " + message.toStdString()); });
    QObject::connect(&task, &AppTaskBase::writeProgressWarning, &context,
                     [this](const QString& message) { progress.push_back("warn " + message.toStdString()); });
    QObject::connect(&task, &AppTaskBase::writeError, &context, [this](const QString& key, const QString& message) {
      errors.push_back(key.toStdString() + " " + message.toStdString());
    });
  }
  //! True when an entry with exactly this text was logged.
  bool Logged(const std::string& message) const {
    for (const LogEntry& entry : log) {
      if (entry.message == message) return true;
    }
    return false;
  }
  //! Messages logged at level, in order.
  std::vector<std::string> AtLevel(int level) const {
    std::vector<std::string> out;
    for (const LogEntry& entry : log) {
      if (entry.level == level) out.push_back(entry.message);
    }
    return out;
  }
};

//! A writer over an in-memory row list: the record hooks the database layer overrides.
class RowWriter : public PDEWriter {
 public:
  std::vector<std::vector<std::string>> rows;
  size_t current = 0;
  int hookCalls = 0;

  bool OpenTable(bool) override { return true; }
  bool GetFirstRecord() override {
    current = 0;
    return !rows.empty();
  }
  bool GetNextRecord() override { return ++current < rows.size(); }
  XString BuildQuery() override { return "SELECT * FROM T"; }
  void ColumnHook(ODBCField*) override { ++hookCalls; }
  XString Value(size_t column) const { return XString::FromStd(rows[current][column]); }
};

//! A temporary import folder and the clock frozen at a known moment for the test.
struct ImportFolder {
  QTemporaryDir dir;
  XFileSpec spec;

  explicit ImportFolder(const QDateTime& now = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))) {
    XClock::SetFixed(now);
    spec.SetPath(XString::FromQString(dir.path()));
    spec.MakeFolderSpec();
  }
  ~ImportFolder() { XClock::SetFixed(std::nullopt); }
  //! Absolute path of a file in the folder.
  QString Path(const QString& name) const { return dir.path() + "/" + name; }
  //! Whole content of a file in the folder; "<missing>" when it does not exist.
  std::string Read(const QString& name) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  //! Creates (or replaces) a file with content.
  void Write(const QString& name, const std::string& content) const {
    QFile file(Path(name));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content.data(), static_cast<qint64>(content.size()));
  }
  bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
};

}  // namespace export_test
