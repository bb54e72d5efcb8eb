#include "server_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>

#include "support/bridge_process.h"

namespace ilvane::test {

namespace {

// KEY=VALUE lines of the state file; a value may be in single quotes.
QMap<QString, QString> ReadState() {
  QMap<QString, QString> state;
  QFile file(QStringLiteral(ILVANE_SERVERS_STATE));
  if (!file.open(QIODevice::ReadOnly)) return state;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) continue;
    QString value = line.mid(eq + 1);
    if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
      value = value.mid(1, value.size() - 2);
    state.insert(line.left(eq), value);
  }
  return state;
}

// The installed library of an ODBC driver; empty when it is not installed.
QString DriverLibrary(const QString& library) {
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/"}) {
    if (QFile::exists(folder + library)) return folder + library;
  }
  return QString();
}

const char kPostgresDriver[] = "PostgreSQL Unicode";
const char kMariaDBDriver[] = "MariaDB Unicode";

// The ODBC set-up of this process: an odbcinst.ini registering the drivers of the
// servers and of SQLite under their Debian names, and an odbc.ini that gains every data
// source loaded (one growing file: the driver manager caches what it has read).
class ProcessOdbc {
 public:
  static ProcessOdbc& Get() {
    static ProcessOdbc odbc;
    return odbc;
  }
  QString Folder() const { return dir_.path(); }
  QString OdbcIni() const { return dir_.path() + "/odbc.ini"; }
  void Add(const QString& section) {
    QFile file(OdbcIni());
    if (!file.open(QIODevice::Append) || file.write((section + "\n").toUtf8()) < 0) {
      throw std::runtime_error(("cannot write " + OdbcIni()).toStdString());
    }
  }

 private:
  ProcessOdbc() : dir_(ThrowawayServer::ScratchFolder() + "/ilvane-odbc-XXXXXX") {
    // Debian registers the PostgreSQL driver with its communication log on, which leaves
    // a psqlodbc_*.log in /tmp for every connection; this setting of the registration
    // turns it off (the data source's own does not).
    const QString text =
        QString("[%1]\nDriver=%2\nCommLog=0\nDebug=0\n\n[%3]\nDriver=%4\n\n[SQLite3]\nDriver=%5\n")
            .arg(kPostgresDriver, DriverLibrary("psqlodbcw.so"), kMariaDBDriver,
                 DriverLibrary("libmaodbc.so"), DriverLibrary("libsqlite3odbc.so"));
    QFile file(dir_.path() + "/odbcinst.ini");
    if (!dir_.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
      throw std::runtime_error("cannot write the ODBC driver registrations");
    }
    Add(QString());
  }
  QTemporaryDir dir_;
};

QString Quoted(const QString& text) {
  QString quoted = text;
  quoted.replace('\'', "''");
  return "'" + quoted + "'";
}

}  // namespace

ThrowawayServer ThrowawayServer::Get(Engine engine) {
  ThrowawayServer server;
  server.engine_ = engine;
  const QMap<QString, QString> state = ReadState();
  const QString prefix = engine == Engine::Postgres ? "POSTGRES_" : "MARIADB_";
  if (state.isEmpty()) {
    server.skip_ =
        "the throw-away servers are not running (ctest starts them with the fixture test "
        "servers_start; by hand: tests/servers/throwaway_servers.sh start " +
        QFileInfo(QStringLiteral(ILVANE_SERVERS_STATE)).path() + ")";
  } else if (state.contains(prefix + "SKIP")) {
    server.skip_ = state.value(prefix + "SKIP");
  }
  server.socket_ = state.value(engine == Engine::Postgres ? "POSTGRES_SOCKET_DIR" : "MARIADB_SOCKET");
  server.port_ = state.value("POSTGRES_PORT");
  server.bin_ = state.value("POSTGRES_BIN");
  server.superuser_ = state.value(prefix + "SUPERUSER");
  if (server.skip_.isEmpty() && server.socket_.isEmpty()) server.skip_ = "the state file names no socket";
  if (server.skip_.isEmpty() && server.DriverLibraryPath().isEmpty()) {
    server.skip_ = engine == Engine::Postgres
                       ? "its ODBC driver is not installed (Debian package odbc-postgresql)"
                       : "its ODBC driver is not installed (Debian package odbc-mariadb)";
  }
  return server;
}

QString ThrowawayServer::ScratchFolder() {
  const QString root = ReadState().value("SERVERS_ROOT");
  return !root.isEmpty() && QFileInfo(root).isDir() ? root : QDir::tempPath();
}

QString ThrowawayServer::name() const {
  return engine_ == Engine::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("MariaDB");
}

QString ThrowawayServer::scriptWord() const {
  return engine_ == Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("mariadb");
}

