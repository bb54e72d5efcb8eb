// Attendance runs of the binary a day apart over a generated district, read by time stamp
// (ATT has DTS) and through the cache (it has not): the first update file carries every
// code of the window, the next ones only what changed in the SIS, each change once.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "attendance_update_files.h"
#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using attendance_test::CodeMap;
using attendance_test::DayText;
using attendance_test::IncludedStudents;
using attendance_test::kDailySection;
using attendance_test::kPeriodSection;
using attendance_test::RowsOf;
using attendance_test::SectionRows;
using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

struct ModeCase {
  const char* name;
  const char* variant;
  bool timeStamp;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

QString Row(const QString& student, const QString& stored, const QString& frame, const QString& code) {
  return student + "\t" + DayText(stored) + "\t" + frame + "\t" + code + "\t\t\t\t\t\t";
}

class AttendanceRunsTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    IlvaneDbOptions options;
    options.variant = QString::fromLatin1(GetParam().variant);
    options.students = 60;
    options.days = 81;  // school days up to 11 December
    options.seed = 7;
    db = std::make_unique<IlvaneDb>(IlvaneDb::generate(options, folder.path() + "/db"));
    // Every row stamped on its own day, so that only what a test changes is new on the 14th.
    if (GetParam().timeStamp) db->execute("UPDATE ATT SET DTS = substr(DT, 1, 10) || ' 08:00:00'");
    import = folder.path() + "/import";
  }

  // A whole run of school 1 on day (at 10:00); the update file it wrote.
  QByteArray Run(const QString& day) {
    const QStringList before = attendance_test::UpdateFiles(import);
    BridgeRunOptions options;
    options.fakeTime = day + " 10:00:00";
    options.env = db->env();
    const BridgeRun run = runBridge({"run", "--path=" + import + "/", "--dsn=" + db->dsn(), "--user=reader",
                                     "--pwd=s3cret", "--school=1", "--linkstaff=false"},
                                    options);
    EXPECT_EQ(run.exitCode, 0) << run.out.right(3000).toStdString();
    QStringList after = attendance_test::UpdateFiles(import);
    for (const QString& name : before) after.removeOne(name);
    EXPECT_EQ(after.size(), 1) << after.join(", ").toStdString();
    const QByteArray update = after.isEmpty() ? QByteArray() : readFileBytes(import + "/" + after.first());
    EXPECT_TRUE(attendance_test::CompleteUpdate(update));
    return update;
  }

  // One row of school 1 for an included student, dated in the overlap before the 14th;
  // condition picks it. Its SN, DT and codes AL, A0 ... A9.
  QStringList Pick(const QString& condition, int skip = 0) {
    QString columns = "SN, DT, TRIM(AL)";
    for (int n = 0; n < 10; ++n) columns += QString(", TRIM(A%1)").arg(n);
    const QList<QStringList> rows = db->query(
        "SELECT " + columns + " FROM ATT WHERE SC = 1 AND DEL = 0 AND DT >= '2026-12-01' AND SN IN (" +
        IncludedStudents("2026-12-14") + ") AND " + condition + " ORDER BY DT, SN LIMIT 1 OFFSET " +
        QString::number(skip));
    EXPECT_EQ(rows.size(), 1) << condition.toStdString();
    return rows.isEmpty() ? QStringList() : rows.first();
  }

  // What the SIS does to one row between the runs; the change is stamped on the 14th.
  void Change(const QStringList& row, const QString& set) {
    const QString stamp = GetParam().timeStamp ? ", DTS = '2026-12-14 08:00:00'" : "";
    db->execute("UPDATE ATT SET " + set + stamp + " WHERE SN = " + row[0] + " AND DT = '" + row[1] +
                "' AND SC = 1");
  }

  QTemporaryDir folder;
  std::unique_ptr<IlvaneDb> db;
  QString import;
};

