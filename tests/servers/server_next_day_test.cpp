// Two runs a day apart against PostgreSQL and MariaDB, with attendance changed between
// them through the server's own client, compared with the same two runs over the SQLite
// copy with the same changes: both update files section by section, and every table
// file. Attendance is read by its change time stamp (ATT.DTS) or, without one, through
// the bridge's attendance cache.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <string>

#include "server_school.h"
#include "support/run_comparison.h"

namespace {

using ilvane::test::ExpectSameImport;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::ImportLines;
using ilvane::test::readFileBytes;
using ilvane::test::ServerSchool;
using ilvane::test::UpdateSections;
using Engine = ilvane::test::ThrowawayServer::Engine;

struct NextDayCase {
  const char* name;
  Engine engine;
  const char* variant;  // "full" has ATT.DTS, "no-dts" has not
};
void PrintTo(const NextDayCase& c, std::ostream* os) {
  *os << c.name;
}

// Statements every engine takes alike: plain column lists, text literals for dates.
QString Where(const QStringList& row) {
  return " WHERE SN = " + row[0] + " AND DT = '" + row[1] + "' AND SC = 1";
}

// The rows of the section title ("Cached Daily Attendance" ...) of an update file.
QStringList SectionRows(const QString& file, const QString& title) {
  for (const QStringList& part : UpdateSections(ImportLines(readFileBytes(file)))) {
    // A section: its title, its column line, the rows, "*".
    if (part.value(0) == "// " + title && part.size() >= 3) return part.mid(2, part.size() - 3);
  }
  return {};
}

// A row of a section that starts with the student, the date (YYYY-MM-DD) as the update
// file writes it, the time frame and the code.
QString RowStart(const QString& student, const QString& date, const QString& frame, const QString& code) {
  return student + "\t" + date.mid(5, 2) + "/" + date.mid(8, 2) + "/" + date.left(4) + "\t" + frame + "\t" +
         code + "\t";
}

bool HasRowStarting(const QStringList& rows, const QString& start) {
  return std::any_of(rows.begin(), rows.end(),
                     [&start](const QString& row) { return row.startsWith(start); });
}

class ServerNextDay : public ::testing::TestWithParam<NextDayCase> {};

TEST_P(ServerNextDay, ChangesThroughTheClientAsOverTheSQLiteCopy) {
  const NextDayCase& c = GetParam();
  IlvaneDbOptions options;
  options.variant = QString::fromLatin1(c.variant);
  options.students = 30;
  options.days = 81;  // school days up to 11 December
  options.seed = 7;
  const ServerSchool school(c.engine, options, true);
  SKIP_WITHOUT_SERVER(school);
  const bool timeStamp = options.variant == "full";

  const QString overSQLite = school.folder() + "/sqlite-import";
  const QString overServer = school.folder() + "/server-import";
  const auto runBoth = [&](const QString& day) {
    for (const bool onServer : {false, true}) {
      const auto run = school.Run(
          onServer,
          {"run", "--school=1", "--linkstaff=false", "--path=" + (onServer ? overServer : overSQLite) + "/"},
          day + " 10:00:00");
      EXPECT_EQ(run.exitCode, 0) << day.toStdString() << (onServer ? " server " : " sqlite ")
                                 << run.out.right(3000).toStdString();
    }
  };
  runBoth("2026-12-13");

  // What the SIS does before the next day's run, the same on either database.
  // Days of students the runs export (at school, not deleted, not gone).
  const QList<QStringList> rows = school.twin().query(
      "SELECT ATT.SN, substr(ATT.DT, 1, 10) FROM ATT, STU WHERE ATT.SN = STU.SN AND STU.SC = 1 AND STU.DEL = "
      "0 "
      "AND STU.LD IS NULL AND ATT.SC = 1 AND ATT.DEL = 0 AND ATT.DT >= '2026-12-01' AND ATT.AL <> '' "
      "ORDER BY ATT.DT, ATT.SN LIMIT 4");
  ASSERT_EQ(rows.size(), 4);
  const QString stamp = timeStamp ? ", DTS = '2026-12-14 08:00:00'" : "";
  QStringList changes{"UPDATE ATT SET AL = 'U', A1 = 'T'" + stamp + Where(rows[0]),
                      "UPDATE ATT SET AL = ''" + stamp + Where(rows[1]),
                      "UPDATE ATT SET DEL = 1" + stamp + Where(rows[2])};
  if (!timeStamp) changes << "DELETE FROM ATT" + Where(rows[3]);
  const QString student =
      school.twin().scalar("SELECT MIN(SN) FROM STU WHERE SC = 1 AND DEL = 0 AND LD IS NULL");
  changes << "INSERT INTO ATT (SN, DT, AL, A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, " +
                 QString(timeStamp ? "DTS, " : "") + "SC, DEL) VALUES (" + student +
                 ", '2026-12-14', 'E', '', '', '', '', '', '', '', '', '', '', " +
                 QString(timeStamp ? "'2026-12-14 08:00:00', " : "") + "1, 0)";
  school.twin().execute(changes.join(";\n"));
  school.db().execute(changes.join(";\n"));

  runBoth("2026-12-14");
  const int compared = ExpectSameImport(overSQLite, overServer, {"LastDSN"});
  EXPECT_GE(compared, 20);
  // Not a pair of empty update files: the first carries both kinds of attendance, the
  // next day's exactly what changed.
  const QStringList updates = QDir(overServer).entryList({"*.PDU"}, QDir::Files, QDir::Name);
  ASSERT_EQ(updates.size(), 2);
  for (const char* title : {"Cached Daily Attendance", "Cached Period Attendance"}) {
    EXPECT_FALSE(SectionRows(overServer + "/" + updates.first(), title).isEmpty()) << title;
  }
  const QString next = overServer + "/" + updates.last();
  const QStringList daily = SectionRows(next, "Cached Daily Attendance");
  const QStringList period = SectionRows(next, "Cached Period Attendance");
  struct Expected {
    const QStringList& rows;
    QString start;
    bool wanted;
  };
  const Expected expected[] = {
      {daily, RowStart(rows[0][0], rows[0][1], "DAY", "U"), true},
      {period, RowStart(rows[0][0], rows[0][1], "1", "T"), true},
      // A code emptied, a row marked deleted and (through the cache) a row deleted in the
      // SIS go out empty.
      {daily, RowStart(rows[1][0], rows[1][1], "DAY", ""), true},
      {daily, RowStart(rows[2][0], rows[2][1], "DAY", ""), true},
      {daily, RowStart(rows[3][0], rows[3][1], "DAY", ""), !timeStamp},
      {daily, RowStart(student, "2026-12-14", "DAY", "E"), true},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(HasRowStarting(e.rows, e.start), e.wanted) << e.start.toStdString() << "\n"
                                                         << e.rows.join("\n").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerNextDay,
                         ::testing::Values(NextDayCase{"PostgresByTimeStamp", Engine::Postgres, "full"},
                                           NextDayCase{"PostgresThroughTheCache", Engine::Postgres, "no-dts"},
                                           NextDayCase{"MariaDBByTimeStamp", Engine::MariaDB, "full"},
                                           NextDayCase{"MariaDBThroughTheCache", Engine::MariaDB, "no-dts"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
