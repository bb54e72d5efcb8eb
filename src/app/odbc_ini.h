#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

//! The unixODBC configuration files, read the way the driver manager reads them, so that
//! a person can be told where a data source name was (or was not) found and which driver
//! library it names. Reads only; never writes a file.
class OdbcIni {
 public:
  //! The files the driver manager looks up data sources in, in its order: the user's
  //! ($ODBCINI, else ~/.odbc.ini), then the system's ($ODBCSYSINI/odbc.ini, else
  //! /etc/odbc.ini).
  static QStringList DataSourceFiles();
  //! The file that names the installed drivers ($ODBCSYSINI/odbcinst.ini, else
  //! /etc/odbcinst.ini).
  static QString DriverFile();
  //! The entries of [section] in the ini file at path, keys in lower case, values
  //! trimmed; section names are compared without case, as the driver manager does.
  //! Lines starting with ";" or "#" are comments. Answers false when the file cannot be
  //! read or holds no such section.
  static bool ReadSection(const QString& path, const QString& section, QMap<QString, QString>* entries);
};
