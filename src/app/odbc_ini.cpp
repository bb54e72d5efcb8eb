/*
 * Finds the unixODBC data-source and driver ini files from ODBCINI and ODBCSYSINI, falling back to
 * the home folder and /etc, and copies one section's key/value pairs out of such a file; only
 * ReadSection opens a file.
 */
#include "app/odbc_ini.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace {

// An unset ODBCSYSINI and one set to the empty text both give /etc.
QString SystemFolder() {
  const QString folder = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ODBCSYSINI"));
  return folder.isEmpty() ? QStringLiteral("/etc") : folder;
}

}  // namespace

QStringList OdbcIni::DataSourceFiles() {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  QString user = env.value(QStringLiteral("ODBCINI"));
  if (user.isEmpty()) user = QDir::homePath() + QStringLiteral("/.odbc.ini");
  return {user, QDir(SystemFolder()).filePath(QStringLiteral("odbc.ini"))};
}

QString OdbcIni::DriverFile() {
  return QDir(SystemFolder()).filePath(QStringLiteral("odbcinst.ini"));
}

bool OdbcIni::ReadSection(const QString& path, const QString& section, QMap<QString, QString>* entries) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bool found = false;
  bool inside = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // Each header resets inside, so a section that appears more than once is read every time it
      // appears and its later keys overwrite earlier ones.
      inside = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      found = found || inside;
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (!inside || equals < 0) continue;
    // Splits at the first '=', so 'Driver = /x.so' gives key 'driver' and value '/x.so'; entries
    // is never cleared here, so keys already in it stay.
    entries->insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
  }
  return found;
}
