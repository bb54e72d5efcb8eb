// The findings of `check` about the machine the run uses: the driver manager's
// configuration, the folders and the files the run reads and writes.
#include "app/check_findings.h"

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
#include <optional>

#include "app/check_report.h"
#include "app/odbc_ini.h"
#include "foundation/x_exception.h"
#include "log/log_manager.h"
#include "sqlitewrapper/database.h"
#include "sqlitewrapper/query.h"

namespace {

const QString kDataSource = QStringLiteral("data source");
const QString kImportFolder = QStringLiteral("import folder");
const QString kLogFolder = QStringLiteral("log folder");
const QString kDriver = QStringLiteral("driver library");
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

// The first text of the first row of sql, or nothing.
std::optional<XString> FirstText(sqlite::Database& db, const XString& sql) {
  sqlite::Query query(db, sql);
  return query.Step() ? query.StringColumnAt(0) : std::nullopt;
}

}  // namespace

namespace check_findings {

// The import folder takes the table files of the next run: it must exist (or be
// creatable), be writable, have room, and keep its health, conduct and fee records
// from other users.
void ImportFolder(CheckReport& report, const QString& path) {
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
void LogFolder(CheckReport& report, const QString& logFolder) {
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

// Where the driver manager finds the data source and whether the driver library it
// names can be loaded: the two set-up steps a connect error words least clearly.
void OdbcEntry(CheckReport& report, const QString& dsn) {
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
void PhotoFolder(CheckReport& report, const QString& folder) {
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

// The cache tells the run which attendance changed since the last night; one that
// cannot be read stops the attendance steps. It is opened read-only, so that looking
// changes neither the file nor the folder.
void AttendanceCache(CheckReport& report, const QString& importFolder) {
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

}  // namespace check_findings
