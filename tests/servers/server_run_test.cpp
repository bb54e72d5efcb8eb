// Whole runs against PostgreSQL and MariaDB holding a generated school, each compared with
// the run against the SQLite database written from the same description: the same
// messages, every table file with the same lines (as multisets where the query has no
// ORDER BY) and every update-file section alike. The tables are created the usual way,
// with unquoted names, in the types those servers use, and belong to another account
// than the read-only one the bridge logs in with.
#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "server_school.h"
#include "support/run_comparison.h"

namespace {

using ilvane::test::ExpectSameImport;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::MessageLines;
using ilvane::test::readFileBytes;
using ilvane::test::SchoolTypeLine;
using ilvane::test::ServerSchool;
using Engine = ilvane::test::ThrowawayServer::Engine;

struct RunCase {
  const char* name;
  Engine engine;
  const char* fixture;  // "random" or "golden"
  int school;
  const char* dsnOption;  // an extra driver option of the data source, or empty
  const char* setting;    // SQL run as the server's superuser before the runs (%1: the database), or empty
};
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class ServerRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ServerRun, AsOverTheSQLiteCopy) {
  const RunCase& c = GetParam();
  IlvaneDbOptions options;
  options.fixture = QString::fromLatin1(c.fixture);
  const QStringList dsnOptions = *c.dsnOption ? QStringList{QString::fromLatin1(c.dsnOption)} : QStringList();
  const ServerSchool school(c.engine, options, false, dsnOptions);
  SKIP_WITHOUT_SERVER(school);
  if (*c.setting)
    school.server().Client(QString(), QString::fromLatin1(c.setting).arg(school.db().database()));

  const QString overSQLite = school.folder() + "/sqlite-import";
  const QString overServer = school.folder() + "/server-import";
  // The golden district's expected files are for runs that do not link staff.
  const QStringList args{"run", "--school=" + QString::number(c.school), "--linkstaff=false"};
  const auto run = [&](bool onServer, const QString& folder) {
    return school.Run(onServer, args + QStringList{"--path=" + folder + "/"});
  };
  const auto want = run(false, overSQLite);
  const auto got = run(true, overServer);
  ASSERT_EQ(want.exitCode, 0) << want.out.toStdString() << want.err.toStdString();
  ASSERT_EQ(got.exitCode, 0) << got.out.right(4000).toStdString() << got.err.toStdString();
  const QString type = c.engine == Engine::Postgres ? "Postgres" : "MySQL";
  EXPECT_TRUE(got.out.contains("Set Database type : " + type)) << got.out.left(3000).toStdString();

  EXPECT_EQ(MessageLines(got), MessageLines(want));
  EXPECT_FALSE(SchoolTypeLine(want).isEmpty());
  EXPECT_EQ(SchoolTypeLine(got), SchoolTypeLine(want));
  EXPECT_EQ(got.err, want.err);
  const int compared = ExpectSameImport(overSQLite, overServer, {"LastDSN"});
  EXPECT_GE(compared, 20);

  // Every existence test was answered by the catalogue, none by a failing query.
  const QStringList logs = QDir(overServer).entryList({"*.log"}, QDir::Files);
  ASSERT_EQ(logs.size(), 1);
  const QByteArray log = readFileBytes(overServer + "/" + logs.first());
  EXPECT_FALSE(log.contains("could not be asked what it holds")) << log.left(3000).toStdString();
  EXPECT_FALSE(log.contains("Table does not exist : ")) << log.left(3000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Schools, ServerRun,
    ::testing::Values(RunCase{"PostgresHighSchool", Engine::Postgres, "random", 1, "", ""},
                      RunCase{"PostgresElementarySchool", Engine::Postgres, "random", 2, "", ""},
                      // The driver's other way of returning BOOLEAN: as a bit, not as text.
                      RunCase{"PostgresBooleansAsBits", Engine::Postgres, "random", 2, "BoolsAsChar=0", ""},
                      // A server that reads dates day first: the attendance windows' dates
                      // must mean the same days there.
                      RunCase{"PostgresDayFirstServer", Engine::Postgres, "random", 1, "",
                              "ALTER DATABASE %1 SET DateStyle = 'ISO, DMY'"},
                      RunCase{"PostgresGoldenSchool1", Engine::Postgres, "golden", 1, "", ""},
                      RunCase{"PostgresGoldenSchool2", Engine::Postgres, "golden", 2, "", ""},
                      RunCase{"MariaDBHighSchool", Engine::MariaDB, "random", 1, "", ""},
                      RunCase{"MariaDBElementarySchool", Engine::MariaDB, "random", 2, "", ""},
                      RunCase{"MariaDBGoldenSchool1", Engine::MariaDB, "golden", 1, "", ""},
                      RunCase{"MariaDBGoldenSchool2", Engine::MariaDB, "golden", 2, "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
