// The engine over real Access school files: detection and the school-year list, which
// only the Access branch reads from the file names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/exp_engine.h"
#include "foundation/x_clock.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;

// Fixes the clock and fills a temporary master folder with three Access files named by year and
// school. It also collects the engine's log as "level|message" for the tests to search.
class AccessEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    XClock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    IlvaneDbOptions options;
    options.mdb = true;
    db_ = &IlvaneDb::get(options);
    master_ = folder_.path() + "/master/";
    QDir().mkpath(master_);
    // The names carry year then school: SCH26001 is year 26 of school 1, SCH26002 year 26 of
    // school 2, SCH25001 year 25 of school 1.
    QFile::copy(db_->schoolFile(1), master_ + "SCH26001.mdb");
    QFile::copy(db_->schoolFile(2), master_ + "SCH26002.mdb");
    QFile::copy(db_->schoolFile(1), master_ + "SCH25001.mdb");
    QObject::connect(&engine_, &AppTaskBase::writeLog,
                     [this](int level, const QString& message, const QString&) {
                       log_ << QString::number(level) + "|" + message;
                     });
  }
  void TearDown() override { XClock::SetFixed(std::nullopt); }

  // Detection calls this with an empty school, and the year list calls it with a school number.
  QMap<QString, QString> Values(const QString& school = QString()) const {
    return {{"masterfolder", master_},
            {"securityfile", master_ + "System.mdw"},
            {"user", "admin"},
            {"pwd", "Pw-1"},
            {"school", school}};
  }

  QTemporaryDir folder_;
  const IlvaneDb* db_ = nullptr;
  QString master_;
  QStringList log_;
  ExpEngine engine_;
};

TEST_F(AccessEngine, DetectsTheMasterFolder) {
  ASSERT_TRUE(engine_.DetectDatabaseType(Values()));
  EXPECT_EQ(engine_.DatabaseTypeValue(), ExpEngine::kAccess);
  EXPECT_TRUE(log_.contains("7|Set Database Type : M$ Access"));
  EXPECT_EQ(engine_.DbmsName().ToStd(), "ACCESS");
  // School "2" and year "26" point at SCH26002.mdb, which is a copy of school 2's file.
  EXPECT_TRUE(engine_.TableExistsWithConnect(engine_.MakeConnectionString("2", "26"), "STU", false));
  EXPECT_FALSE(engine_.TableExistsWithConnect(engine_.MakeConnectionString("2", "26"), "NOSUCH", false));
}

TEST_F(AccessEngine, SchoolYearsComeFromTheFileNames) {
  ASSERT_TRUE(engine_.DetectDatabaseType(Values()));
  ExpEngine::PairList list;
  QString message;
  ASSERT_TRUE(engine_.LoadSchoolYearList(Values("1"), list, message));
  EXPECT_EQ(message, "Loaded School Years");
  QStringList pairs;
  for (const auto& pair : list) pairs << pair.first + "|" + pair.second;
  // Sorted, because the test does not rely on the order the engine returns the years in.
  std::sort(pairs.begin(), pairs.end());
  // Only the two school-1 files give years, 25 and 26, and each year y is labelled y-(y+1), so 25
  // becomes "25-26".
  EXPECT_EQ(pairs, (QStringList{"25|25-26", "26|26-27"}));
}

}  // namespace
