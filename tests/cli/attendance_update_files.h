// Reading the update files of attendance runs, and the codes the SIS holds, for the
// black-box attendance tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace attendance_test {

inline const char kDailySection[] = "Cached Daily Attendance";
inline const char kPeriodSection[] = "Cached Period Attendance";

//! The record lines of the section "// title" of an update file, without its comment line,
//! column line and end marker; empty when the file has no such section.
inline QStringList SectionRows(const QByteArray& update, const QString& title) {
  const QString text = QString::fromUtf8(update);
  const qsizetype from = text.indexOf("// " + title + "\r\n");
  if (from < 0) return {};
  const qsizetype end = text.indexOf("\r\n*\r\n\r\n", from);
  QStringList lines = text.mid(from, end < 0 ? -1 : end - from).split("\r\n");
  return lines.mid(2);
}

//! True for a whole update file: its header block at the start and its timing block at the end.
inline bool CompleteUpdate(const QByteArray& bytes) {
  return bytes.startsWith(QByteArray(91, '/') + "\r\n") && bytes.contains("\r\n#pragma update \"") &&
         bytes.contains("//  Timing \r\n") && bytes.endsWith("\r\n\r\n") &&
         bytes.lastIndexOf("//  Difference: ") > bytes.lastIndexOf("*\r\n\r\n");
}

//! The update files of folder in name order (the order of their time stamps).
inline QStringList UpdateFiles(const QString& folder) {
  return QDir(folder).entryList({"*.PDU"}, QDir::Files, QDir::Name);
}

//! "SN<TAB>mm/dd/yyyy<TAB>time frame" -> code, as an importer holds it.
using CodeMap = QMap<QString, QString>;

//! Applies the attendance rows of an update file to codes: an empty code takes one away.
inline void Apply(const QByteArray& update, CodeMap& codes) {
  for (const char* title : {kDailySection, kPeriodSection}) {
    for (const QString& row : SectionRows(update, QString::fromLatin1(title))) {
      const QStringList fields = row.split('\t');
      if (fields.size() < 4) continue;
      const QString key = fields.mid(0, 3).join('\t');
      if (fields[3].isEmpty()) {
        codes.remove(key);
      } else {
        codes.insert(key, fields[3]);
      }
    }
  }
}

//! The students of school 1 that a run on today ("YYYY-MM-DD") exports.
inline QString IncludedStudents(const QString& today) {
  return "SELECT SN FROM STU WHERE DEL = 0 AND SC = 1 AND (LD IS NULL OR LD > '" + today + "')";
}

//! "mm/dd/yyyy" of a stored date.
inline QString DayText(const QString& stored) {
  return stored.mid(5, 2) + "/" + stored.mid(8, 2) + "/" + stored.left(4);
}

//! The codes of school 1's live ATT rows of included students that match window (an SQL
//! condition on ATT), by the key Apply uses.
inline CodeMap SisCodes(const ilvane::test::IlvaneDb& db, const QString& today, const QString& window) {
  QString columns = "SN, DT, TRIM(AL)";
  for (int n = 0; n < 10; ++n) columns += QString(", TRIM(A%1)").arg(n);
  const QList<QStringList> rows =
      db.query("SELECT " + columns + " FROM ATT WHERE SC = 1 AND DEL = 0 AND SN IN (" +
               IncludedStudents(today) + ") AND " + window);
  CodeMap codes;
  for (const QStringList& row : rows) {
    const QString day = DayText(row[1]);
    for (int frame = 0; frame < 11; ++frame) {
      const QString code = row[2 + frame];
      if (code.isEmpty()) continue;
      codes.insert(row[0] + "\t" + day + "\t" + (frame == 0 ? QString("DAY") : QString::number(frame - 1)),
                   code);
    }
  }
  return codes;
}

//! Section rows as an update file writes them: key, code and six empty attributes.
inline QStringList RowsOf(const CodeMap& codes, bool daily) {
  QStringList rows;
  for (auto it = codes.begin(); it != codes.end(); ++it) {
    if (it.key().endsWith("\tDAY") == daily) rows << it.key() + "\t" + it.value() + "\t\t\t\t\t\t";
  }
  rows.sort();
  return rows;
}

}  // namespace attendance_test
