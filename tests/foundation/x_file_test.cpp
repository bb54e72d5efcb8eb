/*
 * Tests XFile, a file handle with mode flags, an optional read buffer chosen by the third Open
 * argument, and write buffering turned on by BufferWrites. The tests run against files in a
 * TempFolder. They follow how reads, writes, seeks and syncs interact with the two buffers, and
 * what message and errno each failure throws.
 */
#include "foundation/x_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "exception_of.h"
#include "temp_folder.h"

namespace {

using XFileTest = TempFolder;

// Opening to write makes missing folders and truncates, so the second open leaves only x. A null C
// string writes nothing, so size and position stay at 11.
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

// Size counts the existing three bytes at once, and writes go after them.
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
  // StepBack undoes one ReadChar, so the same byte comes again.
  file.StepBack();
  char again;
  ASSERT_TRUE(file.ReadChar(again));
  EXPECT_EQ(again, c);
  // Seek returns the position from the start: one back from the end of 3000 bytes is 2999.
  EXPECT_EQ(file.Seek(-1, XFile::Origin::kEnd), 2999);
  ASSERT_TRUE(file.ReadChar(c));
  EXPECT_EQ(c, content.back());
  EXPECT_FALSE(file.ReadChar(c)) << "the end is reported, not thrown";
  // At the end Read returns 0 rather than throwing.
  EXPECT_EQ(file.Read(large.data(), 100), 0);
  EXPECT_EQ(file.Seek(5, XFile::Origin::kStart), 5);
  EXPECT_EQ(file.Read(small, 3), 3);
  EXPECT_EQ(QByteArray(small, 3), content.mid(5, 3));
}

// Characters read one at a time come from the read buffer; what is written over them
// after it was filled, buffered or not, is what the next reads see.
TEST_F(XFileTest, CharacterReadsSeeWritesMadeSinceTheBufferFilled) {
  // Each pass starts from abcdef. Reading a leaves the position at 1, so XY covers b and c and the
  // next char is d. Rereading from 1 gives XYdef in both modes.
  for (const bool bufferWrites : {false, true}) {
    WriteBytes("mixed.txt", "abcdef");
    XFile file;
    file.Open(SpecOf("mixed.txt"), XFile::kModeRead | XFile::kModeWrite, true);
    if (bufferWrites) file.BufferWrites();
    char c;
    ASSERT_TRUE(file.ReadChar(c));
    EXPECT_EQ(c, 'a');
    file.Write("XY");
    ASSERT_TRUE(file.ReadChar(c));
    EXPECT_EQ(c, 'd') << "the position moved past the written bytes";
    file.Seek(1, XFile::Origin::kStart);
    std::string read;
    while (file.ReadChar(c)) read += c;
    EXPECT_EQ(read, "XYdef") << (bufferWrites ? "buffered writes" : "writes through");
    file.Close();
  }
}

// The first ReadChar then reports the end.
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

// The open message embeds the errno value, here the one checked as ENOTDIR. A folder spec is
// refused by name. A closed file throws EBADF for write and sync, and a seek before the start
// throws a position error.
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

// Buffered writes reach the file at the latest when it is synced, closed, read, moved in or
// dropped; position and size count them at once; a write bigger than the buffer goes
// straight through, after what the buffer holds.
TEST_F(XFileTest, BufferedWritesReachTheFileInOrder) {
  XFile file;
  file.Open(SpecOf("buffered.txt"), XFile::kModeWrite | XFile::kModeRead);
  file.BufferWrites();
  file.Write("head\r\n");
  EXPECT_EQ(ReadBytes("buffered.txt"), QByteArray()) << "still in the buffer";
  EXPECT_EQ(file.Position(), 6);
  EXPECT_EQ(file.Size(), 6);
  const std::string big(XFile::kWriteBufferSize + 10, 'b');
  file.Write(big.data(), static_cast<int32_t>(big.size()));
  EXPECT_EQ(ReadBytes("buffered.txt"), QByteArray("head\r\n") + QByteArray::fromStdString(big));
  file.Write("tail");
  file.Sync();
  EXPECT_TRUE(ReadBytes("buffered.txt").endsWith("btail"));
  // The ! is still buffered when Seek and Read run; the endsWith check shows the read forced it
  // out.
  file.Write("!");
  file.Seek(0, XFile::Origin::kStart);
  char first[4] = {};
  EXPECT_EQ(file.Read(first, 4), 4);
  EXPECT_EQ(std::string(first, 4), "head");
  EXPECT_TRUE(ReadBytes("buffered.txt").endsWith("tail!"));
  // A write after seeking to the end follows the flushed bytes.
  file.Seek(0, XFile::Origin::kEnd);
  file.Write("?");
  file.Close();
  EXPECT_TRUE(ReadBytes("buffered.txt").endsWith("tail!?"));
  {
    // This file is never closed, so leaving the block is what writes its buffer.
    XFile dropped;
    dropped.Open(SpecOf("dropped.txt"), XFile::kModeWrite);
    dropped.BufferWrites();
    dropped.Write("kept");
  }
  EXPECT_EQ(ReadBytes("dropped.txt"), QByteArray("kept"));
  // Opening again ends the buffering: the next file is written through as before.
  file.Open(SpecOf("buffered.txt"), XFile::kModeWrite);
  file.Write("x");
  EXPECT_EQ(ReadBytes("buffered.txt"), QByteArray("x"));
  file.Close();
}

// A buffer the disk refuses is reported by the call that writes it out; a closed file
// still refuses a write at once.
TEST_F(XFileTest, BufferedWriteFailuresAreReported) {
  XFile full;
  // /dev/full opens but refuses every write with ENOSPC, so the buffered bytes fail only when they
  // are flushed.
  full.Open(XFileSpec(XString("/dev/full")), XFile::kModeWrite);
  full.BufferWrites();
  full.Write("no room");
  Thrown thrown = ExceptionOf([&] { full.Close(); });
  EXPECT_EQ(thrown.message, "Error writing to file: /dev/full");
  EXPECT_EQ(thrown.code, ENOSPC);
  // Close reports the failure, yet the file ends up closed.
  EXPECT_FALSE(full.IsOpen());
  full.Open(XFileSpec(XString("/dev/full")), XFile::kModeWrite);
  full.BufferWrites();
  full.Write("no room");
  // Seek flushes first and reports ENOSPC. The Close after it still throws, but with code -1.
  EXPECT_EQ(ExceptionOf([&] { full.Seek(0, XFile::Origin::kStart); }).code, ENOSPC);
  EXPECT_EQ(ExceptionOf([&] { full.Close(); }).code, -1) << "reported once";

  XFile closed;
  closed.Open(SpecOf("closed.txt"), XFile::kModeWrite);
  closed.BufferWrites();
  closed.Write("x");
  closed.Close();
  EXPECT_EQ(ReadBytes("closed.txt"), QByteArray("x"));
  // Buffering set before Close does not let a closed file take a later write.
  thrown = ExceptionOf([&] { closed.Write("y"); });
  EXPECT_EQ(thrown.message, "Error writing to file: " + PathOf("closed.txt").ToStd());
  EXPECT_EQ(thrown.code, EBADF);
}

}  // namespace
