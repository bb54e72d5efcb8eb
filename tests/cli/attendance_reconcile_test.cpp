// Two attendance runs of the binary a day apart, with one thing done to the SIS in between
// that once left the importer holding what the SIS does not: a student who leaves, a
// calendar that loses its days, a row marked deleted beside a live one, a row removed
// outright, a correction after the last school day, a row without a stamp. After the second
// run the update files, replayed as the importer reads them, hold exactly the SIS's codes
// of the run's students, and a student who left keeps what was sent before.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "attendance_update_files.h"
#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using attendance_test::CodeMap;
using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;

// A live ATT row of an included student with a daily code, dated from `from` to 11 December;
// its rowid, SN and DT. skip picks another one.
QStringList PickRow(const IlvaneDb& db, const QString& from, int skip = 0) {
  const QList<QStringList> rows =
      db.query("SELECT rowid, SN, DT FROM ATT WHERE SC = 1 AND DEL = 0 AND AL <> '' AND DT >= '" + from +
               "' AND DT <= '2026-12-11' AND SN IN (" + attendance_test::IncludedStudents("2026-12-14") +
               ") ORDER BY DT, SN LIMIT 1 OFFSET " + QString::number(skip));
  return rows.isEmpty() ? QStringList() : rows.first();
}

QString Insert(const QString& sn, const QString& day, const QString& code, const QString& stamp,
               int deleted) {
  return "INSERT INTO ATT (SN, DT, AL, A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, DTS, SC, DEL) VALUES (" + sn +
         ", '" + day + "', '" + code + "', '', '" + code + "', '', '', '', '', '', '', '', '', " + stamp +
         ", 1, " + QString::number(deleted) + ")";
}

struct ReconcileCase {
  const char* name;
  bool timeStamp;
  // Done to the SIS before the first run (may be empty), and between the runs.
  std::function<void(IlvaneDb&)> before;
  std::function<void(IlvaneDb&)> change;
};
void PrintTo(const ReconcileCase& c, std::ostream* os) {
  *os << c.name;
}

const auto kLeaves = [](IlvaneDb& db) {
  // Absent in the overlap, and gone before the next run.
  const QStringList row = PickRow(db, "2026-12-07");
  ASSERT_FALSE(row.isEmpty());
  db.execute("UPDATE STU SET LD = '2026-12-12' WHERE SN = " + row[1]);
};

// Away during the first run (left, then back): none of the student's days were sent, and
// the stamps and the overlap reach only the last of them.
const auto kAway = [](IlvaneDb& db) {
  const QStringList row = PickRow(db, "2026-10-01");
  ASSERT_FALSE(row.isEmpty());
  db.execute("UPDATE STU SET LD = '2026-12-01' WHERE SN = " + row[1]);
  db.execute("CREATE TABLE AWAY (SN INTEGER); INSERT INTO AWAY VALUES (" + row[1] + ")");
};
const auto kBack = [](IlvaneDb& db) {
  db.execute("UPDATE STU SET LD = NULL WHERE SN IN (SELECT SN FROM AWAY)");
};

const ReconcileCase kCases[] = {
    {"CacheStudentBack", false, kAway, kBack},
    {"TimeStampStudentBack", true, kAway, kBack},
    {"CacheLeaverKeepsAbsences", false, nullptr, kLeaves},
    {"TimeStampLeaverKeepsAbsences", true, nullptr, kLeaves},
    {"CacheCalendarEmptied", false, nullptr,
     [](IlvaneDb& db) { db.execute("DELETE FROM DAY WHERE SC = 1"); }},
    {"CacheNoSchoolDayInTheWindow", false, nullptr,
     [](IlvaneDb& db) { db.execute("DELETE FROM DAY WHERE SC = 1 AND DT < '2027-01-05'"); }},
    {"TimeStampDeletedBesideLive", true, nullptr,
     [](IlvaneDb& db) {
       const QStringList row = PickRow(db, "2026-12-01");
       ASSERT_FALSE(row.isEmpty());
       db.execute("UPDATE ATT SET DTS = '2026-12-14 08:00:00' WHERE rowid = " + row[0]);
       db.execute(Insert(row[1], row[2], "X", "'2026-12-14 09:00:00'", 1));
     }},
    {"TimeStampRemovedOutright", true, nullptr,
     [](IlvaneDb& db) {
       const QStringList row = PickRow(db, "2026-12-01");
       ASSERT_FALSE(row.isEmpty());
       db.execute("DELETE FROM ATT WHERE rowid = " + row[0]);
     }},
    {"TimeStampCorrectedAfterTheLastDay", true,
     [](IlvaneDb& db) { db.execute("DELETE FROM DAY WHERE SC = 1 AND DT > '2026-12-11'"); },
     [](IlvaneDb& db) {
       // Weeks back, out of any overlap: only its stamp tells.
       const QStringList row = PickRow(db, "2026-10-01");
       ASSERT_FALSE(row.isEmpty());
       ASSERT_LT(row[2], QString("2026-10-31"));
       db.execute(
           "UPDATE ATT SET AL = CASE WHEN AL = 'U' THEN 'A' ELSE 'U' END, DTS = '2026-12-14 08:00:00' "
           "WHERE rowid = " +
           row[0]);
     }},
    {"TimeStampWithoutStamp", true, nullptr,
     [](IlvaneDb& db) {
       const QStringList row = PickRow(db, "2026-12-01");
       ASSERT_FALSE(row.isEmpty());
       db.execute("UPDATE ATT SET AL = CASE WHEN AL = 'U' THEN 'A' ELSE 'U' END, DTS = NULL WHERE rowid = " +
                  row[0]);
       const QString student =
           db.scalar(attendance_test::IncludedStudents("2026-12-14") + " ORDER BY SN LIMIT 1");
       db.execute(Insert(student, "2026-12-14", "E", "NULL", 0));
     }},
};

