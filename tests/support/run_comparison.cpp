#include "support/run_comparison.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace ilvane::test {

namespace {
// Lines as one text, so that a failure shows them readably.
std::string Text(const QStringList& lines) {
  return lines.join("\n").toStdString();
}

// The first field of every line, in order.
QStringList Keys(const QStringList& lines) {
  QStringList keys;
  for (const QString& line : lines) keys << line.section('\t', 0, 0);
  return keys;
}

// How far the order of a file's lines is fixed: by the program (lines it writes itself),
// by an ORDER BY on the key, the first field (lines with the same key may come in any
// order: SQL leaves ties open), or not at all (no ORDER BY; a file's header comes first).
enum class Order { Exact, ByKey, None };

void ExpectSameLines(const QStringList& written, const QStringList& wanted, Order order,
                     const std::string& what) {
  if (order == Order::Exact) {
    EXPECT_EQ(Text(written), Text(wanted)) << what;
    return;
  }
  if (order == Order::ByKey) {
    EXPECT_EQ(Text(Keys(written)), Text(Keys(wanted))) << what;
  } else {
    EXPECT_EQ(written.value(0).toStdString(), wanted.value(0).toStdString()) << what;
  }
  EXPECT_EQ(Text(SortedLines(written)), Text(SortedLines(wanted))) << what;
}
}  // namespace

QueryOrder ReadQueryOrder(const QByteArray& log) {
  QueryOrder order;
  QString lastQuery;
  QString pending;
  for (QByteArray line : log.split('\n')) {
    line = line.trimmed();
    if (line.startsWith("proprietary:")) line = QByteArray::fromBase64(line.mid(12));
    const QString text = QString::fromUtf8(line);
    const qsizetype built = text.indexOf("BuildQuery Finished:");
    if (built >= 0) lastQuery = text.mid(built);
    // A section the update file takes from the attendance cache, by a query of its own.
    const qsizetype cached = text.indexOf("Attendance Query: ");
    if (cached >= 0) order.sections << text.mid(cached).contains(" ORDER BY ");
    const qsizetype writing = text.indexOf(": Writing ");
    if (writing < 0) continue;
    const QString what = text.mid(writing + 10);
    const bool ordered = lastQuery.contains(" ORDER BY ");
    if (what == "PDU File") {
      order.sections << ordered;
      pending.clear();
    } else if (what != "PDE File" && what != "pdu footer") {
      if (!pending.isEmpty()) order.files[pending] = ordered;
      pending = QFileInfo(what).fileName();
    } else if (what == "PDE File" && !pending.isEmpty()) {
      order.files[pending] = ordered;
      pending.clear();
    }
  }
  return order;
}

QStringList ImportLines(const QByteArray& bytes) {
  QStringList lines = QString::fromUtf8(bytes).split("\r\n");
  lines.removeIf(
      [](const QString& line) { return line.startsWith("//  Start: ") || line.startsWith("//  End: "); });
  return lines;
}

QStringList SortedLines(QStringList lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

QList<QStringList> UpdateSections(const QStringList& lines) {
  QList<QStringList> parts{{}};
  bool body = false, inSection = false;
  for (const QString& line : lines) {
    const bool title = line.size() > 3 && line.startsWith("// ") && line[3] != ' ';
    if (body && !inSection && title) {
      parts.append(QStringList());
      inSection = true;
    }
    (inSection ? parts.back() : parts.front()) << line;
    if (line.startsWith("// Import Files and Headers")) body = true;
    if (inSection && line == "*") inSection = false;
  }
  return parts;
}

QStringList MessageLines(const BridgeRun& run) {
  QStringList lines = run.outLines();
  lines.removeIf([](const QString& line) { return line.startsWith("log\t"); });
  return lines;
}

QString SchoolTypeLine(const BridgeRun& run) {
  const qsizetype at = run.out.indexOf("SchoolType: ");
  return at < 0 ? QString() : run.out.mid(at, run.out.indexOf('\n', at) - at).trimmed();
}

int ExpectSameImport(const QString& want, const QString& got, const QStringList& ignoredSettings) {
  const QStringList names = QDir(want).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(Text(QDir(got).entryList(QDir::Files, QDir::Name)), Text(names));
  // The latest log (runs of later days add theirs); every run of a folder writes the
  // same queries, so its order holds for the earlier update files too.
  const QStringList logs = QDir(got).entryList({"*.log"}, QDir::Files, QDir::Name);
  EXPECT_FALSE(logs.isEmpty()) << got.toStdString();
  const QueryOrder order =
      logs.isEmpty() ? QueryOrder() : ReadQueryOrder(readFileBytes(got + "/" + logs.last()));
  int compared = 0;
  for (const QString& name : names) {
    // Logs, status files and the folder's lock file, which names the process that held it.
    if (name.endsWith(".log") || name.endsWith(".tmp") || name == "ilvane-bridge.lock") continue;
    const QStringList wanted = ImportLines(readFileBytes(want + "/" + name));
    const QStringList written = ImportLines(readFileBytes(got + "/" + name));
    ++compared;
    if (name == "SchoolConfig.xml") {
      const auto settings = [&ignoredSettings](QStringList lines) {
        lines.removeIf([&ignoredSettings](const QString& l) {
          return std::any_of(ignoredSettings.begin(), ignoredSettings.end(),
                             [&l](const QString& key) { return l.contains(key); });
        });
        return lines;
      };
      EXPECT_EQ(Text(settings(written)), Text(settings(wanted)));
    } else if (name.endsWith(".PDU")) {
      const QList<QStringList> x = UpdateSections(written), y = UpdateSections(wanted);
      EXPECT_EQ(x.size(), y.size()) << name.toStdString();
      for (int i = 0; i < std::min(x.size(), y.size()); ++i) {
        // The first piece is the file's own frame; a section without a query of its own is
        // exact too.
        const Order lines = i == 0 || i - 1 >= order.sections.size() ? Order::Exact
                            : order.sections[i - 1]                  ? Order::ByKey
                                                                     : Order::None;
        ExpectSameLines(x[i], y[i], lines, name.toStdString() + " section " + std::to_string(i));
      }
    } else if (!order.files.contains(name)) {
      ExpectSameLines(written, wanted, Order::Exact, name.toStdString());
    } else {
      ExpectSameLines(written, wanted, order.files.value(name) ? Order::ByKey : Order::None,
                      name.toStdString());
    }
  }
  return compared;
}

}  // namespace ilvane::test
