#include "foundation/x_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "exception_of.h"
#include "temp_folder.h"

namespace {

using XFileTest = TempFolder;

TEST_F(XFileTest, WriteCreatesFoldersAndTruncates) {
  XFile file;
  file.Open(SpecOf("new/folders/out.txt"), XFile::kModeWrite);
  file.Write("hello");
  file.Write(XString(" world"));
  file.Write(static_cast<const char*>(nullptr));
  EXPECT_EQ(file.Size(), 11);
  EXPECT_EQ(file.Position(), 11);
  file.Close();
  file.Close();  // closing twice is harmless
  EXPECT_EQ(ReadBytes("new/folders/out.txt"), QByteArray("hello world"));
  file.Open(SpecOf("new/folders/out.txt"), XFile::kModeWrite);
  file.Write("x");
  file.Close();
  EXPECT_EQ(ReadBytes("new/folders/out.txt"), QByteArray("x"));
}

TEST_F(XFileTest, AppendWritesAtTheEnd) {
  WriteBytes("log.txt", "abc");
  XFile file;
  file.Open(SpecOf("log.txt"), XFile::kModeWrite | XFile::kModeAppend);
  EXPECT_EQ(file.Size(), 3);
  file.Write("def");
  file.Close();
  EXPECT_EQ(ReadBytes("log.txt"), QByteArray("abcdef"));
}

TEST_F(XFileTest, BufferedReadsServeSmallAndLargeRequests) {
  QByteArray content;
  for (int i = 0; i < 3000; ++i) content.append(static_cast<char>('a' + i % 26));
  WriteBytes("big.txt", content);
  XFile file;
  file.Open(SpecOf("big.txt"), XFile::kModeRead, true);
  EXPECT_EQ(file.Size(), 3000);
  char small[10];
  ASSERT_EQ(file.Read(small, 10), 10);
  EXPECT_EQ(QByteArray(small, 10), content.left(10));
  std::vector<char> large(2000);
  ASSERT_EQ(file.Read(large.data(), 2000), 2000) << "crosses the buffer and reads on past it";
  EXPECT_EQ(QByteArray(large.data(), 2000), content.mid(10, 2000));
  char c;
  ASSERT_TRUE(file.ReadChar(c));
  file.StepBack();
  char again;
  ASSERT_TRUE(file.ReadChar(again));
  EXPECT_EQ(again, c);
  EXPECT_EQ(file.Seek(-1, XFile::Origin::kEnd), 2999);
  ASSERT_TRUE(file.ReadChar(c));
  EXPECT_EQ(c, content.back());
  EXPECT_FALSE(file.ReadChar(c)) << "the end is reported, not thrown";
  EXPECT_EQ(file.Read(large.data(), 100), 0);
  EXPECT_EQ(file.Seek(5, XFile::Origin::kStart), 5);
  EXPECT_EQ(file.Read(small, 3), 3);
  EXPECT_EQ(QByteArray(small, 3), content.mid(5, 3));
}

TEST_F(XFileTest, ReadingAMissingFileCreatesItEmpty) {
  XFile file;
  file.Open(SpecOf("sub/missing.txt"), XFile::kModeRead, true);
  char c;
  EXPECT_FALSE(file.ReadChar(c));
  EXPECT_TRUE(SpecOf("sub/missing.txt").Exists());
}

TEST_F(XFileTest, SyncKeepsWhatWasWritten) {
  XFile file;
  file.Open(SpecOf("synced.txt"), XFile::kModeWrite);
  file.Write("line\r\n");
  file.Sync();
  file.Write("more");
  file.Close();
  EXPECT_EQ(ReadBytes("synced.txt"), QByteArray("line\r\nmore"));
}

TEST_F(XFileTest, FailuresCarryTheDocumentedMessagesAndErrno) {
  WriteBytes("plain.txt", "x");
  const XString blocked = PathOf("plain.txt/inner.txt");
  Thrown thrown = ExceptionOf([&] { XFile().Open(XFileSpec(blocked), XFile::kModeWrite); });
  EXPECT_EQ(thrown.message, "Could not open file ( 20 ): " + blocked.ToStd());
  EXPECT_EQ(thrown.code, ENOTDIR);
  EXPECT_EQ(ExceptionOf([&] { XFile().Open(SpecOf("folder/"), XFile::kModeRead); }).message,
            "Can't open non-file: " + PathOf("folder/").ToStd());
  XFile closed;
  closed.Open(SpecOf("closed.txt"), XFile::kModeWrite);
  closed.Close();
  thrown = ExceptionOf([&] { closed.Write("x"); });
  EXPECT_EQ(thrown.message, "Error writing to file: " + PathOf("closed.txt").ToStd());
  EXPECT_EQ(thrown.code, EBADF);
  char c;
  EXPECT_EQ(ExceptionOf([&] { closed.Read(&c, 1); }).message,
            "Error reading from file: " + PathOf("closed.txt").ToStd());
  thrown = ExceptionOf([&] { closed.Sync(); });
  EXPECT_EQ(thrown.message, "Error syncing file: " + PathOf("closed.txt").ToStd());
  EXPECT_EQ(thrown.code, EBADF);
  XFile reader;
  reader.Open(SpecOf("plain.txt"), XFile::kModeRead);
  EXPECT_EQ(ExceptionOf([&] { reader.Seek(-5, XFile::Origin::kStart); }).message,
            "Error getting file position: " + PathOf("plain.txt").ToStd());
}

}  // namespace
