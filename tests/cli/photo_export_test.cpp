// The photo steps of a run of the binary: which pictures are converted and where they go,
// a second run into the same import folder, the folder the pictures are searched in, and
// keys and photo numbers that are no plain file names.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <map>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"
#include "support/magick_pictures.h"
#include "support/strace_tool.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::ReadPicture;
using ilvane::test::runBridge;
using ilvane::test::WritePicture;

const char kToday[] = "2026-12-13 10:00:00";
const char kSkipped[] = "Key or photo number is not a plain file name, so skipping the photo of ";

// What school 1 of a generated district with photos converts (tools/make_ilvane_db.py,
// write_pictures): the first student's PNG, the BMP of the student with two files (72x96,
// listed before the PNG), the PNG of the student without permanent number under the
// student key, and the pictures of teachers 1, 3, 4 and 6 (BMP, PNG, GIF, PPM). Student 3
// has left, student 6's picture is corrupt: neither gives a file.
const std::map<QString, QSize> kSchoolOnePictures = {
    {"Students/100001.jpg", {96, 128}}, {"Students/100005.jpg", {72, 96}}, {"Students/10008.jpg", {96, 128}},
    {"Staff/1.jpg", {96, 128}},         {"Staff/3.jpg", {96, 128}},        {"Staff/4.jpg", {96, 128}},
    {"Staff/6.jpg", {96, 128}},
};

IlvaneDbOptions WithPhotos() {
  IlvaneDbOptions options;
  options.photos = true;
  return options;
}

class PhotoRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  QString Import() const { return folder.path() + "/import"; }
  QString Photos() const { return Import() + "/Extracted Photos"; }

  BridgeRun Run(const IlvaneDb& db, const QStringList& extra = {}, const QString& workingDir = QString(),
                const QStringList& wrapper = {}) {
    BridgeRunOptions options;
    options.fakeTime = kToday;
    options.env = db.env();
    options.workingDir = workingDir;
    options.wrapper = wrapper;
    return runBridge(QStringList{"run", "--path=" + Import() + "/", "--dsn=" + db.dsn(), "--user=reader",
                                 "--pwd=s3cret", "--school=1", "--demo"} +
                         extra,
                     options);
  }

  // Every file below path, relative to it, with its size as a picture (-1 x -1 when it
  // cannot be read as one).
  static std::map<QString, QSize> PicturesBelow(const QString& path) {
    std::map<QString, QSize> pictures;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      const ilvane::test::PictureInfo info = ReadPicture(file.toStdString());
      pictures[QDir(path).relativeFilePath(file)] = info.format == "JPEG" && info.quality == 80
                                                        ? QSize(int(info.width), int(info.height))
                                                        : QSize(-1, -1);
    }
    return pictures;
  }

  // The messages of the log lines a run printed, in order.
  static QStringList LogMessages(const BridgeRun& run) {
    QStringList messages;
    for (const QString& line : run.outLines()) {
      const QStringList fields = line.split('\t');
      if (fields.size() >= 5 && fields[0] == "log") messages << fields.mid(4).join('\t');
    }
    return messages;
  }

  static QStringList Skipped(const BridgeRun& run) {
    return LogMessages(run).filter(QString::fromLatin1(kSkipped));
  }

  QTemporaryDir folder;
};

std::string Show(const std::map<QString, QSize>& pictures) {
  std::string text;
  for (const auto& [name, size] : pictures) {
    text +=
        name.toStdString() + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "\n";
  }
  return text;
}

struct FolderCase {
  const char* name;
  bool photos;           // the district's LOC.PH names its photo folder
  QStringList extra;     // "<photos>" stands for the photo folder of the district with photos
  bool pictures;         // school 1's pictures are converted (else nothing is)
  QStringList messages;  // log messages the run prints, in this order
};
void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.name;
}

class PhotoFolderRunTest : public PhotoRunTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(PhotoFolderRunTest, ConvertsThePicturesOfTheFolderInUse) {
  const FolderCase& c = GetParam();
  const IlvaneDb& withPhotos = IlvaneDb::get(WithPhotos());
  const IlvaneDb& db = c.photos ? withPhotos : IlvaneDb::get();
  QStringList extra = c.extra;
  extra.replaceInStrings("<photos>", withPhotos.photoFolder());
  // Pictures with the school's photo numbers in the working folder, where an empty
  // photo folder path would lead the search.
  const QString work = folder.path() + "/work";
  QDir().mkpath(work);
  for (const char* name : {"100001.png", "T1001.png"})
    WritePicture((work + "/" + name).toStdString(), 9, 9, "PNG");

