/*
 * Generates SQLite test databases with ODBC data sources by running tools/make_ilvane_db.py under
 * python3, and reads or changes a database file through short Python sqlite3 scripts. get() keeps
 * one database per IlvaneDbOptions::key() for the whole process and generates under a mutex. Every
 * database get() makes goes into one temporary folder per process. Each generated data source's
 * odbc.ini text is appended to a shared odbc.ini in that folder, which applyToProcess points
 * ODBCINI at.
 */
#include "support/ilvane_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace ilvane::test {

namespace {

// A function-local static, created on first use, so it exists before any cache access.
std::mutex& cacheMutex() {
  static std::mutex mutex;
  return mutex;
}

// One folder per test process for every generated database; removed when the process ends.
const QString& processFolder() {
  // Static, so the folder and everything in it last until the process ends and are removed then.
  // The validity check runs on every call, so a folder that could not be made throws each time.
  static QTemporaryDir dir(QDir::tempPath() + "/ilvane-db-XXXXXX");
  static const QString path = dir.path();
  if (!dir.isValid()) throw std::runtime_error("cannot create a temporary folder for test databases");
  return path;
}

// The file that generate() appends every data source to; opening it for append creates it.
QString sharedOdbcIni() {
  return processFolder() + "/odbc.ini";
}

struct Finished {
  int exitCode = -1;
  QByteArray out;
};

// Runs python3 with the arguments, standard error folded into the output.
Finished runPython(const QStringList& args) {
  QProcess p;
  // Merged channels put Python's error output into out, so a thrown message carries the traceback.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("python3", args);
  p.closeWriteChannel();
  Finished f;
  // On timeout the process is killed and exitCode stays -1; a crashed process gives -3.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    f.out = "python3 did not finish: " + p.errorString().toUtf8();
    return f;
  }
  f.out = p.readAll();
  f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
  return f;
}

// Opens the file read-only through a URI so that odd characters in the path stay literal.
constexpr char kQueryScript[] =
    "import json, pathlib, sqlite3, sys\n"
    "db = sqlite3.connect(pathlib.Path(sys.argv[1]).as_uri() + '?mode=ro', uri=True)\n"
    "rows = db.execute(sys.argv[2]).fetchall()\n"
    "print(json.dumps([[None if v is None else str(v) for v in r] for r in rows]))\n";

// executescript runs every statement of the text and commit keeps the changes in the file; the
// file is opened writable, unlike in kQueryScript.
constexpr char kExecuteScript[] =
    "import sqlite3, sys\n"
    "db = sqlite3.connect(sys.argv[1])\n"
    "db.executescript(sys.argv[2])\n"
    "db.commit()\n";

}  // namespace

// Every option goes into the text, so different option sets get different cache entries. The
// defaults give "random_full_s2_n40_d20_r1_y2027" with nothing after it. The password is written
// as hex, so any character in it stays distinct in the key.
QString IlvaneDbOptions::key() const {
  return QString("%1_%2_s%3_n%4_d%5_r%6_y%7%8%9")
      .arg(fixture, variant)
      .arg(schools)
      .arg(students)
      .arg(days)
      .arg(seed)
      .arg(year)
      .arg(QString(photos ? (photoHazards ? "_photos_hazards" : "_photos") : "") +
           (serverScripts ? "_sql" : ""))
      .arg(mdb ? QStringLiteral("_mdb_") + QString::fromLatin1(mdbPassword.toUtf8().toHex()) : QString());
}

QString IlvaneDb::generatorScript() {
  return QStringLiteral(ILVANE_SOURCE_DIR "/tools/make_ilvane_db.py");
}

int IlvaneDb::runGenerator(const QStringList& args, QString* output) {
  const Finished f = runPython(QStringList{generatorScript()} + args);
  if (output) *output = QString::fromUtf8(f.out);
  return f.exitCode;
}

