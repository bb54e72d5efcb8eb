// The pre-flight report `check`: what IT staff read before a school's first night.
#include <dlfcn.h>
#include <sql.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "app/check_report.h"
#include "app/odbc_ini.h"
#include "app/password_file.h"
#include "app/sis_config.h"
#include "engine/exp_engine.h"
#include "foundation/x_exception.h"
#include "log/console_stream.h"
#include "log/log_manager.h"
#include "log/secret_mask.h"
#include "messages/sis_message_writer.h"
#include "sqlitewrapper/database.h"
#include "sqlitewrapper/query.h"

namespace {

const QString kDataSource = QStringLiteral("data source");
const QString kSchool = QStringLiteral("school");
const QString kImportFolder = QStringLiteral("import folder");
const QString kLogFolder = QStringLiteral("log folder");
const QString kPasswordFile = QStringLiteral("password file");
const QString kDriver = QStringLiteral("driver library");
const QString kAttendance = QStringLiteral("attendance");
const QString kPhotos = QStringLiteral("photos");
const QString kCache = QStringLiteral("attendance cache");

// Below this the run's table files and photos may not fit: a large school writes tens of
// megabytes, and a file cut short by a full disk is worse than no file.
constexpr qint64 kTooLittleSpace = 64LL * 1024 * 1024;
// Below this a growing school, or the photos of a new year, may fill the disk soon.
constexpr qint64 kLittleSpace = 512LL * 1024 * 1024;

QString Quoted(const QString& text) {
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString SystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

QString Megabytes(qint64 bytes) {
  return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MiB");
}

// The nearest folder of path that exists: the one the run would create path in.
QString ExistingAncestor(const QString& path) {
  QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
  while (!info.exists() && !info.isRoot()) info = QFileInfo(info.absolutePath());
  return info.absoluteFilePath();
}

bool Writable(const QString& folder) {
  // access() answers for this process's user without writing anything into the folder.
  return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// The import folder takes the table files of the next run: it must exist (or be
// creatable), be writable, have room, and keep its health, conduct and fee records
// from other users.
void CheckImportFolder(CheckReport& report, const QString& path) {
  if (path.isEmpty()) {
    report.Problem(kImportFolder, QStringLiteral("--path (PDE Folder) is not given"));
    return;
  }
  const QFileInfo info(path);
  if (!info.exists()) {
    const QString parent = ExistingAncestor(path);
    if (QFileInfo(parent).isDir() && Writable(parent))
      report.Warning(kImportFolder,
                     path + QStringLiteral(" does not exist yet; the run creates it in ") + parent);
    else
      report.Problem(kImportFolder, path + QStringLiteral(" does not exist and cannot be created: ") +
                                        parent + QStringLiteral(" cannot be written"));
    return;
  }
  if (!info.isDir()) {
    report.Problem(kImportFolder, path + QStringLiteral(" is not a folder"));
    return;
  }
  const QByteArray native = QFile::encodeName(path);
  if (::access(native.constData(), W_OK | X_OK) != 0) {
    report.Problem(kImportFolder, path + QStringLiteral(" cannot be written: ") + SystemReason());
    return;
  }
  report.Ok(kImportFolder, path + QStringLiteral(" exists and can be written"));

  struct statvfs disk {};
  if (::statvfs(native.constData(), &disk) == 0) {
    const qint64 free = static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
    const QString text = Megabytes(free) + QStringLiteral(" free on its file system");
    if (free < kTooLittleSpace)
      report.Problem(kImportFolder, QStringLiteral("only ") + text +
                                        QStringLiteral("; the run needs at least ") +
                                        Megabytes(kTooLittleSpace));
    else if (free < kLittleSpace)
      report.Warning(kImportFolder, QStringLiteral("only ") + text);
    else
      report.Ok(kImportFolder, text);
  }

  struct stat status {};
  if (::stat(native.constData(), &status) == 0) {
    const QString mode = QString::number(status.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0'));
    if ((status.st_mode & (S_IROTH | S_IXOTH)) != 0)
      report.Warning(kImportFolder, QStringLiteral("other users can read it (mode ") + mode +
                                        QStringLiteral("), but it holds health, conduct and fee records; "
                                                       "allow owner and group only (chmod o-rwx)"));
    else
      report.Ok(kImportFolder, QStringLiteral("closed to other users (mode ") + mode + QLatin1Char(')'));
  }
}

// A log folder that cannot be written does not stop the run, which then logs into the
// user's documents folder; the people who look for the log should know.
void CheckLogFolder(CheckReport& report, const QString& logFolder) {
  if (logFolder.isEmpty()) {
    report.Ok(kLogFolder, QStringLiteral("not given; the run logs into the import folder"));
    return;
  }
  const QFileInfo info(logFolder);
  if (info.isDir() && Writable(logFolder)) {
    report.Ok(kLogFolder, logFolder + QStringLiteral(" exists and can be written"));
    return;
  }
  const QString why = !info.exists()  ? QStringLiteral(" does not exist")
                      : !info.isDir() ? QStringLiteral(" is not a folder")
                                      : QStringLiteral(" cannot be written");
  report.Warning(kLogFolder,
                 logFolder + why + QStringLiteral("; the run logs into ") + LogManager::DocumentsFolder());
}

// Loads library as the driver manager would: a bare file name is looked for on the
// library path, then in the drivers' folder "odbc" beside the driver manager's own
// library (where the distributions install them). nullptr when it cannot be loaded,
// with dlerror() telling why.
void* LoadDriver(const QString& library) {
  void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr || library.contains(QLatin1Char('/'))) return handle;
  Dl_info manager{};
  if (::dladdr(reinterpret_cast<void*>(&::SQLConnect), &manager) == 0 || manager.dli_fname == nullptr)
    return nullptr;
  const QString driver =
      QFileInfo(QFile::decodeName(manager.dli_fname)).absolutePath() + QStringLiteral("/odbc/") + library;
  if (!QFileInfo::exists(driver)) {
    // Keep the first attempt's reason.
    return ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  }
  return ::dlopen(QFile::encodeName(driver).constData(), RTLD_NOW | RTLD_LOCAL);
}

// Where the driver manager finds the data source and whether the driver library it
// names can be loaded: the two set-up steps a connect error words least clearly.
void CheckOdbcEntry(CheckReport& report, const QString& dsn) {
  const QStringList files = OdbcIni::DataSourceFiles();
  QMap<QString, QString> entry;
  QString where;
  for (const QString& file : files) {
    if (OdbcIni::ReadSection(file, dsn, &entry)) {
      where = file;
      break;
    }
  }
  if (where.isEmpty()) {
    report.Problem(kDataSource, QStringLiteral("data source ") + Quoted(dsn) +
                                    QStringLiteral(" is defined in none of ") +
                                    files.join(QStringLiteral(", ")));
    return;
  }
  // The entry's password, if any, is never shown: only what locates the database.
  QStringList shown;
  for (const char* key : {"driver", "server", "servername", "database"})
    if (entry.contains(QLatin1String(key)))
      shown << QLatin1String(key) + QStringLiteral(" = ") + entry.value(QLatin1String(key));
  report.Ok(kDataSource, QStringLiteral("data source ") + Quoted(dsn) + QStringLiteral(" is defined in ") +
                             where + QStringLiteral(" (") + shown.join(QStringLiteral(", ")) +
                             QLatin1Char(')'));
  QString library = entry.value(QStringLiteral("driver"));
  if (library.isEmpty()) {
    report.Problem(kDriver,
                   QStringLiteral("the entry of ") + Quoted(dsn) + QStringLiteral(" names no Driver"));
    return;
  }
  if (!library.contains(QLatin1Char('/'))) {
    // A driver name: odbcinst.ini tells which library it is.
    QMap<QString, QString> driver;
    OdbcIni::ReadSection(OdbcIni::DriverFile(), library, &driver);
    if (driver.value(QStringLiteral("driver")).isEmpty()) {
      report.Problem(kDriver, QStringLiteral("driver ") + Quoted(library) +
                                  QStringLiteral(" is not installed in ") + OdbcIni::DriverFile());
      return;
    }
    library = driver.value(QStringLiteral("driver"));
  }
  // A bare file name is searched on the library path, as the driver manager's dlopen does.
  if (library.contains(QLatin1Char('/')) && !QFileInfo::exists(library)) {
    report.Problem(kDriver, library + QStringLiteral(": file not found"));
    return;
  }
  void* handle = LoadDriver(library);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    report.Problem(kDriver, library + QStringLiteral(" cannot be loaded: ") +
                                QString::fromLocal8Bit(reason != nullptr ? reason : "unknown reason"));
    return;
  }
  ::dlclose(handle);
  report.Ok(kDriver, library + QStringLiteral(" is present and loads"));
}

// The photo folder a run searches. A missing or unreadable one does not stop the run,
// which then exports no photos; that is worth a warning, not a failed night.
void CheckPhotoFolder(CheckReport& report, const QString& folder) {
  if (folder.isEmpty()) {
    report.Ok(kPhotos,
              QStringLiteral("no photo folder in LOC.PH and no master folder: no photos are exported"));
    return;
  }
  const QFileInfo info(folder);
  if (!info.isDir()) {
    report.Warning(kPhotos, folder + QStringLiteral(" does not exist: no photos are exported"));
    return;
  }
  if (::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) {
    report.Warning(kPhotos, folder + QStringLiteral(" cannot be read: ") + SystemReason() +
                                QStringLiteral("; no photos are exported"));
    return;
  }
  QMap<QString, int> formats;
  int pictures = 0;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    ++pictures;
    ++formats[file.suffix().toLower().isEmpty() ? QStringLiteral("no extension") : file.suffix().toLower()];
  }
  QStringList counts;
  for (auto it = formats.cbegin(); it != formats.cend(); ++it)
    counts << QString::number(it.value()) + QLatin1Char(' ') + it.key();
  report.Ok(kPhotos, folder + QStringLiteral(" holds ") + QString::number(pictures) +
                         (pictures == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
                         (counts.isEmpty()
                              ? QString()
                              : QStringLiteral(" (") + counts.join(QStringLiteral(", ")) + QLatin1Char(')')));
}

// The first text of the first row of sql, or nothing.
std::optional<XString> FirstText(sqlite::Database& db, const XString& sql) {
  sqlite::Query query(db, sql);
  return query.Step() ? query.StringColumnAt(0) : std::nullopt;
}

// The cache tells the run which attendance changed since the last night; one that
// cannot be read stops the attendance steps. It is opened read-only, so that looking
// changes neither the file nor the folder.
void CheckAttendanceCache(CheckReport& report, const QString& importFolder) {
  if (importFolder.isEmpty()) return;
  const QString path = QDir(importFolder).filePath(QStringLiteral("Attendance/Attendance.db"));
  if (!QFileInfo::exists(path)) {
    report.Ok(kCache, QStringLiteral("none yet; the first run reads the whole window and starts it"));
    return;
  }
  try {
    sqlite::Database db;
    db.Open(XString::FromQString(path), XString(), SQLITE_OPEN_READONLY);
    QStringList counts;
    for (const char* table : {"DAILY_ATT", "PERIOD_ATT"}) {
      const XString exists =
          FirstText(db, XString("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
                            table + "'")
              .value_or(XString("0"));
      if (exists.ToQString() == QLatin1String("0")) continue;
      const XString rows = FirstText(db, XString("SELECT count(*) FROM ") + table).value_or(XString("0"));
      counts << rows.ToQString() + QStringLiteral(" rows in ") + QLatin1String(table);
    }
    QString updated;
    if (FirstText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'UPDATECONFIG'")
            .value_or(XString("0"))
            .ToQString() != QLatin1String("0"))
      updated = FirstText(db, "SELECT max(UPDATED) FROM UPDATECONFIG").value_or(XString()).ToQString();
    report.Ok(kCache, path + QStringLiteral(" can be read: ") +
                          (counts.isEmpty() ? QStringLiteral("no attendance yet")
                                            : counts.join(QStringLiteral(", "))) +
                          (updated.isEmpty() ? QString() : QStringLiteral(", last updated ") + updated));
  } catch (const XException& e) {
    report.Problem(kCache, path + QStringLiteral(" cannot be read: ") + e.Message().ToQString() +
                               QStringLiteral("; move it away and the next run starts a new one"));
  }
}

}  // namespace

void SISConfig::checkPasswordFiles(CheckReport& report) {
  for (auto it = passwordFiles_.cbegin(); it != passwordFiles_.cend(); ++it) {
    const QString path = values.value(it.key());
    if (path.isEmpty()) continue;
    const QString& passwordKey = it.value();
    QStringList rivals{passwordKey};
    if (const AppParam* record = findParam(passwordKey); record != nullptr && record->paramkey != passwordKey)
      rivals << record->paramkey;
    for (const QString& key : rivals) {
      if (values.value(key).isEmpty()) continue;
      report.Problem(kPasswordFile, QStringLiteral("--") + it.key() +
                                        QStringLiteral(" cannot be combined with --") + key +
                                        QStringLiteral("; give the password one way only"));
      return;
    }
    QString password;
    QString error;
    if (!PasswordFile::TryRead(path, &password, &error)) {
      report.Problem(kPasswordFile, error);
      continue;
    }
    registerPassword(passwordKey, password);
    values.insert(passwordKey, password);
    report.Ok(kPasswordFile, path + QStringLiteral(" can be read and changed by its owner only"));
  }
}

int SISConfig::commandCheck() {
  // The report is the whole output: no console log lines, no log file, and none of the
  // engine's message lines meant for the front end.
  logManager_->setSinkMask(0);
  ExpEngine* engine = engine_.get();
  QObject::disconnect(engine, nullptr, SISMessageWriter::Instance(), nullptr);
  // The causes the data-access layer logs (a failed connect's driver records, a query
  // that failed) are the findings' reasons.
  QStringList causes;
  QObject scope;
  QObject::connect(engine, &AppTaskBase::writeLog, &scope,
                   [&causes](int level, const QString& message, const QString&) {
                     if (level <= 3) causes << SecretMask::Apply(message);
                   });

  CheckReport report;
  // Before a password file fills its key: what the command line itself carried.
  QString onCommandLine;
  for (const QString& key : passwordKeys())
    if (!values.value(key).isEmpty()) onCommandLine = key;
  checkPasswordFiles(report);
  if (!onCommandLine.isEmpty())
    report.Warning(kPasswordFile,
                   QStringLiteral("the password is given with --") + onCommandLine +
                       QStringLiteral(", where every local user can read it (ps); keep it in a file "
                                      "named by --pwdfile for scheduled runs"));
  normalizeOptions();

  const QString dsn = values.value(QStringLiteral("dsn"));
  const QString master = values.value(QStringLiteral("masterfolder"));
  const QString school = values.value(QStringLiteral("school"));
  bool connected = false;
  if (dsn.isEmpty() && master.isEmpty()) {
    report.Problem(kDataSource,
                   QStringLiteral("neither --dsn (Data Source) nor --masterfolder (Master Folder) is given"));
  } else {
    if (!dsn.isEmpty()) CheckOdbcEntry(report, dsn);
    causes.clear();
    connected = engine->DetectDatabaseType(values);
    if (!connected) {
      // With no master folder the Access fall-back only adds that it found no file.
      const QString cause = causes.isEmpty()   ? QStringLiteral("no connection could be made")
                            : master.isEmpty() ? causes.first()
                                               : causes.join(QStringLiteral("; "));
      report.Problem(kDataSource, cause);
    } else if (engine->DatabaseTypeValue() == ExpEngine::kAccess) {
      if (!dsn.isEmpty())
        report.Warning(kDataSource, QStringLiteral("data source ") + Quoted(dsn) +
                                        QStringLiteral(" failed, the run reads the master folder: ") +
                                        causes.value(0));
      report.Ok(kDataSource, QStringLiteral("Access school files in master folder ") + master);
    } else {
      report.Ok(kDataSource, QStringLiteral("data source ") + Quoted(dsn) +
                                 QStringLiteral(" reached: DBMS ") + engine->DbmsName().ToQString() +
                                 QStringLiteral(", SQL dialect ") + engine->DatabaseTypeName().ToQString());
    }
  }
  if (connected) {
    causes.clear();
    bool students = false;
    try {
      students =
          engine->TableExistsWithConnect(engine->MakeConnectionString(XString(), XString()), "STU", false);
    } catch (const XException& e) {
      causes << SecretMask::Apply(e.Message().ToQString());
    }
    if (students)
      report.Ok(kDataSource, QStringLiteral("the student table STU is there"));
    else
      report.Problem(kDataSource,
                     causes.isEmpty() ? QStringLiteral("the student table STU is missing") : causes.last());
  }

  if (school.isEmpty()) {
    report.Problem(kSchool, QStringLiteral("--school (School) is not given"));
  } else if (connected) {
    causes.clear();
    QString message;
    bool found = false;
    try {
      found = engine->ValidateSchoolNumber(values, message);
    } catch (const XException& e) {
      causes << SecretMask::Apply(e.Message().ToQString());
    }
    if (!found) {
      // The first cause is the one the data-access layer logged; what follows restates it.
      report.Problem(kSchool, causes.isEmpty() ? message : causes.first());
    } else {
      const XString id = engine->SchoolId();
      QString name;
      try {
        name = engine->SchoolName(id, engine->SchoolYearText()).ToQString();
      } catch (const XException&) {
        // The name only decorates the finding; the run does not need it.
      }
      const bool high = engine->GetSchoolType(id, engine->SchoolYearText());
      report.Ok(kSchool,
                QStringLiteral("school ") + school +
                    (name.isEmpty() ? QString() : QStringLiteral(" ") + Quoted(name)) +
                    (high ? QStringLiteral(", a high school") : QStringLiteral(", an elementary school")));
      causes.clear();
      try {
        engine->ReadSchoolCalendar();
        const XDate& first = engine->SchoolStartDate();
        const XDate& last = engine->SchoolEndDate();
        const QString ab =
            engine->ABDays() ? QStringLiteral("; runs on A/B days") : QStringLiteral("; no A/B days");
        if (first.IsNull() || last < first)
          report.Warning(kSchool,
                         QStringLiteral("the calendar DAY holds no school days: no attendance is read") + ab);
        else
          report.Ok(kSchool, QStringLiteral("school days from ") + first.FormatIso().ToQString() +
                                 QStringLiteral(" to ") + last.FormatIso().ToQString() + ab);
      } catch (const XException& e) {
        report.Problem(kSchool,
                       causes.isEmpty() ? SecretMask::Apply(e.Message().ToQString()) : causes.first());
      }
      CheckPhotoFolder(report, engine->SchoolPhotoFolder().ToQString());
      causes.clear();
      try {
        switch (engine->ReadingOfAttendance()) {
          case ExpEngine::AttendanceReading::kNone:
            report.Warning(kAttendance,
                           QStringLiteral("the school database has no table ATT: no attendance is exported"));
            break;
          case ExpEngine::AttendanceReading::kTimeStamps:
            report.Ok(kAttendance, QStringLiteral("read by the change time stamps ATT.DTS"));
            break;
          case ExpEngine::AttendanceReading::kCache:
            report.Ok(
                kAttendance,
                QStringLiteral("read day by day (ATT has no DTS); the attendance cache tells what changed"));
            break;
        }
      } catch (const XException& e) {
        report.Problem(kAttendance,
                       causes.isEmpty() ? SecretMask::Apply(e.Message().ToQString()) : causes.first());
      }
    }
  }
  if (!school.isEmpty() && !connected)
    report.Warning(kSchool,
                   QStringLiteral("school ") + school + QStringLiteral(" not looked for: no connection"));
  engine->Disconnect();

  CheckImportFolder(report, values.value(QStringLiteral("path")));
  CheckLogFolder(report, values.value(QStringLiteral("logpath")));
  CheckAttendanceCache(report, values.value(QStringLiteral("path")));

  const bool json = values.value(QStringLiteral("format")) == QLatin1String("json");
  ConsoleStream::WriteText(ConsoleStream::Channel::Output, json ? report.Json() : report.PlainText());
  return report.ExitCode();
}
