/*
 * Tests XFileSpec, a path that is a folder when it ends in a slash and a file otherwise. The first
 * tests cover path editing and the refusals for form and length. The rest work in a TempFolder for
 * creating, deleting, renaming and syncing, with SpecOf and PathOf naming entries under it.
 * ExceptionOf captures what a call throws as a message and a code.
 */
#include "foundation/x_file_spec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <functional>

#include "exception_of.h"
#include "temp_folder.h"

namespace {

// make defers building the spec until the loop reaches the row, so each row's edits run under its
// own trace.
struct SpecCase {
  const char* id;
  std::function<XFileSpec()> make;
  const char* path;
  bool folder;
  const char* name;
};

// Builds a spec from path and applies one edit, so a row can state set-up and change together.
XFileSpec With(const char* path, const std::function<void(XFileSpec&)>& change) {
  XFileSpec spec{XString(path)};
  change(spec);
  return spec;
}

// An empty path is a folder with no name. SetName appends to a folder, replaces a file's name and,
// when empty, leaves just the folder. A bare name like abc becomes a folder when a name is set on
// it. AddFolder drops any file name, and MakeFolderSpec adds the slash, giving / for an empty
// path. Parent climbs one level, reaching an empty spec from the root or a bare name.
TEST(XFileSpec, PathRulesTable) {
  const SpecCase cases[] = {
      {"folder", [] { return XFileSpec(XString("/data/out/")); }, "/data/out/", true, ""},
      {"file", [] { return XFileSpec(XString("/data/out/Students.pef")); }, "/data/out/Students.pef", false,
       "Students.pef"},
      {"bare.name", [] { return XFileSpec(XString("Students.pef")); }, "Students.pef", false, "Students.pef"},
      {"empty", [] { return XFileSpec(XString("")); }, "", true, ""},
      {"name.into.folder", [] { return With("/data/out/", [](XFileSpec& s) { s.SetName("Students.pef"); }); },
       "/data/out/Students.pef", false, "Students.pef"},
      {"name.replaced", [] { return With("/a/x.txt", [](XFileSpec& s) { s.SetName("b.txt"); }); }, "/a/b.txt",
       false, "b.txt"},
      {"empty.name.leaves.folder", [] { return With("/a/x.txt", [](XFileSpec& s) { s.SetName(""); }); },
       "/a/", true, ""},
      {"name.without.slash", [] { return With("abc", [](XFileSpec& s) { s.SetName("x"); }); }, "abc/x", false,
       "x"},
      {"add.folder", [] { return With("/a/", [](XFileSpec& s) { s.AddFolder("sub"); }); }, "/a/sub/", true,
       ""},
      {"add.folder.over.file", [] { return With("/a/x.txt", [](XFileSpec& s) { s.AddFolder("sub"); }); },
       "/a/sub/", true, ""},
      {"make.folder", [] { return With("/a/b", [](XFileSpec& s) { s.MakeFolderSpec(); }); }, "/a/b/", true,
       ""},
      {"make.folder.empty", [] { return With("", [](XFileSpec& s) { s.MakeFolderSpec(); }); }, "/", true, ""},
      {"parent.of.file", [] { return XFileSpec(XString("/a/b/c.txt")).Parent(); }, "/a/b/", true, ""},
      {"parent.of.folder", [] { return XFileSpec(XString("/a/b/")).Parent(); }, "/a/", true, ""},
      {"parent.of.root", [] { return XFileSpec(XString("/")).Parent(); }, "", true, ""},
      {"parent.of.bare.name", [] { return XFileSpec(XString("c.txt")).Parent(); }, "", true, ""},
  };
  for (const SpecCase& c : cases) {
    SCOPED_TRACE(c.id);
    const XFileSpec spec = c.make();
    EXPECT_EQ(spec.Path(), c.path);
    EXPECT_EQ(spec.IsFolder(), c.folder);
    EXPECT_EQ(spec.Name(), c.name);
  }
  // LastComponent skips a folder's trailing slash.
  EXPECT_EQ(XFileSpec(XString("/a/bc/")).LastComponent(), "bc");
  EXPECT_EQ(XFileSpec(XString("/a/bc/d.txt")).LastComponent(), "d.txt");
}

struct ErrorCase {
  const char* id;
  std::function<void()> run;
  std::string message;
};

TEST(XFileSpec, RefusalsTable) {
  const std::string folder = "/" + std::string(249, 'f') + "/";  // 251 bytes: room for 8 more
  // The limit is 259, as the path.too.long message shows. AddFolder counts its trailing slash, so
  // an 8-byte folder asks for 9 and is refused like a 9-byte name. The message reports the room
  // left, not the limit.
  const ErrorCase cases[] = {
      {"relative.dot", [] { XFileSpec(XString("./x")); }, "No support for relative paths: ./x"},
      {"relative.dotdot", [] { XFileSpec(XString("../x/")); }, "No support for relative paths: ../x/"},
      {"name.too.long", [&] { XFileSpec(XString(folder.c_str())).SetName("123456789"); },
       "Appended length (9) would make path length exceed maximum 8."},
      {"folder.too.long", [&] { XFileSpec(XString(folder.c_str())).AddFolder("12345678"); },
       "Appended length (9) would make path length exceed maximum 8."},
      {"path.too.long", [] { XFileSpec(XString(("/" + std::string(259, 'p')).c_str())); },
       "Path length (260) exceeds maximum 259: /" + std::string(259, 'p')},
      {"no.volume", [] { XFileSpec(XString("no-such-volume-for-tests/")).Create(); },
       "Error creating folder, volume does not exist: no-such-volume-for-tests/"},
  };
  // Each refusal carries code 0, unlike the disk failures below, whose codes are positive errno
  // values.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.id);
    const Thrown thrown = ExceptionOf(c.run);
    EXPECT_EQ(thrown.message, c.message);
    EXPECT_EQ(thrown.code, 0);
  }
  XFileSpec full(XString(folder.c_str()));
  full.SetName("12345678");
  EXPECT_EQ(full.Path().Length(), XFileSpec::kMaxPath) << "a name that just fits is taken";
}

