#include <Magick++.h>

#include "engine/exp_engine.h"
#include "engine/photo_batch.h"
#include "foundation/x_atomic_file.h"

// The pictures of a photo step to JPEG, on the worker threads of the step's batch. Nothing
// here logs or signals: the engine's reporting belongs to the run's own thread.

namespace {
// ImageMagick is set up once per process. Its own OpenMP threads are limited to one per
// picture: the photo step already converts a picture per core, and letting every picture
// spread over all cores as well would only make the threads compete.
void PrepareMagick() {
  static const bool prepared = [] {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    return true;
  }();
  (void)prepared;
}
}  // namespace

void ExpEngine::ConvertPhotos(const PhotoBatch& batch, int32_t kind) {
  // Set up before any worker starts, as ImageMagick asks of threaded programs.
  PrepareMagick();
  const XFileSpec importFolder = ImportFolder();
  batch.Run(m_PhotoWorkers, [importFolder, kind](const XFileSpec& source, const XString& key) {
    ConvertPhoto(source, key, importFolder, kind);
  });
}

void ExpEngine::ConvertPhoto(const XFileSpec& source, const XString& key, const XFileSpec& importFolder,
                             int32_t kind) {
  try {
    if (!source.Exists()) return;
    XFileSpec target = importFolder;
    target.AddFolder("Extracted Photos");
    target.Create();
    // Any other kind stays in "Extracted Photos" itself.
    const char* subfolder = kind == kStudentPhoto ? "Students" : (kind == kStaffPhoto ? "Staff" : nullptr);
    if (subfolder != nullptr) {
      target.AddFolder(subfolder);
      target.Create();
    }
    target.SetName(key + ".jpg");
    // A picture is converted once per import folder, even when its source changes later.
    if (target.Exists()) return;
    PrepareMagick();
    Magick::Image image;
    image.read(source.Path().ToStd());
    image.magick("JPEG");
    image.quality(80);
    Magick::Blob jpeg;
    image.write(&jpeg);
    // Written under a temporary name first: a target that exists is never converted
    // again, so a half-written one would stay broken.
    XAtomicFile::Write(target.Path(), jpeg.data(), static_cast<int64_t>(jpeg.length()));
  } catch (...) {
    // A picture that cannot be read or written is left out; the next person follows.
  }
}
