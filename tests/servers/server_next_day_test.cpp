// Two runs a day apart against PostgreSQL and MariaDB, with attendance changed between
// them through the server's own client, compared with the same two runs over the SQLite
// copy with the same changes: both update files section by section, and every table
// file. Attendance is read by its change time stamp (ATT.DTS) or, without one, through
// the bridge's attendance cache.
#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "server_school.h"
#include "support/run_comparison.h"

namespace {

using ilvane::test::ExpectSameImport;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::ServerSchool;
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
  const QList<QStringList> rows = school.twin().query(
      "SELECT SN, substr(DT, 1, 10) FROM ATT WHERE SC = 1 AND DEL = 0 AND DT >= '2026-12-01' AND AL <> '' "
      "ORDER BY DT, SN LIMIT 4");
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
  // Not a pair of empty update files: the next day's carries the new absence.
  const QStringList updates = QDir(overServer).entryList({"*.PDU"}, QDir::Files, QDir::Name);
  ASSERT_EQ(updates.size(), 2);
  EXPECT_TRUE(readFileBytes(overServer + "/" + updates.last())
                  .contains((student + "\t12/14/2026\tDAY\tE\t").toUtf8()))
      << readFileBytes(overServer + "/" + updates.last()).right(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerNextDay,
                         ::testing::Values(NextDayCase{"PostgresByTimeStamp", Engine::Postgres, "full"},
                                           NextDayCase{"PostgresThroughTheCache", Engine::Postgres, "no-dts"},
                                           NextDayCase{"MariaDBByTimeStamp", Engine::MariaDB, "full"},
                                           NextDayCase{"MariaDBThroughTheCache", Engine::MariaDB, "no-dts"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
