// The comparison of two import folders that the run tests over Access files and over
// database servers rely on: what it lets pass and what it must catch.
#include "support/run_comparison.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using ilvane::test::ExpectSameImport;

// A run's log as the comparison reads it: "Writing <file>", then the file's query.
QByteArray LogOf(const QList<QPair<QString, QString>>& files) {
  QByteArray log;
  for (const auto& [file, query] : files) {
    log += "x: Debug         : Writing " + file.toUtf8() + "\n";
    log +=
        "proprietary:" + QByteArray("x: Proprietary   : BuildQuery Finished:" + query.toUtf8()).toBase64() +
        "\n";
  }
  return log + "x: Debug         : Writing PDE File\n";
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class RunComparison : public ::testing::Test {
 protected:
  // Two folders with the same log: Keyed.pef from a query with ORDER BY, Loose.pef from one
  // without, Index.PDE written by the program.
  void SetUp() override {
    for (const QString& side : {want(), got()}) {
      QDir(side).removeRecursively();
      QDir().mkpath(side);
      Write(side + "/run.log",
            LogOf({{"Keyed.pef", "SELECT A FROM T ORDER BY T.A"}, {"Loose.pef", "SELECT B FROM U"}}));
    }
    Write(want() + "/Index.PDE", "one\r\ntwo\r\n");
    Write(want() + "/Keyed.pef", "Key\tValue\r\n1\ta\r\n1\tb\r\n2\tc\r\n");
    Write(want() + "/Loose.pef", "Key\tValue\r\n1\ta\r\n2\tb\r\n");
    for (const char* name : {"Index.PDE", "Keyed.pef", "Loose.pef"})
      QFile::copy(want() + "/" + name, got() + "/" + name);
  }
  QString want() const { return dir_.path() + "/want"; }
  QString got() const { return dir_.path() + "/got"; }
  void Replace(const char* name, const QByteArray& bytes) {
    QFile::remove(got() + "/" + name);
    Write(got() + "/" + name, bytes);
  }

  QTemporaryDir dir_;
};

TEST_F(RunComparison, LinesOfOneKeyAndUnorderedLinesMayMove) {
  Replace("Keyed.pef", "Key\tValue\r\n1\tb\r\n1\ta\r\n2\tc\r\n");
  Replace("Loose.pef", "Key\tValue\r\n2\tb\r\n1\ta\r\n");
  EXPECT_EQ(ExpectSameImport(want(), got(), {}), 3);
}

TEST_F(RunComparison, WhatMustNotPass) {
  const struct {
    const char* file;
    const char* bytes;
  } cases[] = {
      {"Keyed.pef", "Key\tValue\r\n2\tc\r\n1\ta\r\n1\tb\r\n"},  // keys out of their order
      {"Keyed.pef", "Key\tValue\r\n1\ta\r\n1\tb\r\n2\tC\r\n"},  // a changed byte
      {"Loose.pef", "Key\tValue\r\n1\ta\r\n"},                  // a line missing
      {"Loose.pef", "1\ta\r\nKey\tValue\r\n2\tb\r\n"},          // the header moved
      {"Index.PDE", "two\r\none\r\n"},                          // the program's own order
  };
  for (const auto& c : cases) {
    SetUp();
    Replace(c.file, c.bytes);
    SCOPED_TRACE(c.bytes);
    EXPECT_NONFATAL_FAILURE(ExpectSameImport(want(), got(), {}), c.file);
  }
}

TEST(RunComparisonSections, UpdateFileSectionsByTheirQueries) {
  QTemporaryDir dir;
  const QString want = dir.path() + "/want", got = dir.path() + "/got";
  const auto proprietary = [](const QByteArray& text) { return "proprietary:" + text.toBase64() + "\n"; };
  const QByteArray log = proprietary("x: Proprietary   : BuildQuery Finished:SELECT A FROM T ORDER BY T.A") +
                         "x: Debug         : Writing Codes\nx: Debug         : Writing PDU File\n" +
                         proprietary("x: Proprietary   : Attendance Query: SELECT B FROM U");
  const auto update = [](const QByteArray& codes, const QByteArray& cached) {
    return "// head\r\n// Import Files and Headers\r\n\r\n// Codes\r\nKey\tV\r\n" + codes +
           "*\r\n\r\n// Cached\r\nKey\tV\r\n" + cached + "*\r\n";
  };
  for (const QString& side : {want, got}) {
    QDir().mkpath(side);
    Write(side + "/run.log", log);
  }
  Write(want + "/Update 1.PDU", update("1\ta\r\n2\tb\r\n", "3\tc\r\n4\td\r\n"));
  // The cached section's query has no ORDER BY: its lines may come in any order.
  Write(got + "/Update 1.PDU", update("1\ta\r\n2\tb\r\n", "4\td\r\n3\tc\r\n"));
  EXPECT_EQ(ExpectSameImport(want, got, {}), 1);
  // The codes' query orders by the key.
  QFile::remove(got + "/Update 1.PDU");
  Write(got + "/Update 1.PDU", update("2\tb\r\n1\ta\r\n", "3\tc\r\n4\td\r\n"));
  EXPECT_NONFATAL_FAILURE(ExpectSameImport(want, got, {}), "Update 1.PDU section 1");
}

}  // namespace