using XFileSpecDisk = TempFolder;

// Create makes every missing folder on the way, makes a missing file with no bytes and leaves an
// existing file's contents alone. A default spec never exists.
TEST_F(XFileSpecDisk, CreateMakesFoldersTopDownAndEmptyFiles) {
  const XFileSpec deep = SpecOf("a/b/c/");
  deep.Create();
  EXPECT_TRUE(QDir(PathOf("a/b/c").ToQString()).exists());
  const XFileSpec file = SpecOf("x/y/empty.txt");
  file.Create();
  EXPECT_EQ(ReadBytes("x/y/empty.txt"), QByteArray());
  WriteBytes("x/y/kept.txt", "data");
  SpecOf("x/y/kept.txt").Create();
  EXPECT_EQ(ReadBytes("x/y/kept.txt"), QByteArray("data")) << "an existing file is left alone";
  EXPECT_TRUE(file.Exists());
  EXPECT_FALSE(SpecOf("nothing.txt").Exists());
  EXPECT_FALSE(XFileSpec().Exists());
}

// The mode given is the made folder's or file's own; parents get the usual 0777, and
// what exists keeps its mode. The umask is cleared so that the modes show unchanged.
TEST_F(XFileSpecDisk, CreateGivesItsModeToWhatItMakesOnly) {
  ASSERT_TRUE(QDir().mkpath(PathOf("kept").ToQString()));
  const mode_t previous = ::umask(0);
  SpecOf("p/private/").Create(0700);
  SpecOf("p/secret.txt").Create(0600);
  // kept existed already, so Create must leave the mode that mkpath gave it under the old umask.
  SpecOf("kept/").Create(0700);
  ::umask(previous);
  // A failed stat returns a value outside 07777, so a missing entry can never equal an expected
  // mode.
  const auto mode = [this](const char* relative) {
    struct stat info {};
    return ::stat(PathOf(relative).CStr(), &info) == 0 ? info.st_mode & 07777 : 01000000u;
  };
  EXPECT_EQ(mode("p"), 0777u);
  EXPECT_EQ(mode("p/private"), 0700u);
  EXPECT_EQ(mode("p/secret.txt"), 0600u);
  EXPECT_EQ(mode("kept"), 0777u & ~previous);
}

// The code is the errno of the failing call, hence above 0.
TEST_F(XFileSpecDisk, CreateReportsAFileThatCannotBeMade) {
  const Thrown thrown = ExceptionOf([] { XFileSpec(XString("/proc/no-such-folder/x.txt")).Create(); });
  EXPECT_EQ(thrown.message, "Error creating spec: /proc/no-such-folder/x.txt");
  EXPECT_GT(thrown.code, 0);
}

