// One picture to JPEG with the real ImageMagick: formats, failures, pictures already
// converted, and names ImageMagick would otherwise read its own meaning into.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "engine/exp_engine.h"
#include "support/file_size_limit.h"
#include "foundation/temp_folder.h"
#include "support/magick_pictures.h"

namespace {

using ilvane::test::PictureInfo;
using ilvane::test::ReadPicture;
using ilvane::test::WritePicture;

// Makes ExpEngine's protected ConvertPhoto and the two photo kinds callable from the tests;
// nothing else is changed.
class PhotoEngine : public ExpEngine {
 public:
  using ExpEngine::ConvertPhoto;
  using ExpEngine::kStaffPhoto;
  using ExpEngine::kStudentPhoto;
};

class ConvertPhotoTest : public TempFolder {
 protected:
  // Converts the picture relative to the test folder for key into import/.
  void Convert(const char* source, const char* key, int32_t kind = PhotoEngine::kStudentPhoto) {
    // The source is resolved inside the test folder and the target root is import/; Target and
    // ImportFiles expect the results below import/Extracted Photos.
    PhotoEngine::ConvertPhoto(SpecOf(source), key, SpecOf("import/"), kind);
  }
  PictureInfo Target(const std::string& relative) const {
    return ReadPicture(PathOf(("import/Extracted Photos/" + relative).c_str()).ToStd());
  }
  // Every file below import/, relative and sorted.
  QStringList ImportFiles() const {
    QStringList files;
    const QDir import(PathOf("import").ToQString());
    // Hidden files are listed too and subfolders are walked, so any leftover file anywhere below
    // import/ shows up in the counts.
    QDirIterator it(import.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << import.relativeFilePath(it.next());
    // Sorting makes comparisons with fixed lists independent of the order in which the directory
    // is walked.
    files.sort();
    return files;
  }
};

TEST_F(ConvertPhotoTest, EveryReadableFormatBecomesAJpegOfTheSameSize) {
  const struct {
    const char* format;
    const char* file;
    size_t width;
    size_t height;
  } cases[] = {
      {"PNG", "a.png", 96, 128}, {"BMP", "b.bmp", 72, 96},  {"GIF", "c.gif", 50, 40},
      {"TIFF", "d.tif", 33, 17}, {"PPM", "e.ppm", 120, 90}, {"JPEG", "f.jpeg", 640, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    WritePicture(PathOf(c.file).ToStd(), c.width, c.height, c.format);
    // The format name doubles as the key, so the PNG case must land at Students/PNG.jpg.
    Convert(c.file, c.format);
    const PictureInfo out = Target(std::string("Students/") + c.format + ".jpg");
    EXPECT_EQ(out.format, "JPEG");
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.quality, 80u);
  }
  // Six cases must give six JPEGs: any extra file, such as one a conversion left behind, fails
  // here, and the listing is printed.
  EXPECT_EQ(ImportFiles().size(), 6) << ImportFiles().join(",").toStdString();
}

TEST_F(ConvertPhotoTest, StaffAndOtherKindsHaveTheirOwnFolders) {
  WritePicture(PathOf("t.png").ToStd(), 20, 30, "PNG");
  Convert("t.png", "7", PhotoEngine::kStaffPhoto);
  // Kind 2 is neither constant; the test expects it directly in Extracted Photos, next to the
  // Staff folder used by kStaffPhoto.
  Convert("t.png", "7", 2);
  EXPECT_EQ(ImportFiles(), (QStringList{"Extracted Photos/7.jpg", "Extracted Photos/Staff/7.jpg"}));
  EXPECT_EQ(Target("Staff/7.jpg").width, 20u);
}

TEST_F(ConvertPhotoTest, CorruptPictureLeavesNoFile) {
  // The explicit length 31 keeps the bytes after the embedded zero bytes, which the plain char*
  // constructor would cut off.
  WriteBytes("bad.jpg", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00not really a picture", 31));
  WriteBytes("empty.png", QByteArray());
  WriteBytes("text.gif", "GIF89a but nothing after the signature");
  // Each source is also its own key, so a file written for any of them would carry its name.
  for (const char* source : {"bad.jpg", "empty.png", "text.gif"}) Convert(source, source);
  EXPECT_TRUE(ImportFiles().isEmpty()) << ImportFiles().join(",").toStdString();
}

TEST_F(ConvertPhotoTest, MissingPictureCreatesNothing) {
  Convert("none.png", "1");
  // Not even import/ may exist, so a missing source must be found out before any folder is made.
  EXPECT_FALSE(QDir(PathOf("import").ToQString()).exists());
}

TEST_F(ConvertPhotoTest, ExistingTargetIsNeverConvertedAgain) {
  WritePicture(PathOf("p.png").ToStd(), 40, 40, "PNG");
  Convert("p.png", "1");
  const QByteArray first = ReadBytes("import/Extracted Photos/Students/1.jpg");
  // Another picture under the same name, and a target a person left behind.
  WritePicture(PathOf("p.png").ToStd(), 80, 20, "PNG");
  WriteBytes("import/Extracted Photos/Students/2.jpg", "kept as it is");
  // The same key with a different picture must leave the first JPEG untouched, and a target
  // holding no picture at all is kept too: the existence of the target alone decides.
  Convert("p.png", "1");
  Convert("p.png", "2");
  EXPECT_EQ(ReadBytes("import/Extracted Photos/Students/1.jpg"), first);
  EXPECT_EQ(ReadBytes("import/Extracted Photos/Students/2.jpg"), QByteArray("kept as it is"));
}

TEST_F(ConvertPhotoTest, NamesAreTakenLiterallyNotAsImageMagickSyntax) {
  // A format prefix, a frame selection and a scene number in source names and keys.
  WritePicture(PathOf("png:x.bmp").ToStd(), 11, 12, "BMP");
  WritePicture(PathOf("y[1].png").ToStd(), 13, 14, "PNG");
  WritePicture(PathOf("%d.png").ToStd(), 15, 16, "PNG");
  Convert("png:x.bmp", "gif:k");
  Convert("y[1].png", "k[0]");
  Convert("%d.png", "%d");
  EXPECT_EQ(ImportFiles(),
            (QStringList{"Extracted Photos/Students/%d.jpg", "Extracted Photos/Students/gif:k.jpg",
                         "Extracted Photos/Students/k[0].jpg"}));
  // The widths 11 and 13 show that each target came from its own source and not from a name read
  // as syntax.
  EXPECT_EQ(Target("Students/gif:k.jpg").width, 11u);
  EXPECT_EQ(Target("Students/k[0].jpg").width, 13u);
  EXPECT_EQ(Target("Students/%d.jpg").format, "JPEG");
}

TEST_F(ConvertPhotoTest, WriteFailingPartWayLeavesNoPartialJpeg) {
  WritePicture(PathOf("noise.png").ToStd(), 400, 400, "PNG", true);
  {
    // The folders exist already; the JPEG of this picture is far above 8 KB.
    QDir().mkpath(PathOf("import/Extracted Photos/Students").ToQString());
    // The limit lives only inside this block, so the second Convert below runs without it.
    const FileSizeLimit limit(8192);
    Convert("noise.png", "1");
  }
  // The folders were made beforehand, yet no file, partial or temporary, may remain below import/.
  EXPECT_TRUE(ImportFiles().isEmpty()) << ImportFiles().join(",").toStdString();
  // Nothing stands in the way of the next run.
  Convert("noise.png", "1");
  // The second run succeeds, so the failed write left nothing that the existing-target rule would
  // keep.
  EXPECT_EQ(Target("Students/1.jpg").width, 400u);
  EXPECT_EQ(ImportFiles(), QStringList{"Extracted Photos/Students/1.jpg"});
}

}  // namespace
