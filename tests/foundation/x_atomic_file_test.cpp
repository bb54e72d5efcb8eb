/*
 * Checks XAtomicFile::Write, which writes a whole buffer to a path and leaves nothing else in the
 * folder. A path longer than an XFileSpec takes is still written. A missing folder or a write cut
 * short by FileSizeLimit throws XException and leaves no file under the final or the ".part" name,
 * and a file already at the path keeps its old bytes.
 */
#include "foundation/x_atomic_file.h"

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "foundation/x_exception.h"
#include "temp_folder.h"

namespace {

using XAtomicFileTest = TempFolder;

// Files of the test folder, names sorted.
QStringList Files(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

TEST_F(XAtomicFileTest, WritesTheWholeFileAndNothingBeside) {
  // The length of 7 includes the embedded NUL, and the test checks that those bytes are written as
  // they are.
  XAtomicFile::Write(PathOf("a.jpg"), "abc\0def", 7);
  EXPECT_EQ(ReadBytes("a.jpg"), QByteArray("abc\0def", 7));
  XAtomicFile::Write(PathOf("a.jpg"), "new", 3);
  EXPECT_EQ(ReadBytes("a.jpg"), QByteArray("new"));
  XAtomicFile::Write(PathOf("empty"), "", 0);
  EXPECT_EQ(ReadBytes("empty"), QByteArray());
  EXPECT_EQ(Files(dir_), (QStringList{"a.jpg", "empty"}));
}

TEST_F(XAtomicFileTest, PathsLongerThanAnXFileSpecTakesAreWritten) {
  const std::string name(240, 'n');
  XAtomicFile::Write(PathOf(name.c_str()), "x", 1);
  EXPECT_EQ(ReadBytes(name.c_str()), QByteArray("x"));
}

TEST_F(XAtomicFileTest, MissingFolderThrowsAndLeavesNothing) {
  try {
    XAtomicFile::Write(PathOf("none/a.jpg"), "x", 1);
    FAIL() << "no exception";
  } catch (const XException& e) {
    // The open fails on the ".part" name with code 2, while the final name is never created.
    EXPECT_EQ(e.Message(), XString("Could not open file ( 2 ): ") + PathOf("none/a.jpg.part"));
    EXPECT_EQ(e.Code(), 2);
  }
  EXPECT_TRUE(Files(dir_).isEmpty());
}

TEST_F(XAtomicFileTest, WriteFailingPartWayLeavesNoFileUnderEitherName) {
  const QByteArray bytes(64 * 1024, 'j');
  {
    // A 4096-byte limit is far below the 64 KiB buffer, so the write fails part way with EFBIG,
    // reported under the final path.
    const FileSizeLimit limit(4096);
    try {
      XAtomicFile::Write(PathOf("big.jpg"), bytes.constData(), bytes.size());
      FAIL() << "no exception";
    } catch (const XException& e) {
      EXPECT_EQ(e.Message(), XString("Error writing to file: ") + PathOf("big.jpg"));
      EXPECT_EQ(e.Code(), EFBIG);
    }
  }
  EXPECT_TRUE(Files(dir_).isEmpty()) << Files(dir_).join(",").toStdString();
}

TEST_F(XAtomicFileTest, FailedWriteKeepsTheFileThatWasThere) {
  WriteBytes("kept.jpg", "old picture");
  const QByteArray bytes(64 * 1024, 'j');
  {
    const FileSizeLimit limit(4096);
    EXPECT_THROW(XAtomicFile::Write(PathOf("kept.jpg"), bytes.constData(), bytes.size()), XException);
  }
  EXPECT_EQ(ReadBytes("kept.jpg"), QByteArray("old picture"));
  EXPECT_EQ(Files(dir_), QStringList{"kept.jpg"});
}

}  // namespace
