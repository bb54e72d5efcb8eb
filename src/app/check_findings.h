#pragma once

#include <QString>

class CheckReport;

//! The findings of `check` about the machine the run uses rather than the school
//! database. Each adds its findings to report and never writes a file or a folder.
namespace check_findings {

//! The import folder at path: exists (or can be created), can be written, free space,
//! closed to other users. An empty path is a problem.
void ImportFolder(CheckReport& report, const QString& path);
//! The log folder of the run (empty: the import folder); one that cannot be written is
//! a warning, since the run then logs into the documents folder.
void LogFolder(CheckReport& report, const QString& logFolder);
//! Which odbc.ini defines dsn, and whether the driver library it names loads.
void OdbcEntry(CheckReport& report, const QString& dsn);
//! The school's photo folder (empty: none): whether it can be read, its files by format.
void PhotoFolder(CheckReport& report, const QString& folder);
//! The attendance cache below importFolder, opened read-only: its rows and last update,
//! or why it cannot be read (a problem). Nothing when importFolder is empty.
void AttendanceCache(CheckReport& report, const QString& importFolder);

}  // namespace check_findings
