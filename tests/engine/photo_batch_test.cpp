// The pool that converts a photo step's pictures: how many threads, every picture once,
// the pictures of one key in person order, and the same files as a run on one thread.
#include "engine/photo_batch.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/exp_engine.h"
#include "foundation/temp_folder.h"
#include "support/magick_pictures.h"

namespace {

using ilvane::test::ReadPicture;
using ilvane::test::WritePicture;

TEST(PhotoBatch, WorkerCountIsBoundedByCoresKeysAndTheCap) {
  // hardware_concurrency may return 0, so at least one core is assumed.
  const int32_t cores = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  const struct {
    const char* name;
    int32_t requested;
    int32_t keys;
    int32_t workers;
  } cases[] = {
      {"one.per.core", 0, 1000, std::min(cores, PhotoBatch::kMaxWorkers)},
      {"negative.is.per.core", -3, 1000, std::min(cores, PhotoBatch::kMaxWorkers)},
      {"as.requested", 3, 1000, 3},
      {"capped", 50, 1000, PhotoBatch::kMaxWorkers},
      {"no.more.than.keys", 4, 2, 2},
      {"no.keys.still.one", 4, 0, 1},
      {"serial", 1, 1000, 1},
  };
  // A request of 0 or less means one per core. The result is capped at kMaxWorkers, never exceeds
  // the key count, and is at least 1 even with no keys.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PhotoBatch::WorkerCount(c.requested, c.keys), c.workers);
  }
}

// 120 pictures of 30 keys; key k's pictures are added in the order of their names.
PhotoBatch ManyPictures() {
  PhotoBatch batch;
  for (int i = 0; i < 120; ++i) {
    // Names are bare numbers so callbacks can turn them back into integers; key k gets k, k+30,
    // k+60 and k+90.
    batch.Add(XString::FromStd("k" + std::to_string(i % 30)),
              XFileSpec(XString::FromStd("/p/" + std::to_string(i))));
  }
  return batch;
}

TEST(PhotoBatch, EveryPictureOnceAndOneKeysPicturesInPersonOrder) {
  for (int32_t workers : {1, 2, 8}) {
    SCOPED_TRACE(workers);
    std::mutex mutex;
    std::map<std::string, std::vector<int>> seen;
    std::vector<std::thread::id> threads;
    ManyPictures().Run(workers, [&](const XFileSpec& source, const XString& key) {
      // The pause makes callbacks on different threads overlap, so a key's pictures run out of
      // order would show up.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const std::lock_guard<std::mutex> lock(mutex);
      seen[key.ToStd()].push_back(std::stoi(source.Name().ToStd()));
      threads.push_back(std::this_thread::get_id());
    });
    ASSERT_EQ(seen.size(), 30u);
    for (const auto& [key, pictures] : seen) {
      const int k = std::stoi(key.substr(1));
      // A key's pictures arrive in the order they were added, whatever the worker count.
      EXPECT_EQ(pictures, (std::vector<int>{k, k + 30, k + 60, k + 90})) << key;
    }
    std::sort(threads.begin(), threads.end());
    const auto used = std::unique(threads.begin(), threads.end()) - threads.begin();
    // Distinct thread ids never exceed the computed worker count; a single worker means exactly
    // one thread.
    EXPECT_LE(used, PhotoBatch::WorkerCount(workers, 30));
    if (workers == 1) {
      EXPECT_EQ(used, 1);
    }
  }
}

TEST(PhotoBatch, AFailingPictureEndsOnlyItself) {
  std::mutex mutex;
  int converted = 0;
  ManyPictures().Run(4, [&](const XFileSpec& source, const XString&) {
    // Names 0, 7, ..., 119 throw, 18 of the 120, and the other 102 are still converted.
    if (std::stoi(source.Name().ToStd()) % 7 == 0) throw std::runtime_error("unreadable");
    const std::lock_guard<std::mutex> lock(mutex);
    ++converted;
  });
  EXPECT_EQ(converted, 120 - 18);
}

// Exposes ConvertPhoto, which the test calls without an instance.
class PhotoEngine : public ExpEngine {
 public:
  using ExpEngine::ConvertPhoto;
};

using PhotoBatchFiles = TempFolder;

// Every file below folder: relative name and bytes.
std::map<QString, QByteArray> FilesBelow(const QString& folder) {
  std::map<QString, QByteArray> files;
  // Recurses into subfolders and includes hidden files.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Keyed by path relative to the root, so the serial and parallel trees compare directly.
    files[QDir(folder).relativeFilePath(path)] = file.readAll();
  }
  return files;
}

// The fixture's temporary folder supplies PathOf, SpecOf and WriteBytes for the source pictures
// and both output trees.
TEST_F(PhotoBatchFiles, ThreadsWriteWhatOneThreadWrites) {
  // Pictures of several sizes and formats, one corrupt; "dup" is the key of a corrupt
  // picture first and a good one after it, "twice" of two good ones.
  const char* formats[] = {"PNG", "BMP", "GIF", "JPEG"};
  PhotoBatch batch;
  QDir().mkpath(PathOf("src").ToQString());
  for (int i = 0; i < 24; ++i) {
    const std::string name = "src/" + std::to_string(i) + "." + formats[i % 4];
    // Picture i is 30 + 7i wide and 200 - 5i high, so a written file's width tells which source it
    // came from.
    WritePicture(PathOf(name.c_str()).ToStd(), 30 + 7 * i, 200 - 5 * i, formats[i % 4]);
    batch.Add(XString::FromStd(std::to_string(i)), SpecOf(name.c_str()));
  }
  WriteBytes("src/corrupt.jpg", "\xff\xd8\xff\xe0 broken");
  batch.Add("dup", SpecOf("src/corrupt.jpg"));
  batch.Add("dup", SpecOf("src/5.BMP"));
  batch.Add("twice", SpecOf("src/6.GIF"));
  batch.Add("twice", SpecOf("src/7.JPEG"));
  batch.Add("corrupt", SpecOf("src/corrupt.jpg"));

  // Converts the whole batch into its own output folder and returns that folder's files.
  auto run = [&](int32_t workers, const char* folder) {
    const XFileSpec import = SpecOf(folder);
    batch.Run(workers, [&](const XFileSpec& source, const XString& key) {
      PhotoEngine::ConvertPhoto(source, key, import, 0);
    });
    return FilesBelow(PathOf(folder).ToQString());
  };
  const std::map<QString, QByteArray> serial = run(1, "serial/");
  const std::map<QString, QByteArray> parallel = run(4, "parallel/");
  // 26 files: one per numbered key plus dup and twice, while corrupt writes nothing.
  EXPECT_EQ(serial.size(), 26u);
  // Same names and same bytes, so the worker count changes no output.
  EXPECT_TRUE(serial == parallel);
  // dup's corrupt picture writes nothing, and its later good one, picture 5 at 65 wide, is kept.
  EXPECT_EQ(ReadPicture(PathOf("parallel/Extracted Photos/Students/dup.jpg").ToStd()).width, 30u + 7 * 5);
  // twice keeps picture 6 at 72 wide, the first of its two good pictures, not picture 7.
  EXPECT_EQ(ReadPicture(PathOf("parallel/Extracted Photos/Students/twice.jpg").ToStd()).width, 30u + 7 * 6);
  EXPECT_EQ(serial.count("Extracted Photos/Students/corrupt.jpg"), 0u);
}

}  // namespace
