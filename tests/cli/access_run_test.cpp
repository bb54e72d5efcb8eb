// Whole runs over the Access school files against runs over the SQLite database the same
// school description was written to: every file of the import folder and every section
// of the update file must come out the same. Lines of a table whose query has no ORDER
// BY may come in another order; everything else is compared byte for byte. The test
// knows no export by name, so it covers each one as it lands.
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

const char kToday[] = "2026-12-13 10:00:00";

// Which table files and update-file sections a run wrote from a query with ORDER BY, read
// from its log: the query of a table is the last one built before "Writing <file>" (its
// text is in the level-9 entries, which the log keeps base64-encoded).
struct QueryOrder {
  QMap<QString, bool> files;  // file name -> ordered
  QList<bool> sections;       // update-file sections in order -> ordered
};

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

QStringList Lines(const QByteArray& bytes) {
  QStringList lines = QString::fromUtf8(bytes).split("\r\n");
  // The timing footer says how long the run took.
  lines.removeIf(
      [](const QString& line) { return line.startsWith("//  Start: ") || line.startsWith("//  End: "); });
  return lines;
}

QStringList Sorted(QStringList lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The update file cut into its sections ("// Title", the column line, the rows, "*"),
// after everything outside them (head, blank lines, timing footer) as the first part.
QList<QStringList> Sections(const QStringList& lines) {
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

class AccessRun : public ::testing::Test {
 protected:
  static const IlvaneDb& Db() {
    IlvaneDbOptions options;
    options.mdb = true;
    return IlvaneDb::get(options);
  }

  BridgeRun Run(const QString& path, const QStringList& source, const QString& school) {
    BridgeRunOptions options;
    options.fakeTime = kToday;
    options.env = Db().env();
    return runBridge(
        QStringList{"run", "--path=" + path, "--school=" + school, "--user=reader", "--pwd=s3cret-Pw"} +
            source,
        options);
  }

  void Compare(const QString& school) {
    const QString overSource = folder_.path() + "/source-" + school;
    const QString overFiles = folder_.path() + "/files-" + school;
    const BridgeRun a = Run(overSource, {"--dsn=" + Db().dsn()}, school);
    const BridgeRun b =
        Run(overFiles,
            {"--masterfolder=" + Db().masterFolder(), "--securityfile=" + Db().masterFolder() + "System.mdw"},
            school);
    ASSERT_EQ(a.exitCode, 0) << a.out.toStdString() << a.err.toStdString();
    ASSERT_EQ(b.exitCode, 0) << b.out.toStdString() << b.err.toStdString();
    EXPECT_TRUE(b.out.contains("Set Database Type : M$ Access")) << b.out.toStdString();
    // The front end sees the same progress and messages.
    const auto messages = [](const BridgeRun& run) {
      QStringList lines = run.outLines();
      lines.removeIf([](const QString& line) { return line.startsWith("log\t"); });
      return lines;
    };
    EXPECT_EQ(messages(b), messages(a));
    // The school type comes from LOC of the school, read like every table.
    const auto schoolType = [](const BridgeRun& run) {
      const qsizetype at = run.out.indexOf("SchoolType: ");
      return at < 0 ? QString() : run.out.mid(at, run.out.indexOf('\n', at) - at).trimmed();
    };
    EXPECT_FALSE(schoolType(a).isEmpty());
    EXPECT_EQ(schoolType(b), schoolType(a));
    EXPECT_EQ(b.err, a.err);

    const QStringList names = QDir(overSource).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(QDir(overFiles).entryList(QDir::Files, QDir::Name), names);
    const QStringList logs = QDir(overFiles).entryList({"*.log"}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QueryOrder order = ReadQueryOrder(readFileBytes(overFiles + "/" + logs.first()));
    int compared = 0;
    for (const QString& name : names) {
      const QStringList want = Lines(readFileBytes(overSource + "/" + name));
      const QStringList got = Lines(readFileBytes(overFiles + "/" + name));
      if (name.endsWith(".log") || name.endsWith(".tmp")) continue;  // logs and status files
      ++compared;
      if (name == "SchoolConfig.xml") {
        // It records where the data came from: the data source, or the folder and the
        // workgroup file.
        const auto settings = [](QStringList lines) {
          lines.removeIf([](const QString& l) {
            return l.contains("LastDSN") || l.contains("LastMasterFolder") || l.contains("LastSecurityFile");
          });
          return lines;
        };
        EXPECT_EQ(settings(got), settings(want));
      } else if (name.endsWith(".PDU")) {
        const QList<QStringList> x = Sections(got), y = Sections(want);
        ASSERT_EQ(x.size(), y.size()) << name.toStdString();
        for (int i = 0; i < x.size(); ++i) {
          const bool ordered = i == 0 || i - 1 >= order.sections.size() || order.sections[i - 1];
          EXPECT_EQ(ordered ? x[i] : Sorted(x[i]), ordered ? y[i] : Sorted(y[i]))
              << name.toStdString() << " " << i;
        }
      } else if (order.files.value(name, true)) {
        EXPECT_EQ(got, want) << name.toStdString();
      } else {
        EXPECT_EQ(got.value(0), want.value(0)) << name.toStdString();
        EXPECT_EQ(Sorted(got), Sorted(want)) << name.toStdString();
      }
    }
    EXPECT_GE(compared, 4);  // at least the import index, update file, custom fields, settings
  }

  QTemporaryDir folder_;
};

TEST_F(AccessRun, HighSchoolAsOverTheDataSource) {
  Compare("1");
}

TEST_F(AccessRun, ElementarySchoolAsOverTheDataSource) {
  Compare("2");
}

TEST(AccessRunLog, TablesAreMatchedWithTheirQueries) {
  const QByteArray log =
      "x: Debug : BuildQuery: Tables Finished:\n"
      "proprietary:" +
      QByteArray("Ilvane:10:00:00: Proprietary   : BuildQuery Finished:SELECT A FROM T ORDER BY A")
          .toBase64() +
      "\r\nIlvane:10:00:00: Debug         : Writing Students.pef\n"
      "Ilvane:10:00:00: Debug         : Writing PDE File\n"
      "proprietary:" +
      QByteArray("Ilvane:10:00:00: Proprietary   : BuildQuery Finished:SELECT B FROM U").toBase64() +
      "\nIlvane:10:00:00: Debug         : Writing /tmp/x/Terms.pef\n"
      "Ilvane:10:00:00: Debug         : Writing PDE File\n"
      "Ilvane:10:00:00: Debug         : Writing Att.pef\n"
      "Ilvane:10:00:00: Debug         : Writing PDU File\n";
  const QueryOrder order = ReadQueryOrder(log);
  EXPECT_EQ(order.files.value("Students.pef", false), true);
  EXPECT_EQ(order.files.value("Terms.pef", true), false);
  EXPECT_EQ(order.sections, QList<bool>{false});
}

}  // namespace
