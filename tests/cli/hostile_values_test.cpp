// Command-line values built to change what a connection or a query does: characters
// that end or quote connection attributes, quotes that end SQL texts, line breaks. None
// of them may load another driver, change a query, crash the bridge or show a password.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

// A driver library that must never be asked for: naming it is how an attribute would be
// smuggled into the connection.
const char kForeignDriver[] = "/nonexistent/ilvane-foreign-driver.so";

struct HostileCase {
  const char* name;
  const char* option;  // the option that carries the value
  const char* value;   // "%DSN%" stands for the generated data source's name
};
void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileValueTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  BridgeRun Bridge(const QStringList& args, const QString& logFolder) {
    const IlvaneDb& db = IlvaneDb::get();
    BridgeRunOptions options;
    options.fakeTime = "2026-12-13 10:00:00";
    options.env = db.env();
    QStringList full = args;
    full << "--logpath=" + logFolder;
    return runBridge(full, options);
  }

  // The case's value in place of its option's default.
  QStringList WithValue(const QStringList& base) const {
    const HostileCase& c = GetParam();
    QString value = QString::fromUtf8(c.value);
    value.replace("%DSN%", IlvaneDb::get().dsn());
    QStringList args;
    for (const QString& arg : base) {
      if (!arg.startsWith(QString("--") + c.option + "=")) args << arg;
    }
    args << QString("--") + c.option + "=" + value;
    return args;
  }

  QTemporaryDir folder;
};

TEST_P(HostileValueTest, ChangesNoConnectionAndShowsNoPassword) {
  const HostileCase& c = GetParam();
  const QStringList base = {"--dsn=" + IlvaneDb::get().dsn(), "--user=reader", "--pwd=Plain-Secret-77"};
  const QString logs = folder.path() + "/log/";
  const QString import = folder.path() + "/import";
  const QList<BridgeRun> runs = {
      Bridge(WithValue(QStringList{"test", "--group=connection"} + base), logs),
      Bridge(WithValue(QStringList{"run", "--school=1", "--path=" + import + "/"} + base), logs),
  };
  QByteArray everything;
  for (const BridgeRun& run : runs) {
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << c.name << " exit " << run.exitCode << "\n"
                                                        << run.err.toStdString();
    everything += run.out.toUtf8() + run.err.toUtf8();
  }
  for (const QString& file : QDir(logs).entryList({"*.log"}, QDir::Files))
    everything += readFileBytes(logs + file);
  for (const QString& file : QDir(import).entryList(QDir::Files))
    everything += readFileBytes(import + "/" + file);
  // Values may be logged as they stand; what must never happen is the driver manager
  // being asked for the library they name.
  EXPECT_FALSE(everything.contains(QByteArray("Can't open lib '") + kForeignDriver)) << c.name;
  if (QString(c.option) == "pwd") {
    EXPECT_FALSE(everything.contains(QByteArray(c.value))) << c.name << ": the password shows";
  }
  EXPECT_FALSE(everything.contains("Plain-Secret-77")) << c.name;
  // Nothing lands outside the folders named on the command line.
  QStringList written = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  written.removeAll("log");
  written.removeAll("import");
  EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostileValueTest,
    ::testing::Values(
        HostileCase{"PasswordEndsTheAttribute", "pwd", "Pw1;Driver=/nonexistent/ilvane-foreign-driver.so"},
        HostileCase{"PasswordInBraces", "pwd", "{Pw2};Driver={/nonexistent/ilvane-foreign-driver.so}"},
        HostileCase{"PasswordWithQuotes", "pwd", "Pw3'\"=}{;--"},
        HostileCase{"PasswordWithLineBreak", "pwd", "Pw4-line\r\nbreak"},
        HostileCase{"PasswordOfTrustedWords", "pwd", "Pw5;Trusted_Connection=yes"},
        HostileCase{"UserEndsTheAttribute", "user", "reader;Driver=/nonexistent/ilvane-foreign-driver.so"},
        HostileCase{"UserCarriesAPassword", "user", "reader;Password=Another-Word"},
        HostileCase{"UserWithQuote", "user", "o'brien"},
        HostileCase{"DsnWithDriver", "dsn", "%DSN%;Driver=/nonexistent/ilvane-foreign-driver.so"},
        HostileCase{"DsnWithBraces", "dsn", "{%DSN%};Driver={/nonexistent/ilvane-foreign-driver.so}"},
        HostileCase{"DsnWithQuote", "dsn", "%DSN%'"},
        HostileCase{"SchoolWithQuote", "school", "1' OR '1'='1"},
        HostileCase{"SchoolWithLineBreak", "school", "1\nDROP TABLE STU"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