QString ThrowawayServer::Client(const QString& database, const QString& sql,
                                const QString& scriptFile) const {
  QProcess client;
  QStringList args;
  QString program;
  if (engine_ == Engine::Postgres) {
    program = bin_ + "/psql";
    args << "-X"
         << "-q"
         << "-A"
         << "-t"
         << "-F"
         << "\t"
         << "-v"
         << "ON_ERROR_STOP=1"
         << "-h" << socket_ << "-p" << port_ << "-U" << superuser_ << "-d"
         << (database.isEmpty() ? QStringLiteral("postgres") : database);
    // One session: the statement first, then the script.
    if (!sql.isEmpty()) args << "-c" << sql;
    if (!scriptFile.isEmpty()) args << "-f" << scriptFile;
  } else {
    program = QStringLiteral("mariadb");
    args << "--no-defaults"
         << "--batch"
         << "--skip-column-names"
         << "--socket=" + socket_ << "-u" << superuser_;
    if (!database.isEmpty()) args << database;
    if (sql.isEmpty()) {
      client.setStandardInputFile(scriptFile);
    } else {
      args << "-e" << sql;
    }
  }
  client.setProcessChannelMode(QProcess::MergedChannels);
  client.start(program, args);
  const bool finished = client.waitForFinished(120000);
  const QString output = QString::fromUtf8(client.readAll());
  if (!finished || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
    if (!finished) client.kill();
    throw std::runtime_error(
        (name() + " client failed on " + sql + " " + scriptFile + ":\n" + output + client.errorString())
            .toStdString());
  }
  return output;
}

QString ThrowawayServer::DriverLibraryPath() const {
  return DriverLibrary(engine_ == Engine::Postgres ? "psqlodbcw.so" : "libmaodbc.so");
}

QString ThrowawayServer::DataSource(const QString& dsn, const QString& database,
                                    const QStringList& options) const {
  QStringList lines{"[" + dsn + "]", "Description=Ilvane on the throw-away " + name() + " server"};
  if (engine_ == Engine::Postgres) {
    lines << QString("Driver=") + kPostgresDriver << "Servername=" + socket_ << "Port=" + port_
          << "Database=" + database;
  } else {
    lines << QString("Driver=") + kMariaDBDriver << "Socket=" + socket_ << "Database=" + database
          << "CHARSET=utf8mb4";
  }
  return (lines + options).join('\n') + "\n";
}

ServerDb ServerDb::Load(const ThrowawayServer& server, const IlvaneDb& twin, const QString& folder,
                        const QStringList& options) {
  static int counter = 0;
  ++counter;
  ServerDb db;
  db.server_ = server;
  db.database_ = QString("ilvane_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter);
  db.dsn_ = server.name() + QString::number(counter);
  db.user_ = db.database_ + "_bridge";
  // Characters a connection string would need quoting for: they travel as SQLConnect's own argument.
  db.password_ = QStringLiteral("Rd;pw}1=x");
  const QString owner = db.database_ + "_owner";
  const QString script = twin.serverScript(server.scriptWord());
  if (!QFile::exists(script)) throw std::runtime_error(("no server script " + script).toStdString());
  if (server.engine() == ThrowawayServer::Engine::Postgres) {
    server.Client(QString(), "CREATE ROLE " + owner + " LOGIN PASSWORD " + Quoted(db.password_));
    server.Client(QString(), "CREATE ROLE " + db.user_ + " LOGIN PASSWORD " + Quoted(db.password_));
    server.Client(QString(), "CREATE DATABASE " + db.database_ + " OWNER " + owner);
    // Loaded as the owner, as a site's own account would have created the tables.
    server.Client(db.database_, "SET ROLE " + owner, script);
    server.Client(db.database_,
                  "SET ROLE " + owner + "; GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + db.user_);
  } else {
    server.Client(QString(), "CREATE DATABASE " + db.database_);
    server.Client(db.database_, QString(), script);
    server.Client(QString(), "CREATE USER '" + db.user_ + "'@'localhost' IDENTIFIED BY " +
                                 Quoted(db.password_) + "; GRANT SELECT ON " + db.database_ + ".* TO '" +
                                 db.user_ + "'@'localhost'");
  }
  // The data source in an odbc.ini of its own for runs of the binary, and beside the
  // SQLite twin's in the process's for the data-access layer in this process.
  const QString section = server.DataSource(db.dsn_, db.database_, options);
  QDir().mkpath(folder);
  db.odbcIni_ = QDir(folder).absoluteFilePath(db.dsn_ + ".ini");
  QFile file(db.odbcIni_);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(section.toUtf8()) < 0) {
    throw std::runtime_error(("cannot write " + db.odbcIni_).toStdString());
  }
  ProcessOdbc::Get().Add(section);
  static QStringList twins;
  if (!twins.contains(twin.dsn())) {
    // The twin's data source names its driver as the system registers it, and the
    // process's registrations hold that name too.
    ProcessOdbc::Get().Add(QString::fromUtf8(readFileBytes(twin.odbcIniPath())));
    twins << twin.dsn();
  }
  return db;
}

QProcessEnvironment ServerDb::env() const {
  QProcessEnvironment e;
  e.insert("ODBCINI", odbcIni_);
  e.insert("ODBCSYSINI", ProcessOdbc::Get().Folder());
  return e;
}

void ServerDb::applyToProcess() {
  setenv("ODBCINI", ProcessOdbc::Get().OdbcIni().toLocal8Bit().constData(), 1);
  setenv("ODBCSYSINI", ProcessOdbc::Get().Folder().toLocal8Bit().constData(), 1);
}

void ServerDb::execute(const QString& sql) const {
  server_.Client(database_, sql);
}

}  // namespace ilvane::test
