// The throw-away database servers of this test run (throwaway_servers.sh, started by the
// ctest fixture "servers") and generated schools loaded into them.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/ilvane_db.h"

namespace ilvane::test {

//! One throw-away server, as the state file of throwaway_servers.sh describes it.
class ThrowawayServer {
 public:
  enum class Engine { Postgres, MariaDB };

  //! The server of engine started for this test run. When it cannot be used (not
  //! installed, no user to run it as, or the fixture did not run) skipReason() says why.
  static ThrowawayServer Get(Engine engine);

  Engine engine() const { return engine_; }
  //! "PostgreSQL" or "MariaDB".
  QString name() const;
  //! The generator's word for the engine: "postgres" or "mariadb".
  QString scriptWord() const;
  //! Why the server cannot be used; empty when it can.
  const QString& skipReason() const { return skip_; }

  //! Runs sql, then the script file, through the server's own client as its superuser,
  //! in one session in database (the server's default database when empty); either may
  //! be empty, and MariaDB takes only one of them. The output has unaligned,
  //! tab-separated rows. Throws std::runtime_error when the client fails.
  QString Client(const QString& database, const QString& sql, const QString& scriptFile = QString()) const;

  //! The odbc.ini section of a data source named dsn that reaches database, with extra
  //! "Key=Value" driver options appended.
  QString DataSource(const QString& dsn, const QString& database, const QStringList& options) const;
  //! The installed library of the server's ODBC driver; empty when not installed.
  QString DriverLibraryPath() const;
  //! The temporary folder of this run's servers, which goes with them, for a test's own
  //! files: a test process that is killed leaves nothing behind there. The system's
  //! temporary folder when the servers are not running.
  static QString ScratchFolder();

 private:
  Engine engine_ = Engine::Postgres;
  QString skip_;
  QString socket_;  // PostgreSQL: the socket's folder; MariaDB: the socket file
  QString port_;
  QString bin_;  // PostgreSQL's program folder
  QString superuser_;
};

//! A generated school (the SQLite database twin was written from, with its server
//! scripts) loaded into a database of its own on a throw-away server. The tables belong
//! to an owner account; the bridge logs in as a reader that may only SELECT, through a
//! data source in an odbc.ini of its own.
class ServerDb {
 public:
  //! Loads twin's script into a new database on server and writes the data source into
  //! folder; options are extra driver options of the data source. Throws
  //! std::runtime_error when a step fails.
  static ServerDb Load(const ThrowawayServer& server, const IlvaneDb& twin, const QString& folder,
                       const QStringList& options = {});

  //! The data source name.
  const QString& dsn() const { return dsn_; }
  //! The reader's login and password.
  const QString& user() const { return user_; }
  const QString& password() const { return password_; }
  //! The database on the server.
  const QString& database() const { return database_; }
  //! ODBCINI naming this data source's odbc.ini and ODBCSYSINI the process's driver
  //! registrations, for a run of the binary.
  QProcessEnvironment env() const;
  //! Points this process's driver manager at every data source loaded so far (and their
  //! SQLite twins); call before the first connection.
  static void applyToProcess();
  //! Runs SQL statements through the server's client: a test's changes to the SIS data.
  void execute(const QString& sql) const;

 private:
  ThrowawayServer server_;
  QString dsn_;
  QString user_;
  QString password_;
  QString database_;
  QString odbcIni_;
};

}  // namespace ilvane::test
