#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "support/bridge_process.h"

namespace ilvane::test {

//! Which table files and update-file sections a run wrote from a query with ORDER BY, read
//! from its log: the query of a table is the last one built before "Writing <file>" (its
//! text is in the level-9 entries, which the log keeps base64-encoded); a section of
//! cached attendance logs its own "Attendance Query: ".
struct QueryOrder {
  QMap<QString, bool> files;  //!< file name -> ordered
  QList<bool> sections;       //!< update-file sections in order -> ordered
};

//! The query order of every file and section a run's log names.
QueryOrder ReadQueryOrder(const QByteArray& log);

//! The CR LF lines of a written file, without the timing footer (how long the run took).
QStringList ImportLines(const QByteArray& bytes);

//! Lines in sorted order: a multiset to compare where the query has no ORDER BY.
QStringList SortedLines(QStringList lines);

//! An update file cut into its sections ("// Title", the column line, the rows, "*"),
//! after everything outside them (head, blank lines, timing footer) as the first part.
QList<QStringList> UpdateSections(const QStringList& lines);

//! The lines a front end reads from a run: standard output without the log lines.
QStringList MessageLines(const BridgeRun& run);

//! The "SchoolType: ..." text a run logs, empty when it logs none.
QString SchoolTypeLine(const BridgeRun& run);

//! Compares, with GoogleTest expectations, every file of the import folder got with the
//! file of the same name in want: the same names; update files section by section; the
//! run settings without the entries named in ignoredSettings (where the data came from);
//! every other file and section the same lines byte for byte, in the same order where
//! the program writes them itself, as a multiset where the log of got shows no ORDER BY
//! for its query, and with the same sequence of keys (the first field) where it shows
//! one (lines with the same key may come in any order). Logs and status files are not
//! compared. Returns how many files were compared.
int ExpectSameImport(const QString& want, const QString& got, const QStringList& ignoredSettings);

}  // namespace ilvane::test
