// A generated school on a throw-away server beside its SQLite twin, and runs of the
// binary against either: what every test of this folder starts from.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>

#include "server_db.h"
#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace ilvane::test {

//! "Today" of the runs, as in the other black-box tests.
inline constexpr char kServerToday[] = "2026-12-13 10:00:00";

//! A test case's engine with a readable name.
inline void PrintTo(ThrowawayServer::Engine engine, std::ostream* os) {
  *os << (engine == ThrowawayServer::Engine::Postgres ? "Postgres" : "MariaDB");
}

//! The school of options loaded into the server of engine. Construction skips the test
//! (GTEST_SKIP) when the server cannot be used; check ready() before going on.
class ServerSchool {
 public:
  //! fresh: a database of this school's own (a test that changes the data), instead of
  //! the one shared in the process; dsnOptions: extra driver options of the data source.
  ServerSchool(ThrowawayServer::Engine engine, IlvaneDbOptions options, bool fresh = false,
               const QStringList& dsnOptions = {})
      : server_(ThrowawayServer::Get(engine)), folder_(ThrowawayServer::ScratchFolder() + "/test-XXXXXX") {
    if (!server_.skipReason().isEmpty()) {
      skip_ = server_.name() + " is not available: " + server_.skipReason();
      return;
    }
    options.serverScripts = true;
    if (fresh) {
      own_ = std::make_unique<IlvaneDb>(IlvaneDb::generate(options, folder_.path() + "/sqlite"));
      twin_ = own_.get();
    } else {
      twin_ = &IlvaneDb::get(options);
    }
    db_.emplace(ServerDb::Load(server_, *twin_, folder_.path() + "/odbc", dsnOptions));
  }

  //! Empty when the server is up and the school loaded; otherwise the reason to skip.
  const QString& skipReason() const { return skip_; }
  const ThrowawayServer& server() const { return server_; }
  const IlvaneDb& twin() const { return *twin_; }
  const ServerDb& db() const { return *db_; }
  //! A folder of the test's own, removed with this object.
  QString folder() const { return folder_.path(); }

  //! Runs the binary against the server (onServer) or the SQLite twin with args, the
  //! data source and the reader's login (unless args give a password) added, at fakeTime.
  BridgeRun Run(bool onServer, QStringList args, const QString& fakeTime = kServerToday) const {
    BridgeRunOptions options;
    options.fakeTime = fakeTime;
    // A server run takes longer: time stamps written at its end must not show it.
    options.stopClock = true;
    options.env = onServer ? db_->env() : twin_->env();
    // The SQLite driver takes any login; the same one keeps both runs' texts alike.
    args << "--dsn=" + (onServer ? db_->dsn() : twin_->dsn()) << "--user=" + db_->user();
    if (args.filter(QRegularExpression("^--pwd=")).isEmpty()) args << "--pwd=" + db_->password();
    return runBridge(args, options);
  }

 private:
  ThrowawayServer server_;
  QTemporaryDir folder_;
  QString skip_;
  std::unique_ptr<IlvaneDb> own_;
  const IlvaneDb* twin_ = nullptr;
  std::optional<ServerDb> db_;
};

}  // namespace ilvane::test

//! Skips the current test when school's server cannot be used.
#define SKIP_WITHOUT_SERVER(school)                                                            \
  do {                                                                                         \
    if (!(school).skipReason().isEmpty()) GTEST_SKIP() << (school).skipReason().toStdString(); \
  } while (false)
