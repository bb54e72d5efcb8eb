// The photo steps inside the engine: a run converting on several threads prints and
// writes exactly what a run on one thread does, and the photo field parameters.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "engine/exp_engine.h"
#include "foundation/x_clock.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;

// Exposes the protected worker count so a run can be put on a chosen number of photo threads.
class PhotoEngine : public ExpEngine {
 public:
  using ExpEngine::m_PhotoWorkers;
};

// Fixes XClock at 10:00 on the given day for the object's lifetime and clears it on destruction;
// as a member of PhotoStepsTest it holds one date for every run in a test.
struct ClockAt {
  explicit ClockAt(const QDate& day) { XClock::SetFixed(QDateTime(day, QTime(10, 0))); }
  ~ClockAt() { XClock::SetFixed(std::nullopt); }
};

// One demographic run of school 1 into folder/name/ with workers photo threads.
struct PhotoRun {
  std::vector<std::string> log;          // level|message|method, the import folder as <import>
  std::map<QString, QByteArray> photos;  // the files below "Extracted Photos"
};

PhotoRun RunSchoolOne(const IlvaneDb& db, const QString& folder, int32_t workers,
                      const QMap<QString, QString>& extra = {}) {
  db.applyToProcess();
  PhotoRun run;
  // The trailing slash is part of what is replaced, so "<import>/" keeps the separator and logs
  // from different folders compare equal.
  const QString import = folder + "/";
  {
    // The engine lives only in this block, so the files are read after it is destroyed.
    PhotoEngine engine;
    engine.m_PhotoWorkers = workers;
    QObject::connect(&engine, &AppTaskBase::writeLog,
                     [&](int level, const QString& message, const QString& method) {
                       run.log.push_back(std::to_string(level) + "|" +
                                         QString(message).replace(import, "<import>/").toStdString() + "|" +
                                         method.toStdString());
                     });
    QMap<QString, QString> parameters{
        {"dsn", db.dsn()}, {"user", "reader"}, {"pwd", "s3cret"}, {"school", "1"}, {"path", import}};
    // insert replaces an existing key, so extra can override the defaults above.
    for (auto it = extra.begin(); it != extra.end(); ++it) parameters.insert(it.key(), it.value());
    EXPECT_TRUE(engine.Execute(parameters, ExpEngine::kDemographicFlag));
  }
  const QString photos = folder + "/Extracted Photos";
  QDirIterator it(photos, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Keys are paths relative to Extracted Photos, held in a map, so two runs compare equal
    // whatever order the directory is walked in.
    run.photos[QDir(photos).relativeFilePath(path)] = file.readAll();
  }
  return run;
}

IlvaneDbOptions WithHazards() {
  IlvaneDbOptions options;
  options.photos = true;
  options.photoHazards = true;
  return options;
}

class PhotoStepsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  const ClockAt clock{QDate(2026, 12, 13)};
  QTemporaryDir folder;
};

TEST_F(PhotoStepsTest, ThreadsLogAndWriteWhatOneThreadDoes) {
  const IlvaneDb& db = IlvaneDb::get(WithHazards());
  // The one-thread run is the reference, and it must write 11 photos.
  const PhotoRun serial = RunSchoolOne(db, folder.path() + "/serial", 1);
  ASSERT_EQ(serial.photos.size(), 11u);
  // Both other worker counts must give the same log lines in the same order and byte-identical
  // photos.
  for (int32_t workers : {0, 3}) {
    SCOPED_TRACE(workers);
    const PhotoRun parallel =
        RunSchoolOne(db, folder.path() + "/parallel" + QString::number(workers), workers);
    EXPECT_EQ(parallel.log, serial.log);
    EXPECT_TRUE(parallel.photos == serial.photos);
  }
  // The run logs its skipped people in person order, at level 7 without a method.
  std::vector<std::string> skipped;
  for (const std::string& line : serial.log) {
    if (line.find("so skipping the photo of") != std::string::npos) skipped.push_back(line);
  }
  // 13 people are skipped; the first and last lines fix the order, and the empty text after the
  // last "|" is the missing method.
  ASSERT_EQ(skipped.size(), 13u);
  EXPECT_EQ(skipped.front(),
            "7|Key or photo number is not a plain file name, so skipping the photo of ../../escaped|");
  EXPECT_EQ(skipped.back(),
            "7|Key or photo number is not a plain file name, so skipping the photo of ../t1|");
}

TEST_F(PhotoStepsTest, PhotoFieldThatIsNoColumnSkipsTheStudentPictures) {
  IlvaneDbOptions options;
  options.photos = true;
  // "BM;--" names no column and the staff field is empty; the test expects only staff photos 1, 3,
  // 4 and 6, plus a level 7 note that student photos were skipped.
  const PhotoRun run = RunSchoolOne(IlvaneDb::get(options), folder.path() + "/import", 0,
                                    {{"photostu", "BM;--"}, {"photostaff", ""}});
  std::vector<QString> files;
  for (const auto& [name, bytes] : run.photos) files.push_back(name);
  EXPECT_EQ(files, (std::vector<QString>{"Staff/1.jpg", "Staff/3.jpg", "Staff/4.jpg", "Staff/6.jpg"}));
  EXPECT_NE(
      std::find(run.log.begin(), run.log.end(), "7|No photo number field, so skipping Student Photos.|"),
      run.log.end());
}

}  // namespace