  const BridgeRun run = Run(db, extra, work);
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(Show(PicturesBelow(Photos())),
            Show(c.pictures ? kSchoolOnePictures : std::map<QString, QSize>{}));
  QStringList messages;
  for (QString message : c.messages) messages << message.replace("<photos>", withPhotos.photoFolder());
  const QStringList logged = LogMessages(run);
  qsizetype from = 0;
  for (const QString& message : messages) {
    from = logged.indexOf(message, from);
    EXPECT_GE(from, 0) << message.toStdString() << "\n" << run.out.toStdString();
  }
  EXPECT_TRUE(Skipped(run).isEmpty()) << Skipped(run).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PhotoFolderRunTest,
    ::testing::Values(
        FolderCase{"SchoolPhotoFolder",
                   true,
                   {},
                   true,
                   {"Reading Student Photos...", "Geting Photo Path", "Using <photos> as Photo Folder",
                    "Reading Staff Photos...", "Geting Photo Path", "Using <photos> as Photo Folder",
                    "Reading Calendar..."}},
        // LOC.PH is empty for the school: the master folder is searched.
        FolderCase{"MasterFolderWhenTheSchoolHasNone",
                   false,
                   {"--masterfolder=<photos>"},
                   true,
                   {"Geting Photo Path", "Geting Photo Path"}},
        // Neither is set: nothing is searched, not even the working folder.
        FolderCase{"NoFolderSearchesNothing",
                   false,
                   {},
                   false,
                   {"Geting Photo Path", "No photo folder and no master folder, so skipping Student Photos.",
                    "Geting Photo Path", "No photo folder and no master folder, so skipping Staff Photos."}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhotoRunTest, FilteredPhotosHaveNoProgressStep) {
  const BridgeRun run = Run(IlvaneDb::get(WithPhotos()), {"--filterphotos=true"});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.out.contains("Photos...")) << run.out.toStdString();
  EXPECT_FALSE(QDir(Photos()).exists());
}

// A district of its own, since the test changes its pictures.
TEST_F(PhotoRunTest, SecondRunConvertsNothingEvenWhenPicturesChange) {
  const IlvaneDb db = IlvaneDb::generate(WithPhotos(), folder.path() + "/db");
  ASSERT_EQ(Run(db).exitCode, 0);
  ASSERT_EQ(Show(PicturesBelow(Photos())), Show(kSchoolOnePictures));
  std::map<QString, QByteArray> first;
  for (const auto& [name, size] : kSchoolOnePictures) first[name] = readFileBytes(Photos() + "/" + name);

  // New pictures for the first student and teacher 1, and the corrupt one mended.
  WritePicture((db.photoFolder() + "/100001.png").toStdString(), 50, 60, "PNG");
  WritePicture((db.photoFolder() + "/T1001.bmp").toStdString(), 50, 60, "BMP");
  WritePicture((db.photoFolder() + "/100007.jpg").toStdString(), 50, 60, "JPEG");
  const BridgeRun second = Run(db);
  ASSERT_EQ(second.exitCode, 0);
  std::map<QString, QSize> expected = kSchoolOnePictures;
  // The mended picture had no file yet, so it is converted now; nothing else is.
  expected["Students/100007.jpg"] = QSize(50, 60);
  EXPECT_EQ(Show(PicturesBelow(Photos())), Show(expected));
  for (const auto& [name, bytes] : first)
    EXPECT_EQ(readFileBytes(Photos() + "/" + name), bytes) << name.toStdString();

  // A picture whose file is gone is converted again, from the picture as it is now.
  QFile::remove(Photos() + "/Students/100001.jpg");
  ASSERT_EQ(Run(db).exitCode, 0);
  expected["Students/100001.jpg"] = QSize(50, 60);
  EXPECT_EQ(Show(PicturesBelow(Photos())), Show(expected));
  EXPECT_EQ(readFileBytes(Photos() + "/Staff/1.jpg"), first["Staff/1.jpg"]);
}

// A location table without PH: the query fails and the master folder serves instead.
TEST_F(PhotoRunTest, FailingPhotoFolderQueryFallsBackToTheMasterFolder) {
  const IlvaneDb db = IlvaneDb::generate(WithPhotos(), folder.path() + "/db");
  QProcess python;
  python.start("python3", {"-c",
                           "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                           "c.execute('ALTER TABLE LOC DROP COLUMN PH'); c.commit()",
                           db.databasePath()});
  ASSERT_TRUE(python.waitForFinished());
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const BridgeRun run = Run(db, {"--masterfolder=" + db.photoFolder()});
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_EQ(LogMessages(run).count("GetPhotoPath : Exception Occurred"), 2) << run.out.toStdString();
  EXPECT_EQ(Show(PicturesBelow(Photos())), Show(kSchoolOnePictures));
}

// Runs killed (SIGKILL injected by strace) at a picture's write, sync or rename, before
// any table file is written: whatever JPEG is left is whole, since a file there is never
// converted again, and the next run completes the set. strace counts the calls of each
// thread on its own, and how the pool's threads share the pictures varies from run to
// run, so each kill is aimed at the first such call on one picture's ".part" file (-P),
// whichever thread converts it: every run is killed, and exactly there.
TEST_F(PhotoRunTest, KilledWhileConvertingLeavesNoPartialJpeg) {
  const ilvane::test::StraceCheck strace = ilvane::test::checkStrace();
  if (strace.refused) GTEST_SKIP() << strace.message.toStdString();
  ASSERT_FALSE(strace.path.isEmpty()) << strace.message.toStdString();
  const IlvaneDb db = IlvaneDb::generate(WithPhotos(), folder.path() + "/db");
  // Two students (the second from the photo number with two files) and two teachers.
  const char* const targets[] = {"Students/100001.jpg", "Students/100005.jpg", "Staff/3.jpg", "Staff/6.jpg"};
  int killed = 0;
  QStringList survived;
  for (const char* syscall : {"pwrite64", "fsync", "renameat2"}) {
    for (const char* target : targets) {
      const std::string where = syscall + std::string(" of ") + target;
      QDir(Import()).removeRecursively();
      const QString part = Photos() + "/" + target + ".part";
      const QString inject = QString("inject=%1:signal=KILL:when=1").arg(syscall);
      const BridgeRun run =
          Run(db, {}, QString(), {strace.path, "-f", "-qq", "-o", "/dev/null", "-P", part, "-e", inject});
      if (run.exitCode != 0) {
        ++killed;
      } else {
        survived << QString::fromStdString(where);
      }
      // Killed before its rename, the target picture has no JPEG.
      EXPECT_FALSE(QFile::exists(Photos() + "/" + target)) << where;
      for (const auto& [name, size] : PicturesBelow(Photos())) {
        if (name.endsWith(".part")) continue;
        const auto expected = kSchoolOnePictures.find(name);
        EXPECT_TRUE(expected != kSchoolOnePictures.end() && expected->second == size)
            << where << ": " << name.toStdString() << " is not a whole picture";
      }
      ASSERT_EQ(Run(db).exitCode, 0) << where;
      EXPECT_EQ(Show(PicturesBelow(Photos())), Show(kSchoolOnePictures)) << where;
    }
  }
  EXPECT_EQ(killed, 12) << "not killed at: " << survived.join(", ").toStdString();
}

// tools/ilvane_photo_hazards.py: keys and photo numbers that would reach outside the
// photo folder or the target folder. A picture waits in the photo folder's parent for a
// photo number "../outside".
TEST_F(PhotoRunTest, KeysAndPhotoNumbersThatAreNoPlainNamesAreSkipped) {
  IlvaneDbOptions options = WithPhotos();
  options.photoHazards = true;
  const IlvaneDb db = IlvaneDb::generate(options, folder.path() + "/db");
  WritePicture((folder.path() + "/db/outside.png").toStdString(), 9, 9, "PNG");
  const BridgeRun run = Run(db);
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();

  QStringList skipped;
  for (const char* key : {"../../escaped", "sub/nested", "back\\slash", "star*", "what?", "line\\x0Abreak",
                          "bell\\x07", "dots..", "plain-1", "plain-2", "plain-3", "plain-4", "../t1"}) {
    skipped << QString::fromLatin1(kSkipped) + key;
  }
  EXPECT_EQ(Skipped(run), skipped) << run.out.toStdString();

  std::map<QString, QSize> expected = kSchoolOnePictures;
  expected["Students/plain-6.jpg"] = {96, 128};
  expected["Students/dup-1.jpg"] = {96, 128};  // the first student's picture was corrupt
  expected["Students/dup-2.jpg"] = {72, 96};   // the first student's picture is kept
  expected["Staff/90.jpg"] = {96, 128};
  EXPECT_EQ(Show(PicturesBelow(Photos())), Show(expected));
  // Nothing was written anywhere else: every other file of the test is a source.
  QStringList written;
  QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = QDir(folder.path()).relativeFilePath(it.next());
    if (!file.startsWith("import/Extracted Photos/") && (file.contains(".jpg") || file.endsWith(".part"))) {
      written << file;
    }
  }
  written.sort();
  EXPECT_EQ(written.join(','), QString("db/%1-photos/100007.jpg,db/%1-photos/100047.jpg").arg(db.dsn()));
}

}  // namespace
