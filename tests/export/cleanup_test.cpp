/*
 * Tests how PDEWriter clears an import folder. DeleteUpdateFiles removes what an earlier run left
 * behind, and StartPDEWriter runs that cleanup only when the stored run configuration differs from
 * the current one. DeletePDEFiles removes the index files alone. Each test builds files in a
 * temporary ImportFolder and points the writer at it. It then compares either the folder snapshot
 * from Tree or the writeLog messages that a SignalRecorder caught at one level.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <set>
#include <string>
#include <vector>

#include "export/pde_writer.h"
#include "export_test_support.h"
#include "foundation/x_exception.h"

using export_test::ImportFolder;
using export_test::SignalRecorder;

namespace {

// Every file below the folder, relative, with "/" after folders that are empty.
std::set<std::string> Tree(const ImportFolder& folder) {
  // A std::set keeps the entries sorted and unique, so the comparison ignores the order in which
  // QDirIterator walks the disk.
  std::set<std::string> entries;
  QDirIterator it(folder.dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    std::string relative = QDir(folder.dir.path()).relativeFilePath(path).toStdString();
    // Every folder entry gets the trailing slash, empty or not: the first DeleteUpdateFiles test
    // expects both "Attendance/" and "Attendance/keep.txt".
    if (it.fileInfo().isDir()) relative += "/";
    entries.insert(relative);
  }
  return entries;
}

void MakeFiles(const ImportFolder& folder, const std::vector<QString>& names) {
  for (const QString& name : names) {
    // QFileInfo::path() is the folder part of the name, so "DAT/d/deep.txt" creates DAT and DAT/d
    // before the one-byte file is written.
    QDir().mkpath(QFileInfo(folder.Path(name)).path());
    folder.Write(name, "x");
  }
}

TEST(DeleteUpdateFiles, RemovesOnlyWhatBelongsToTheOldConfiguration) {
  ImportFolder folder;
  // ".pdu" files go whatever their case, along with SchoolConfig.xml, the PAT and DAT folders with
  // everything in them, and any entry whose name starts with AATP or AATD in either case ("aatd9",
  // "AATPfolder"). "xAATP" and "pat.txt" stay, and only Attendance.db goes from the Attendance
  // folder.
  MakeFiles(folder, {"a.pdu", "Update 20240101010101.PDU", "SchoolConfig.xml", "PAT/p.txt", "DAT/d/deep.txt",
                     "AATP1", "AATPfolder/z.txt", "aatd9", "Attendance/Attendance.db", "Students.pef",
                     "IlvaneBridge.PDE", "StudentCustomConfig.txt", "xAATP", "pat.txt", "Attendance/keep.txt"});
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.DeleteUpdateFiles(folder.spec);
  EXPECT_EQ(Tree(folder), (std::set<std::string>{"Attendance/", "Attendance/keep.txt", "IlvaneBridge.PDE",
                                                 "StudentCustomConfig.txt", "Students.pef", "pat.txt", "xAATP"}));
}

TEST(DeleteUpdateFiles, EmptyFolderLogsOnlyTheSteps) {
  ImportFolder folder;
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  writer.DeleteUpdateFiles(folder.spec);
  // With nothing to delete, only the fixed step messages appear; no "Found" or "Iterating" entry
  // is logged.
  EXPECT_EQ(recorder.AtLevel(8), (std::vector<std::string>{
                                     "DeleteUpdateFiles: Assigned import folder", "Deleted pdu files",
                                     "Changed FileName to SchoolConfig", "Deleted SchoolConfig", "Got Parent Folder",
                                     "Appended PAT", "Reset PDE Folder", "Appended DAT Folder",
                                     "Assigned AATP Iterator", "Assigned AATD Iterator"}));
}

TEST(DeleteUpdateFiles, FoldersFoundAreLogged) {
  ImportFolder folder;
  MakeFiles(folder, {"PAT/p", "DAT/d", "AATP1", "AATD1"});
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  writer.DeleteUpdateFiles(folder.spec);
  // Each folder present adds its "Found"/"Deleted" pair after the step that looks for it. The AATD
  // pass is expected to log the same two texts as the AATP pass.
  EXPECT_EQ(recorder.AtLevel(8),
            (std::vector<std::string>{"DeleteUpdateFiles: Assigned import folder", "Deleted pdu files",
                                      "Changed FileName to SchoolConfig", "Deleted SchoolConfig", "Got Parent Folder",
                                      "Appended PAT", "Found PAT Folder", "Deleted PAT Folder", "Reset PDE Folder",
                                      "Appended DAT Folder", "Found DAT Folder", "Deleted DAT Folder",
                                      "Assigned AATP Iterator", "Iterating AATP Folder", "Deleted AATP Folder",
                                      "Assigned AATD Iterator", "Iterating AATP Folder", "Deleted AATP Folder"}));
}

// Minimal stored run configuration holding only two of the settings, each element on its own CRLF
// line.
std::string StoredConfig(const QString& globalFolder, const char* dsn) {
  return "<SchoolConfig>\r\n<GlobalFolder GlobalFolderValue=\"" + globalFolder.toStdString() +
         "\"/>\r\n<LastDSN LastDSNValue=\"" + dsn + "\"/>\r\n</SchoolConfig>\r\n";
}

TEST(StartPDEWriter, FirstRunCleansTheImportFolder) {
  ImportFolder folder;
  MakeFiles(folder, {"old.pdu", "Students.pef"});
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  // The date is set beforehand so the test can see StartPDEWriter clear it on a changed
  // configuration.
  writer.SetUpdateDate(XDate(2024, 3, 5));
  writer.StartPDEWriter();
  // No SchoolConfig.xml exists, so this run counts as changed: old.pdu goes and the .pef file
  // stays.
  EXPECT_EQ(Tree(folder), std::set<std::string>{"Students.pef"});
  EXPECT_TRUE(writer.UpdateDate().IsNull());
  const std::vector<std::string> expected = {"Starting PDE Writer", "Bridge Configuration Changed.",
                                             "Import Folder: " + folder.spec.Path().ToStd()};
  EXPECT_EQ(recorder.AtLevel(7), expected);
}

TEST(StartPDEWriter, ChangedConfigurationDropsTheGlobalCache) {
  ImportFolder folder;
  const QString global = folder.Path("global/");
  QDir().mkpath(global);
  {
    // The seed writer lives in its own block so it is gone before the writer under test opens the
    // same global folder.
    PDEWriter seed;
    XFileSpec globalSpec(XString::FromQString(global));
    seed.SetImportFolder(globalSpec);
    ASSERT_TRUE(seed.SetAttendanceDatabase(globalSpec));
    seed.CreateTable("DAILY_ATT");
    seed.CreateTable("PERIOD_ATT");
  }
  // Besides the DSN differing, the stored file lacks most settings, which on its own makes the
  // configuration count as changed.
  folder.Write("SchoolConfig.xml", StoredConfig(global, "OldDB"));
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.ConfigValues().dsn = "NewDB";
  writer.StartPDEWriter();
  // The global folder comes from the stored file, which is read before the cleanup deletes it.
  EXPECT_EQ(writer.GlobalFolder().Path().ToQString(), global);
  EXPECT_FALSE(folder.Exists("SchoolConfig.xml"));
  sqlite::Database& cache = writer.Attendance().Db();
  ASSERT_TRUE(cache.IsOpen());  // the global folder's cache stays in use for the run
  EXPECT_FALSE(writer.TableExists(cache, "DAILY_ATT"));
  EXPECT_FALSE(writer.TableExists(cache, "PERIOD_ATT"));
}

TEST(DeleteUpdateFiles, FailureStopsTheRun) {
  ImportFolder folder;
  // A folder so deep that the run configuration's name no longer fits the path limit.
  QString deep = folder.dir.path();
  while (deep.size() < XFileSpec::kMaxPath - 10) deep += "/abcdefghij";
  // Each pass adds 11 characters, and the loop stops once the length reaches kMaxPath - 10. The
  // folder therefore ends between kMaxPath - 10 and kMaxPath characters long, and adding
  // "/SchoolConfig.xml" (17 characters) passes the limit.
  ASSERT_TRUE(QDir().mkpath(deep));
  XFileSpec spec(XString::FromQString(deep));
  spec.MakeFolderSpec();
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(spec);
  try {
    writer.DeleteUpdateFiles(spec);
    // Reached only when DeleteUpdateFiles returned instead of throwing.
    FAIL() << "no exception";
  } catch (const XException& e) {
    const std::string message = e.Message().ToStd();
    const std::string start =
        "Error: Failed while trying to remove PDU Files.\n Please manually remove all .pdu files from the Import "
        "Directory, and try extracting again.\nAppended length";
    EXPECT_EQ(message.substr(0, start.size()), start);
    // The last 19 characters are "\n" plus "Exiting Extractor.". Between the fixed start and this
    // ending the message holds step details, which the test does not pin down.
    EXPECT_EQ(message.substr(message.size() - 19), "\nExiting Extractor.");
    // The same full text is logged exactly once at level 2.
    EXPECT_EQ(recorder.AtLevel(2), std::vector<std::string>{message});
  }
}

TEST(StartPDEWriter, UnchangedConfigurationKeepsUpdateFiles) {
  ImportFolder folder;
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  // The version is set before SaveBridgeConfig so the stored file and the later comparison see the
  // same value.
  writer.AppInfo().appVersion_ = "7.5.0.0";
  writer.ConfigValues().dsn = "SchoolDB";
  writer.SaveBridgeConfig();
  // The file is made after saving, so only the unchanged-configuration path can leave it in place.
  MakeFiles(folder, {"old.pdu"});
  // Attached after the save, so only StartPDEWriter's messages are recorded.
  SignalRecorder recorder(writer);
  writer.StartPDEWriter();
  EXPECT_TRUE(folder.Exists("old.pdu"));
  EXPECT_TRUE(recorder.Logged("Bridge Configuration Did Not Change."));
}

TEST(DeletePDEFiles, RemovesIndexFilesOnly) {
  ImportFolder folder;
  MakeFiles(folder, {"IlvaneBridge.PDE", "CustomFieldConfig.pde", "Students.pef", "old.pdu"});
  PDEWriter writer;
  SignalRecorder recorder(writer);
  // DeletePDEFiles takes the folder directly; no SetImportFolder call precedes it.
  writer.DeletePDEFiles(folder.spec);
  // Both ".PDE" and ".pde" files go, while ".pef" and ".pdu" files stay.
  EXPECT_EQ(Tree(folder), (std::set<std::string>{"Students.pef", "old.pdu"}));
  EXPECT_EQ(recorder.AtLevel(8), std::vector<std::string>{"DeletePDEFiles: Assigned import folder"});
}

}  // namespace
