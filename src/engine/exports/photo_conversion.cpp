#include <Magick++.h>

#include <cstdint>

#include "engine/exp_engine.h"
#include "engine/photo_batch.h"
#include "foundation/x_exception.h"
#include "foundation/x_file.h"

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

// Writes bytes as target, which must not exist yet: first under a temporary name beside it,
// synced to the disk, then renamed. A target that exists is never converted again, so a
// half-written one would stay broken; this way a failed or interrupted write leaves either
// no file or the whole one. A failed write removes the temporary file and throws.
void WriteWhole(const XFileSpec& target, const Magick::Blob& bytes) {
  if (bytes.length() > static_cast<size_t>(INT32_MAX)) throw XException("Picture too large.");
  XFileSpec part = target;
  part.SetName(target.Name() + ".part");
  try {
    XFile file;
    file.Open(part, XFile::kModeWrite);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.length()));
    file.Sync();
    file.Close();
    part.RenameTo(target, false);
  } catch (...) {
    try {
      part.Delete();
    } catch (...) {
      // The next conversion of this picture writes the temporary file anew.
    }
    throw;
  }
}

// importFolder + "Extracted Photos/", + subfolder + "/" unless subfolder is null.
XFileSpec PhotoFolderOf(const XFileSpec& importFolder, const char* subfolder) {
  XFileSpec folder = importFolder;
  folder.AddFolder("Extracted Photos");
  if (subfolder != nullptr) folder.AddFolder(subfolder);
  return folder;
}
}  // namespace

const char* ExpEngine::PhotoSubfolder(int32_t kind) {
  // Any other kind stays in "Extracted Photos" itself.
  if (kind == kStudentPhoto) return "Students";
  if (kind == kStaffPhoto) return "Staff";
  return nullptr;
}

void ExpEngine::ConvertPhotos(const PhotoBatch& batch, int32_t kind) {
  // Set up before any worker starts, as ImageMagick asks of threaded programs.
  PrepareMagick();
  const XFileSpec importFolder = ImportFolder();
  batch.Run(m_PhotoWorkers, [importFolder, kind](const XFileSpec& source, const XString& key) {
    ConvertPhoto(source, key, importFolder, kind);
  });
  if (batch.Count() == 0) return;
  // Each picture's data was synced before its name appeared; the names themselves are
  // made to last once per step, not once per picture.
  try {
    for (const XFileSpec& folder :
         {PhotoFolderOf(importFolder, PhotoSubfolder(kind)), PhotoFolderOf(importFolder, nullptr)}) {
      if (folder.Exists()) folder.SyncFolder();
    }
  } catch (const XException&) {
    // Pictures whose names are lost to a power cut are converted again by the next run.
  }
}

void ExpEngine::ConvertPhoto(const XFileSpec& source, const XString& key, const XFileSpec& importFolder,
                             int32_t kind) {
  try {
    if (!source.Exists()) return;
    PhotoFolderOf(importFolder, nullptr).Create();
    XFileSpec target = PhotoFolderOf(importFolder, PhotoSubfolder(kind));
    target.Create();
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
    WriteWhole(target, jpeg);
  } catch (...) {
    // A picture that cannot be read or written is left out; the next person follows.
  }
}
