/*
 * Keeps findings in the order added, each flattened to one line, counts them by status, and
 * renders them as aligned plain text or as one compact JSON line; both renderings take their
 * totals and exit code from Count.
 */
#include "app/check_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void CheckReport::Add(const QString& area, Status status, const QString& text) {
  // A driver's message may span lines; each finding stays one line for grep and mail.
  QString line = text;
  // The pair is replaced first so that a CRLF line end becomes one space rather than two.
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  for (const QChar c : {QLatin1Char('\n'), QLatin1Char('\r'), QLatin1Char('\t')})
    line.replace(c, QLatin1Char(' '));
  findings_.append({area, status, line});
}

int CheckReport::Count(Status status) const {
  int n = 0;
  for (const Finding& finding : findings_)
    if (finding.status == status) ++n;
  return n;
}

// Any value not matched as kOk or kWarning, kProblem included, falls through to the final return,
// so every status yields a word.
QString CheckReport::StatusWord(Status status) {
  switch (status) {
    case Status::kOk:
      return QStringLiteral("ok");
    case Status::kWarning:
      return QStringLiteral("warning");
    case Status::kProblem:
      break;
  }
  return QStringLiteral("problem");
}

namespace {

// Plural(1, "warning", "warnings") gives "1 warning"; 0 or 2 take the plural form.
QString Plural(int n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

}  // namespace

// Padding to nine keeps at least two spaces after the longest words: "warning" becomes "warning  "
// and "ok" gets seven spaces.
QString CheckReport::PlainText() const {
  QString text;
  for (const Finding& finding : findings_)
    text += StatusWord(finding.status).leftJustified(9) + finding.area + QStringLiteral(": ") + finding.text +
            QLatin1Char('\n');
  return text + QString::number(Count(Status::kOk)) + QStringLiteral(" ok, ") +
         Plural(Count(Status::kWarning), "warning", "warnings") + QStringLiteral(", ") +
         Plural(Count(Status::kProblem), "problem", "problems") + QLatin1Char('\n');
}

QString CheckReport::Json() const {
  QJsonArray list;
  for (const Finding& finding : findings_)
    list.append(QJsonObject{{QStringLiteral("area"), finding.area},
                            {QStringLiteral("status"), StatusWord(finding.status)},
                            {QStringLiteral("text"), finding.text}});
  // "exit" is 1 exactly when "problems" is above zero.
  const QJsonObject root{{QStringLiteral("findings"), list},
                         {QStringLiteral("ok"), Count(Status::kOk)},
                         {QStringLiteral("warnings"), Count(Status::kWarning)},
                         {QStringLiteral("problems"), Count(Status::kProblem)},
                         {QStringLiteral("exit"), ExitCode()}};
  return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}
