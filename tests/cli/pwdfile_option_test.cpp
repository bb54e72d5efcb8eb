// The password file option: a scheduled run keeps the password off the command line.
// Its reading and checks are unit-tested; here the binary's answer to a refused file
// and its silence in the front end's parameter pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/bridge_process.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::runBridge;

const QStringList kPair = {"start_progress\t0", "end_progress"};

class PwdfileOption : public ::testing::Test {
 protected:
  BridgeRun run(const QStringList& args) {
    BridgeRunOptions options;
    options.env.insert("HOME", home.path());
    options.env.insert("XDG_DATA_HOME", home.filePath("data"));
    options.workingDir = home.path();
    return runBridge(args, options);
  }
  // Writes the password file with the given mode and answers its path.
  QString passwordFile(const QByteArray& bytes, QFileDevice::Permissions mode) {
    const QString path = home.filePath("school.pwd");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    f.setPermissions(mode);
    return path;
  }
  static QStringList messages(const BridgeRun& r) {
    QStringList lines;
    for (const QString& line : r.outLines())
      if (!line.startsWith("log\t")) lines << line;
    return lines;
  }

  QTemporaryDir home;
};

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct RefusalCase {
  const char* id;
  QFileDevice::Permissions mode;
  QStringList extra;
  const char* error;  // after "error", "Password File Error"; %1 stands for the file's path
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.id;
}

const RefusalCase kRefusals[] = {
    {"with_pwd",
     kOwnerOnly,
     {"--pwd=other"},
     "--pwdfile cannot be combined with --pwd; give the password one way only."},
    {"with_pwdencode",
     kOwnerOnly,
     {"--pwdencode=4142"},
     "--pwdfile cannot be combined with --pwdencode; give the password one way only."},
    {"with_both",
     kOwnerOnly,
     {"--pwd=other", "--pwdencode=4142"},
     "--pwdfile cannot be combined with --pwd or --pwdencode; give the password one way only."},
    {"group_readable",
     kOwnerOnly | QFileDevice::ReadGroup,
     {},
     "Password file %1 is open to group or others (mode 0640); allow its owner only (chmod 600)."},
};

class PwdfileRefusal : public PwdfileOption, public ::testing::WithParamInterface<RefusalCase> {};

// Refused like a command line that misses a value: an error line, the empty progress
// pair, result 1, and nothing written into the import folder, not even a status file.
TEST_P(PwdfileRefusal, StopsBeforeTheCommandWithAnErrorLine) {
  const RefusalCase& c = GetParam();
  const QString file = passwordFile("Qx-file-secret-9\n", c.mode);
  const QString out = home.filePath("import");
  const BridgeRun r = run(QStringList{"run", "--dsn=NoSuchDsn", "--user=reader", "--school=1",
                                      "--path=" + out, "--pwdfile=" + file} +
                          c.extra);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(messages(r), kPair);
  EXPECT_EQ(r.errLines(), QStringList{"error\tPassword File Error\t" + QString::fromUtf8(c.error).arg(file)});
  EXPECT_FALSE(QDir(out).exists()) << "no status file, log or marker";
  EXPECT_FALSE(r.out.contains("Qx-file-secret-9"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PwdfileRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.id); });

TEST_F(PwdfileOption, MissingFileIsNamed) {
  const QString file = home.filePath("nowhere.pwd");
  const BridgeRun r =
      run({"test", "--group=connection", "--dsn=NoSuchDsn", "--user=reader", "--pwdfile=" + file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(messages(r), kPair);
  EXPECT_EQ(r.errLines(),
            QStringList{"error\tPassword File Error\tPassword file " + file + " does not exist."});
}

// The front end builds its pages from `params`; the option is for the command line only.
TEST_F(PwdfileOption, ParameterPagesDoNotChange) {
  const QString file = passwordFile("Qx-file-secret-9\n", kOwnerOnly);
  for (const char* group : {"connection", "school", "global"}) {
    SCOPED_TRACE(group);
    const BridgeRun plain = run({"params", QStringLiteral("--group=") + group});
    const BridgeRun withFile = run({"params", QStringLiteral("--group=") + group, "--pwdfile=" + file});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(withFile.exitCode, 0);
    EXPECT_EQ(messages(withFile), messages(plain));
    EXPECT_FALSE(plain.out.contains("pwdfile"));
  }
  const BridgeRun key = run({"params", "--paramkey=pwdfile"});
  EXPECT_EQ(key.exitCode, 1);
  EXPECT_EQ(messages(key),
            QStringList({"warning\tparamkey\tpwdfile does not exist in this Application."}) + kPair);
}

// A password file completes the connection page as --pwd does: the requirement check
// passes and the connection itself is tried (and fails on the unknown data source).
TEST_F(PwdfileOption, CompletesTheConnectionPage) {
  const QString file = passwordFile("Qx-file-secret-9\n", kOwnerOnly);
  const BridgeRun r =
      run({"test", "--group=connection", "--dsn=NoSuchDsn", "--user=reader", "--pwdfile=" + file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(messages(r), QStringList({"start_progress\t0", "inc_progress\tBeginning test...",
                                      "test\tconnection\tfail\tConnection Failed.", "end_progress"}));
  EXPECT_FALSE(r.err.contains("missing")) << r.err.toStdString();
  EXPECT_TRUE(run({"help"}).err.contains("   [--pwd=value]\n   [--pwdfile=value]\n"));
}

}  // namespace
