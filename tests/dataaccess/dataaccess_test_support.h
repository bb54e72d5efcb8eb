#pragma once

// Test support for the data-access tests: a small SQLite database reached through the
// real unixODBC driver manager and the SQLite ODBC driver, and a log sink that keeps
// what it receives.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/x_string.h"
#include "log/log_sink.h"

namespace dataaccess_test {

//! The driver library itself, so the tests need no driver registration on the machine.
inline constexpr char kSQLiteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
//! The data source of the test database.
inline constexpr char kDsn[] = "ilvane_dataaccess_test";

//! The test database: created once per process in a temporary folder, with its own
//! odbc.ini. Apply() points the driver manager at that odbc.ini.
class TestSource {
 public:
  static const TestSource& Get() {
    static const TestSource source;
    source.Apply();
    return source;
  }

  void Apply() const { setenv("ODBCINI", OdbcIni().c_str(), 1); }

  std::string Folder() const { return dir_.path().toStdString(); }
  std::string Database() const { return Folder() + "/dataaccess.db"; }
  std::string OdbcIni() const { return Folder() + "/odbc.ini"; }

 private:
  TestSource() {
    sqlite3* db = nullptr;
    if (sqlite3_open(Database().c_str(), &db) != SQLITE_OK) ADD_FAILURE() << "cannot create test database";
    char* error = nullptr;
    sqlite3_exec(db, kSchema, nullptr, nullptr, &error);
    if (error != nullptr) {
      ADD_FAILURE() << error;
      sqlite3_free(error);
    }
    sqlite3_close(db);
    QFile ini(QString::fromStdString(OdbcIni()));
    ini.open(QIODevice::WriteOnly);
    const std::string text = std::string("[") + kDsn + "]\nDriver=" + kSQLiteDriver +
                             "\nDatabase=" + Database() + "\nTimeout=2000\n";
    ini.write(text.c_str());
  }

  static constexpr const char* kSchema = R"sql(
    CREATE TABLE KINDS(id INTEGER, i2 SMALLINT, i4 INTEGER, i8 BIGINT, u1 TINYINT, bt BIT, dbl DOUBLE,
                       dt DATE, ts DATETIME, tm TIME, vc VARCHAR(20), lt TEXT, bin BLOB);
    INSERT INTO KINDS VALUES(1, -7, 123456, 5000000000, 200, 1, 12.5, '2024-03-05', '2024-03-05 14:30:15',
                             '10:11:12', '007', ' A	B' || char(13) || char(10) || 'C ', x'00ff');
    INSERT INTO KINDS VALUES(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    INSERT INTO KINDS VALUES(3, 0, 0, 0, 0, 0, 100.0, '1900-01-01', '', '', '-5', '', x'');
    INSERT INTO KINDS VALUES(4, 1, 2, 3, 4, 0, 0.25, '1899-12-30', '2024-12-31 23:59:59', '00:00:01', 'Yes',
                             printf('%.*c', 10000, 'x'), NULL);
    CREATE TABLE STU(ID INTEGER, SC SMALLINT, LN VARCHAR(30), DEL SMALLINT);
    INSERT INTO STU VALUES(1, 1, 'Adams', 0);
    INSERT INTO STU VALUES(2, 1, 'O''Brien', 0);
    INSERT INTO STU VALUES(3, 2, 'Zhou', 1);
    CREATE TABLE EMPTYT(A INTEGER, B VARCHAR(5));
    CREATE VIEW STUV AS SELECT ID, LN FROM STU;
    CREATE TABLE STAMPS(id INTEGER, ts DATETIME);
    INSERT INTO STAMPS VALUES(1, '2024-01-15 13:45:30.250'), (2, '2024-01-15 13:45:30.999'),
                             (3, '2024-01-15 13:45:30');
    CREATE TABLE YN(id INTEGER, v VARCHAR(30));
    INSERT INTO YN VALUES(1, 'Y'), (2, 'True'), (3, 'no'), (4, '1'), (5, '0'), (6, ''), (7, 'N/A'),
                         (8, 'ACTIVITY'), (9, 'Lunch'), (10, '5551234'), (11, '(800) 555-1234 ext 12'), (12, NULL);
  )sql";

  QTemporaryDir dir_;
};

//! Names a parameterised case after its `name` member.
struct CaseName {
  template <typename T>
  std::string operator()(const testing::TestParamInfo<T>& param) const {
    return param.param.name;
  }
};

//! One log entry.
struct Entry {
  int level;
  std::string message;
  std::string method;
};

//! A log sink that keeps every entry.
class RecordingSink : public LogSink {
 public:
  void Log(int level, const XString& message, const XString& method) override {
    entries.push_back({level, message.ToStd(), method.ToStd()});
  }
  //! True when an entry of level has exactly message.
  bool Has(int level, const std::string& message) const {
    for (const Entry& e : entries) {
      if (e.level == level && e.message == message) return true;
    }
    return false;
  }
  //! True when any entry's message contains text.
  bool Mentions(const std::string& text) const {
    for (const Entry& e : entries) {
      if (e.message.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<Entry> entries;
};

}  // namespace dataaccess_test