// Files, dot files and plain subfolders go, but a folder named with a leading dot stays with its
// contents. The folder that holds it therefore stays too.
TEST_F(XFileSpecDisk, DeleteKeepsDotFoldersAndTheFolderHoldingThem) {
  WriteBytes("out/a.pef", "a");
  SpecOf("out/sub/deeper/").Create();
  WriteBytes("out/sub/deeper/b.pef", "b");
  SpecOf("out/.svn/").Create();
  WriteBytes("out/.svn/entries", "keep");
  WriteBytes("out/.hidden-file", "gone");
  SpecOf("out/").Delete();
  EXPECT_EQ(ReadBytes("out/.svn/entries"), QByteArray("keep"));
  EXPECT_EQ(QDir(PathOf("out").ToQString()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{".svn"});
}

// Deleting a folder or file that does not exist throws nothing.
TEST_F(XFileSpecDisk, DeleteRemovesWholeTreesAndIgnoresMissingSpecs) {
  WriteBytes("gone/a.txt", "a");
  SpecOf("gone/sub/").Create();
  SpecOf("gone/").Delete();
  EXPECT_FALSE(SpecOf("gone/").Exists());
  SpecOf("never/there/").Delete();
  SpecOf("never.txt").Delete();
  WriteBytes("file.txt", "x");
  SpecOf("file.txt").Delete();
  EXPECT_FALSE(SpecOf("file.txt").Exists());
}

// The link is removed as a link; the folder it points to keeps its file.
TEST_F(XFileSpecDisk, DeleteDoesNotFollowLinksOutOfTheTree) {
  WriteBytes("outside/precious.txt", "keep");
  SpecOf("tree/").Create();
  ASSERT_TRUE(QFile::link(PathOf("outside").ToQString(), PathOf("tree/link").ToQString()));
  SpecOf("tree/").Delete();
  EXPECT_FALSE(SpecOf("tree/").Exists());
  EXPECT_EQ(ReadBytes("outside/precious.txt"), QByteArray("keep"));
}

TEST_F(XFileSpecDisk, DeleteReportsAFileThatCannotBeDeleted) {
  const Thrown thrown = ExceptionOf([] { XFileSpec(XString("/proc/version")).Delete(); });
  EXPECT_EQ(thrown.message, "Could not delete spec: /proc/version");
  EXPECT_GT(thrown.code, 0);
}

// Folders are spared even when their names match, and pdu without the dot does not match *.pdu. An
// empty pattern then removes every remaining file but not the folder.
TEST_F(XFileSpecDisk, DeleteMatchingIgnoresLetterCaseAndSparesFolders) {
  SpecOf("imp/").Create();
  for (const char* name : {"imp/Update 1.PDU", "imp/b.pdu", "imp/keep.pde", "imp/pdu"}) WriteBytes(name, "x");
  SpecOf("imp/folder.pdu/").Create();
  XFileSpec::DeleteMatching(SpecOf("imp/"), "*.pdu");
  EXPECT_EQ(QDir(PathOf("imp").ToQString()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"folder.pdu", "keep.pde", "pdu"}));
  XFileSpec::DeleteMatching(SpecOf("imp/"), "");
  EXPECT_EQ(QDir(PathOf("imp").ToQString()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"folder.pdu"});
}

// Putting a finished file in place under its final name: the only ways a name may change.
TEST_F(XFileSpecDisk, RenameMovesAFileInOneStep) {
  // Only an existing target with replace false is refused; it throws EEXIST and touches neither
  // file.
  const struct {
    const char* id;
    bool targetExists;
    bool replace;
    bool renamed;  // false: XException, both files untouched
  } cases[] = {
      {"new.name", false, false, true},
      {"new.name.replace.allowed", false, true, true},
      {"existing.name.replaced", true, true, true},
      {"existing.name.kept", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Clearing r/ first keeps each row independent of the last.
    SpecOf("r/").Delete();
    WriteBytes("r/part", "new");
    if (c.targetExists) WriteBytes("r/final", "old");
    const Thrown thrown = ExceptionOf([&] { SpecOf("r/part").RenameTo(SpecOf("r/final"), c.replace); });
    if (c.renamed) {
      // This is the message ExceptionOf reports when the call returns normally.
      EXPECT_EQ(thrown.message, "<no exception>");
      EXPECT_EQ(ReadBytes("r/final"), QByteArray("new"));
      EXPECT_FALSE(SpecOf("r/part").Exists());
    } else {
      EXPECT_EQ(thrown.message,
                "Could not rename file: " + PathOf("r/part").ToStd() + " to: " + PathOf("r/final").ToStd());
      EXPECT_EQ(thrown.code, EEXIST);
      EXPECT_EQ(ReadBytes("r/final"), QByteArray("old"));
      EXPECT_EQ(ReadBytes("r/part"), QByteArray("new"));
    }
  }
}

// A missing source fails with ENOENT and creates nothing at the target.
TEST_F(XFileSpecDisk, RenameOfAMissingFileFails) {
  const Thrown thrown = ExceptionOf([this] { SpecOf("nothing").RenameTo(SpecOf("final"), false); });
  EXPECT_EQ(thrown.code, ENOENT);
  EXPECT_FALSE(SpecOf("final").Exists());
}

// For a file the folder holding it is synced, and for a folder the folder itself. A failure names
// that folder, not the file.
TEST_F(XFileSpecDisk, SyncFolderOfAFileOrAFolder) {
  WriteBytes("s/file", "x");
  EXPECT_NO_THROW(SpecOf("s/file").SyncFolder());
  EXPECT_NO_THROW(SpecOf("s/").SyncFolder());
  const Thrown thrown = ExceptionOf([this] { SpecOf("missing/file").SyncFolder(); });
  EXPECT_EQ(thrown.message, "Could not sync folder: " + PathOf("missing/").ToStd());
  EXPECT_EQ(thrown.code, ENOENT);
}

}  // namespace