class AttendanceReconcileTest : public ::testing::TestWithParam<ReconcileCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    IlvaneDbOptions options;
    options.variant = GetParam().timeStamp ? "full" : "no-dts";
    options.students = 40;
    options.days = 81;
    options.seed = 5;
    db = std::make_unique<IlvaneDb>(IlvaneDb::generate(options, folder.path() + "/db"));
    if (GetParam().timeStamp) db->execute("UPDATE ATT SET DTS = substr(DT, 1, 10) || ' 08:00:00'");
    import = folder.path() + "/import";
  }

  void Run(const QString& day) {
    BridgeRunOptions options;
    options.fakeTime = day + " 10:00:00";
    options.env = db->env();
    const BridgeRun run = runBridge({"run", "--att", "--path=" + import + "/", "--dsn=" + db->dsn(),
                                     "--user=reader", "--pwd=s3cret", "--school=1"},
                                    options);
    ASSERT_EQ(run.exitCode, 0) << run.out.right(3000).toStdString();
  }

  // What the importer holds after reading every update file in order.
  CodeMap Held() const {
    CodeMap held;
    for (const QString& name : attendance_test::UpdateFiles(import)) {
      attendance_test::Apply(readFileBytes(import + "/" + name), held);
    }
    return held;
  }

  QTemporaryDir folder;
  std::unique_ptr<IlvaneDb> db;
  QString import;
};

TEST_P(AttendanceReconcileTest, ImporterHoldsWhatTheSisHolds) {
  const ReconcileCase& c = GetParam();
  if (c.before) c.before(*db);
  ASSERT_NO_FATAL_FAILURE(Run("2026-12-13"));
  const CodeMap first = Held();
  ASSERT_GT(first.size(), 50);
  c.change(*db);
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(Run("2026-12-14"));

  CodeMap expected = attendance_test::SisCodes(*db, "2026-12-14", "1 = 1");
  QStringList students;
  for (const QStringList& row : db->query(attendance_test::IncludedStudents("2026-12-14")))
    students << row.first();
  // A student no longer read keeps what was sent while read.
  for (auto it = first.begin(); it != first.end(); ++it) {
    if (!students.contains(it.key().section('\t', 0, 0))) expected.insert(it.key(), it.value());
  }
  const CodeMap held = Held();
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    EXPECT_EQ(held.value(it.key(), "(nothing)").toStdString(), it.value().toStdString())
        << it.key().toStdString();
  }
  for (auto it = held.begin(); it != held.end(); ++it) {
    EXPECT_TRUE(expected.contains(it.key()))
        << it.key().toStdString() << " holds " << it.value().toStdString();
  }
}

// Nights without a calendar read nothing, so they must not move the next reading on: a
// correction stamped while the calendar was gone, of a day out of any overlap, still goes
// out once the calendar is back.
class AttendanceUnreadCalendarTest : public AttendanceReconcileTest {};

TEST_P(AttendanceUnreadCalendarTest, NightsWithoutACalendarKeepTheUpdateDate) {
  ASSERT_NO_FATAL_FAILURE(Run("2026-12-13"));
  db->execute("CREATE TABLE DAY_KEPT AS SELECT * FROM DAY WHERE SC = 1; DELETE FROM DAY WHERE SC = 1");
  const QStringList row = PickRow(*db, "2026-10-01");
  ASSERT_FALSE(row.isEmpty());
  const QString stamp = GetParam().timeStamp ? ", DTS = '2026-12-14 08:00:00'" : "";
  db->execute("UPDATE ATT SET AL = CASE WHEN AL = 'U' THEN 'A' ELSE 'U' END" + stamp +
              " WHERE rowid = " + row[0]);
  ASSERT_NO_FATAL_FAILURE(Run("2026-12-15"));
  ASSERT_NO_FATAL_FAILURE(Run("2026-12-16"));
  EXPECT_TRUE(
      readFileBytes(import + "/SchoolConfig.xml").contains("<UpdateDate UpdateDateValue=\"12-Dec-2026\"/>"));
  db->execute("INSERT INTO DAY SELECT * FROM DAY_KEPT");
  ASSERT_NO_FATAL_FAILURE(Run("2026-12-17"));
  EXPECT_EQ(Held(), attendance_test::SisCodes(*db, "2026-12-17", "1 = 1"));
}

INSTANTIATE_TEST_SUITE_P(Calendar, AttendanceUnreadCalendarTest,
                         ::testing::Values(ReconcileCase{"ByTimeStamp", true, nullptr, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(Faults, AttendanceReconcileTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