IlvaneDb IlvaneDb::generate(const IlvaneDbOptions& options, const QString& folder) {
  // Makes each data source name unique in this process, for example "Ilvane1_full" on the first
  // call with the default variant.
  static int counter = 0;
  IlvaneDb db;
  db.options_ = options;
  // The driver manager refuses data source names longer than 32 characters.
  db.dsn_ = QString("Ilvane%1_%2").arg(++counter).arg(options.variant);
  QDir().mkpath(folder);
  // All files of one database share this base path: <dsn>.db and <dsn>.ini, plus <dsn>-photos and
  // <dsn>-master/ when those options are set.
  const QString base = QDir(folder).absoluteFilePath(db.dsn_);
  db.database_ = base + ".db";
  db.odbcIni_ = base + ".ini";
  QStringList args{"--out",      db.database_,
                   "--odbcini",  db.odbcIni_,
                   "--dsn",      db.dsn_,
                   "--schools",  QString::number(options.schools),
                   "--students", QString::number(options.students),
                   "--days",     QString::number(options.days),
                   "--seed",     QString::number(options.seed),
                   "--year",     QString::number(options.year),
                   "--variant",  options.variant,
                   "--fixture",  options.fixture};
  if (options.photos) {
    db.photos_ = base + "-photos";
    args << "--photos" << db.photos_;
    if (options.photoHazards) args << "--photo-hazards";
  }
  if (options.mdb) {
    // The trailing slash lets schoolFile append the file name directly.
    db.master_ = base + "-master/";
    args << "--mdb-folder" << db.master_;
    if (!options.mdbPassword.isEmpty()) args << "--mdb-password" << options.mdbPassword;
  }
  if (options.serverScripts) {
    // serverScript builds its paths from database_ and dsn_, both set above, so the scripts are
    // written beside the .db file.
    args << "--postgres-sql" << db.serverScript("postgres") << "--mariadb-sql" << db.serverScript("mariadb");
  }
  QString output;
  if (runGenerator(args, &output) != 0) {
    throw std::runtime_error(("make_ilvane_db.py failed for " + db.dsn_ + ":\n" + output).toStdString());
  }
  // The generator's own ini holds only this data source. Its text is appended to the shared file
  // with a newline, which keeps the next section apart.
  QFile own(db.odbcIni_);
  QFile shared(sharedOdbcIni());
  if (!own.open(QIODevice::ReadOnly) || !shared.open(QIODevice::Append)) {
    throw std::runtime_error(("cannot add " + db.odbcIni_ + " to " + sharedOdbcIni()).toStdString());
  }
  shared.write(own.readAll() + "\n");
  return db;
}

const IlvaneDb& IlvaneDb::get(const IlvaneDbOptions& options) {
  static std::map<QString, std::unique_ptr<IlvaneDb>> cache;
  std::lock_guard<std::mutex> lock(cacheMutex());
  // operator[] inserts an empty entry for a new key. If generate throws, the entry stays empty, so
  // a later call tries again.
  std::unique_ptr<IlvaneDb>& entry = cache[options.key()];
  if (!entry) entry = std::make_unique<IlvaneDb>(generate(options, processFolder()));
  return *entry;
}

// The two-digit year is that of the year before the school year ends, and the school number takes
// three digits: year 2027 and school 1 give SCH26001.mdb.
QString IlvaneDb::schoolFile(int school) const {
  return master_ + QString("SCH%1%2.mdb")
                       .arg((options_.year - 1) % 100, 2, 10, QChar('0'))
                       .arg(school, 3, 10, QChar('0'));
}

QString IlvaneDb::serverScript(const QString& engine) const {
  return QFileInfo(database_).path() + "/" + dsn_ + "." + engine + ".sql";
}

QProcessEnvironment IlvaneDb::env() const {
  QProcessEnvironment e;
  e.insert("ODBCINI", odbcIni_);
  return e;
}

void IlvaneDb::applyToProcess() const {
  // Sets ODBCINI for the whole process to the shared file, not to this database's own ini.
  setenv("ODBCINI", sharedOdbcIni().toLocal8Bit().constData(), 1);
}

QList<QStringList> IlvaneDb::query(const QString& sql) const {
  const Finished f = runPython({"-c", kQueryScript, database_, sql});
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.out, &error);
  // Throws on a non-zero exit, on output that is not JSON, or on JSON that is not an array; the
  // output, usually Python's error text, goes into the message.
  if (f.exitCode != 0 || error.error != QJsonParseError::NoError || !doc.isArray()) {
    throw std::runtime_error(("query failed: " + sql + "\n" + QString::fromUtf8(f.out)).toStdString());
  }
  QList<QStringList> rows;
  for (const QJsonValue& row : doc.array()) {
    QStringList values;
    // Python's None arrives as JSON null and becomes a null QString; every other value was already
    // turned into text by str().
    for (const QJsonValue& v : row.toArray()) values << (v.isNull() ? QString() : v.toString());
    rows << values;
  }
  return rows;
}

QString IlvaneDb::scalar(const QString& sql) const {
  const QList<QStringList> rows = query(sql);
  // No rows, or a first row without columns, gives a null QString, the same as a NULL value.
  return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

void IlvaneDb::execute(const QString& sql) const {
  const Finished f = runPython({"-c", kExecuteScript, database_, sql});
  if (f.exitCode != 0) {
    throw std::runtime_error(("statements failed: " + sql + "\n" + QString::fromUtf8(f.out)).toStdString());
  }
}

}  // namespace ilvane::test