TEST_P(AttendanceRunsTest, EachChangeComesOutOnce) {
  const bool timeStamp = GetParam().timeStamp;

  // The first run: every code from the first school day to today (by time stamp, up to the
  // end of today).
  const QByteArray first = Run("2026-12-13");
  const QString start = db->scalar("SELECT MIN(DT) FROM DAY WHERE SC = 1 AND DEL = 0").left(10);
  const CodeMap window =
      attendance_test::SisCodes(*db, "2026-12-13",
                                timeStamp ? "DTS >= '" + start + "' AND DTS <= '2026-12-14'"
                                          : "DT >= '" + start + "' AND DT <= '2026-12-13'");
  ASSERT_GT(window.size(), 100);
  for (const bool daily : {true, false}) {
    QStringList rows = SectionRows(first, daily ? kDailySection : kPeriodSection);
    rows.sort();
    EXPECT_EQ(rows, RowsOf(window, daily)) << (daily ? "daily" : "period");
  }

  // The SIS changes a few rows before the next day's run.
  QStringList expectedDaily;
  QStringList expectedPeriod;
  const QStringList changed = Pick("AL <> ''");
  const QString code = changed[2] == "U" ? "A" : "U";
  QString set = "AL = '" + code + "'";
  expectedDaily << Row(changed[0], changed[1], "DAY", code);
  for (int n = 0; n < 10; ++n) {
    if (changed[3 + n].isEmpty()) continue;
    set += QString(", A%1 = '%2'").arg(n).arg(code);
    expectedPeriod << Row(changed[0], changed[1], QString::number(n), code);
  }
  Change(changed, set);
  // A period code alone changes from one code to another.
  const QStringList tardy = Pick("AL = '' AND A3 = '' AND (A1 <> '' OR A2 <> '')");
  const int period = tardy[4].isEmpty() ? 2 : 1;
  const QString periodCode = tardy[3 + period] == "T" ? "L" : "T";
  Change(tardy, QString("A%1 = '%2'").arg(period).arg(periodCode));
  expectedPeriod << Row(tardy[0], tardy[1], QString::number(period), periodCode);
  // A daily code cleared: it comes out empty; the period codes stay as they were.
  const QStringList cleared = Pick("AL <> ''", 1);
  Change(cleared, "AL = ''");
  expectedDaily << Row(cleared[0], cleared[1], "DAY", "");
  // A row deleted: every code of it comes out empty. The SIS marks it deleted (stamped);
  // through the cache a row that is gone altogether counts the same.
  const QStringList deleted = Pick("AL <> ''", 2);
  expectedDaily << Row(deleted[0], deleted[1], "DAY", "");
  for (int n = 0; n < 10; ++n) {
    if (!deleted[3 + n].isEmpty()) expectedPeriod << Row(deleted[0], deleted[1], QString::number(n), "");
  }
  Change(deleted, "DEL = 1");
  if (!timeStamp) {
    const QStringList removed = Pick("AL <> ''", 2);
    db->execute("DELETE FROM ATT WHERE SN = " + removed[0] + " AND DT = '" + removed[1] + "' AND SC = 1");
    expectedDaily << Row(removed[0], removed[1], "DAY", "");
    for (int n = 0; n < 10; ++n) {
      if (!removed[3 + n].isEmpty()) expectedPeriod << Row(removed[0], removed[1], QString::number(n), "");
    }
  }
  // A new absence today.
  const QString student = db->scalar(IncludedStudents("2026-12-14") + " ORDER BY SN LIMIT 1");
  db->execute("INSERT INTO ATT (SN, DT, AL, A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, " +
              QString(timeStamp ? "DTS, " : "") + "SC, DEL) VALUES (" + student +
              ", '2026-12-14', 'E', '', '', '', '', '', '', '', '', '', '', " +
              QString(timeStamp ? "'2026-12-14 08:00:00', " : "") + "1, 0)");
  expectedDaily << Row(student, "2026-12-14", "DAY", "E");

  const QByteArray second = Run("2026-12-14");
  QStringList daily = SectionRows(second, kDailySection);
  QStringList periods = SectionRows(second, kPeriodSection);
  daily.sort();
  periods.sort();
  expectedDaily.sort();
  expectedPeriod.sort();
  EXPECT_EQ(daily, expectedDaily);
  EXPECT_EQ(periods, expectedPeriod);

  // Nothing changed since: the next day's file carries no attendance at all.
  const QByteArray third = Run("2026-12-15");
  EXPECT_TRUE(third.contains("// Cached Daily Attendance\r\n"));
  EXPECT_EQ(SectionRows(third, kDailySection), QStringList());
  EXPECT_EQ(SectionRows(third, kPeriodSection), QStringList());
  // The next run starts reading a day before this one's export.
  EXPECT_TRUE(
      readFileBytes(import + "/SchoolConfig.xml").contains("<UpdateDate UpdateDateValue=\"14-Dec-2026\"/>"));
}

INSTANTIATE_TEST_SUITE_P(Modes, AttendanceRunsTest,
                         ::testing::Values(ModeCase{"ByTimeStamp", "full", true},
                                           ModeCase{"ThroughTheCache", "no-dts", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
