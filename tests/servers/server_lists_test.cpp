// The set-up pages against PostgreSQL and MariaDB: the connection and school tests and
// the school and teacher lists answer as they do over the SQLite copy of the same school.
// A list read without ORDER BY may come in another order; the lines are compared as a
// multiset there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server_school.h"
#include "support/run_comparison.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::MessageLines;
using ilvane::test::ServerSchool;
using ilvane::test::SortedLines;
using Engine = ilvane::test::ThrowawayServer::Engine;

QStringList Starting(const QStringList& lines, const QString& prefix) {
  QStringList found;
  for (const QString& line : lines) {
    if (line.startsWith(prefix)) found << line;
  }
  return found;
}

class ServerLists : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    school_ = std::make_unique<ServerSchool>(GetParam(), IlvaneDbOptions());
    SKIP_WITHOUT_SERVER(*school_);
  }

  // The command against the server and against the SQLite copy; both must succeed or fail alike.
  std::pair<BridgeRun, BridgeRun> Both(const QStringList& args) {
    const BridgeRun server = school_->Run(true, args);
    const BridgeRun sqlite = school_->Run(false, args);
    EXPECT_EQ(server.exitCode, sqlite.exitCode) << server.out.right(3000).toStdString();
    EXPECT_EQ(server.err, sqlite.err);
    return {server, sqlite};
  }

  std::unique_ptr<ServerSchool> school_;
};

TEST_P(ServerLists, ConnectionTestFindsTheStudentTable) {
  const auto [server, sqlite] = Both({"test", "--group=connection"});
  EXPECT_EQ(server.exitCode, 0);
  EXPECT_EQ(MessageLines(server), MessageLines(sqlite));
  EXPECT_TRUE(server.outLines().contains("test\tconnection\tsuccess\tConnection Successful."))
      << server.out.toStdString();
  EXPECT_FALSE(server.out.contains(school_->db().password()));
}

TEST_P(ServerLists, WrongPasswordIsRefusedByTheServer) {
  const BridgeRun run =
      school_->Run(true, {"test", "--group=connection", "--pwd=" + school_->db().password() + "x"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.outLines().contains("test\tconnection\tfail\tConnection Failed.")) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains(school_->db().password()));
  // The server's own words reach the console's log lines, ahead of the outcome.
  const QString cause =
      "\tODBCDataAccess::Connect\tCould not connect to data source '" + school_->db().dsn() + "': SQLSTATE ";
  const QStringList errors = Starting(run.outLines(), "log\tError        \t");
  ASSERT_EQ(errors.size(), 1) << run.out.toStdString();
  EXPECT_TRUE(errors.first().contains(cause)) << errors.first().toStdString();
  EXPECT_TRUE(errors.first().contains(GetParam() == Engine::Postgres ? "password authentication failed"
                                                                     : "Access denied for user"))
      << errors.first().toStdString();
  EXPECT_LT(run.out.indexOf(cause), run.out.indexOf("Could not set database type since neither"));
}

TEST_P(ServerLists, SchoolTestAsOverTheSQLiteCopy) {
  // 3 has only deleted students; 9 none at all.
  for (const char* number : {"1", "2", "3", "9"}) {
    const auto [server, sqlite] = Both({"test", "--group=school", QString("--school=") + number});
    EXPECT_EQ(MessageLines(server), MessageLines(sqlite)) << number;
    EXPECT_EQ(Starting(server.outLines(), "test\t").size(), 1) << number << server.out.toStdString();
  }
}

TEST_P(ServerLists, SchoolListAsOverTheSQLiteCopy) {
  const auto [server, sqlite] = Both({"params", "--paramkey=school"});
  const QStringList schools = Starting(server.outLines(), "school_list\t");
  EXPECT_EQ(schools.size(), 2) << server.out.toStdString();
  EXPECT_EQ(SortedLines(schools), SortedLines(Starting(sqlite.outLines(), "school_list\t")));
}

TEST_P(ServerLists, TeacherListAsOverTheSQLiteCopy) {
  const char* const modes[][2] = {{"false", "false"}, {"true", "true"}, {"true", "false"}};
  for (const auto& [linkstaff, allstaff] : modes) {
    const auto [server, sqlite] =
        Both({"params", "--paramkey=teacher", "--school=1", QString("--linkstaff=") + linkstaff,
              QString("--allstaff=") + allstaff});
    const QStringList teachers = Starting(server.outLines(), "bridgelist\t");
    EXPECT_FALSE(teachers.isEmpty()) << server.out.toStdString();
    // Sorted by the shown name, which leaves the order of equal names open.
    EXPECT_EQ(SortedLines(teachers), SortedLines(Starting(sqlite.outLines(), "bridgelist\t")))
        << linkstaff << allstaff;
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerLists, ::testing::Values(Engine::Postgres, Engine::MariaDB),
                         [](const auto& p) {
                           return std::string(p.param == Engine::Postgres ? "Postgres" : "MariaDB");
                         });

}  // namespace
