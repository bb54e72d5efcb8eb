// A whole run under a user's locale that writes numbers with a decimal comma
// (LC_ALL=de_DE.UTF-8) against the same run in the C locale: the import folder, the log
// (which holds every SQL statement) and what the front end reads must not change by one
// byte. Month and weekday names are the one thing the bridge takes from the user's locale
// on purpose (XDateLocale: "Dez 13, 2026" in the file heads, "12-Dez-2026" in the run
// settings), so the C run is given the same names through LC_TIME alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <map>
#include <vector>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

const char kToday[] = "2026-12-13 10:00:00";
const char kCommaLocale[] = "de_DE.UTF-8";

// Every file below path, relative to it, with its bytes.
std::map<QString, QByteArray> FilesBelow(const QString& path) {
  std::map<QString, QByteArray> files;
  QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    files[QDir(path).relativeFilePath(file)] = readFileBytes(file);
  }
  return files;
}

class LocaleRun : public ::testing::Test {
 protected:
  // A run of school 1 with the locale variables given (an empty one counts as unset).
  BridgeRun Run(const QString& path, const QStringList& locale) {
    BridgeRunOptions options;
    options.fakeTime = kToday;
    // The runs are compared byte for byte, time stamps and timings included.
    options.stopClock = true;
    options.env = IlvaneDb::get().env();
    for (const QString& entry : locale) options.env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    return runBridge(QStringList{"run", "--path=" + path, "--school=1", "--dsn=" + IlvaneDb::get().dsn(),
                                 "--user=reader", "--pwd=s3cret"},
                     options);
  }

  QTemporaryDir folder_;
};

TEST_F(LocaleRun, CommaDecimalLocaleChangesNoFile) {
  // The locale must exist, and a process started with it must write a decimal comma;
  // otherwise both runs would be in the C locale and prove nothing.
  if (std::setlocale(LC_ALL, kCommaLocale) == nullptr)
    GTEST_SKIP() << kCommaLocale << " locale not installed";
  std::setlocale(LC_ALL, "C");
  QProcess probe;
  QProcessEnvironment env;
  env.insert("LC_ALL", kCommaLocale);
  probe.setProcessEnvironment(env);
  probe.start("/usr/bin/printf", {"%.1f", "1.5"});
  ASSERT_TRUE(probe.waitForFinished());
  ASSERT_EQ(probe.readAllStandardOutput(), "1,5");

  // Both runs write to the same folder, the first one's files moved away in between, so
  // that even the paths in the log are the same.
  const QString import = folder_.path() + "/import/";
  const QString inC = folder_.path() + "/in-c/";
  const BridgeRun c = Run(import, {"LC_ALL=", "LANG=C", QString("LC_TIME=") + kCommaLocale});
  ASSERT_EQ(c.exitCode, 0) << c.out.toStdString() << c.err.toStdString();
  ASSERT_TRUE(QDir().rename(import, inC));
  const BridgeRun comma = Run(import, {QString("LC_ALL=") + kCommaLocale, QString("LANG=") + kCommaLocale});
  ASSERT_EQ(comma.exitCode, 0) << comma.out.toStdString() << comma.err.toStdString();

  const std::map<QString, QByteArray> want = FilesBelow(inC);
  const std::map<QString, QByteArray> got = FilesBelow(import);
  std::vector<QString> names, gotNames;
  for (const auto& [name, bytes] : want) names.push_back(name);
  for (const auto& [name, bytes] : got) gotNames.push_back(name);
  ASSERT_EQ(gotNames, names);
  // The table files, the update file, the settings, the cache and the log at least.
  EXPECT_GE(names.size(), 10u);
  for (const auto& [name, bytes] : want) {
    // The folder's lock file names the process that held it, different in every run.
    if (name.endsWith("ilvane-bridge.lock")) continue;
    EXPECT_TRUE(got.at(name) == bytes) << name.toStdString() << " differs";
  }
  EXPECT_EQ(comma.out.toStdString(), c.out.toStdString());
  EXPECT_EQ(comma.err.toStdString(), c.err.toStdString());
}

}  // namespace
