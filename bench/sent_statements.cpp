#include "sent_statements.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// What comes before the statement in the message of each entry that sends one: the bare
// query of a table step, then the existence queries as they are logged before they run.
const char* const kSendingPrefixes[] = {"",
                                        "Table Exists query:", "Field Exists query:", "TrialQuery Failed: "};

}  // namespace

QStringList SentStatements(const QString& logFile, QString* error) {
  QFile file(logFile);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = "cannot read " + logFile;
    return {};
  }
  // Application name, time, the padded level name, the method (possibly empty), ": ".
  static const QRegularExpression entry(R"(^[^:]*:\d\d:\d\d:\d\d: Proprietary   [^ ]*?: )",
                                        QRegularExpression::DotMatchesEverythingOption);
  QStringList statements;
  for (QByteArray line : file.readAll().split('\n')) {
    line = line.trimmed();
    if (!line.startsWith("proprietary:")) continue;
    const QString text = QString::fromUtf8(QByteArray::fromBase64(line.mid(12)));
    const QRegularExpressionMatch match = entry.match(text);
    if (!match.hasMatch()) continue;
    const QString message = text.mid(match.capturedLength());
    for (const char* prefix : kSendingPrefixes) {
      const QString start = QString::fromLatin1(prefix) + "SELECT ";
      if (!message.startsWith(start)) continue;
      const QString sql = message.mid(start.size() - 7);
      if (sql.contains('\n') || sql.contains('\r')) {
        *error = "a statement spans lines: " + sql.left(80);
        return {};
      }
      statements << sql;
      break;
    }
  }
  if (statements.isEmpty()) *error = "no statements in " + logFile;
  return statements;
}
