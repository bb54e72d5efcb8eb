#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <string>
#include <vector>

#include "log/log_sink.h"

namespace sqlitetest {

//! One log entry as "level|message|method".
inline std::string Entry(int level, const std::string& message, const std::string& method = "") {
  return std::to_string(level) + "|" + message + "|" + method;
}

//! Keeps every entry it is given.
class RecordingLog : public LogSink {
 public:
  void Log(int level, const XString& message, const XString& method) override {
    entries.push_back(Entry(level, message.ToStd(), method.ToStd()));
  }
  std::vector<std::string> entries;
};

//! A second, plain connection to a file, as another process would hold it.
class OtherConnection {
 public:
  explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~OtherConnection() { sqlite3_close_v2(db_); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;
  //! Runs sql; returns SQLite's result code.
  int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  //! Every row of a query, columns joined by "|", NULL written as "<null>".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return {"<" + Error() + ">"};
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row += (i ? "|" : "") + std::string(text ? text : "<null>");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
  }
  std::string Error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_ = nullptr;
};

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace sqlitetest
