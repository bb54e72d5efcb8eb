#pragma once

#include <Magick++.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

// Pictures for the photo tests, written and read back with the same ImageMagick the
// bridge converts with. Header-only: only test programs that link Magick++ include it.

namespace ilvane::test {

//! Sets ImageMagick up for this test process (once).
inline void PrepareMagick() {
  static const bool prepared = (Magick::InitializeMagick(nullptr), true);
  (void)prepared;
}

//! Writes a width x height picture in format (ImageMagick's name: "PNG", "BMP", "GIF",
//! "TIFF", "PPM", "JPEG" ...) to path, which is taken literally (no "%d" or "png:"
//! meaning); its folder must exist. noise: random pixels, so the picture does not
//! compress (a large JPEG). Throws Magick::Exception when it cannot.
inline void WritePicture(const std::string& path, size_t width, size_t height, const char* format,
                         bool noise = false) {
  PrepareMagick();
  Magick::Image image(Magick::Geometry(width, height), Magick::Color("rgb(200,120,40)"));
  if (noise) image.addNoise(Magick::GaussianNoise);
  image.magick(format);
  image.quality(95);
  Magick::Blob blob;
  image.write(&blob);
  std::ofstream(path, std::ios::binary)
      .write(static_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.length()));
}

//! What a picture file holds: format empty when it cannot be read.
struct PictureInfo {
  std::string format;
  size_t width = 0;
  size_t height = 0;
  size_t quality = 0;  //!< the JPEG quality ImageMagick reads back from the tables
};

//! Reads the picture in the file path (taken literally). Never throws.
inline PictureInfo ReadPicture(const std::string& path) {
  PrepareMagick();
  PictureInfo info;
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return info;
  try {
    Magick::Image image(Magick::Blob(bytes.data(), bytes.size()));
    info = {image.magick(), image.columns(), image.rows(), image.quality()};
  } catch (const Magick::Exception&) {
  }
  return info;
}

}  // namespace ilvane::test
