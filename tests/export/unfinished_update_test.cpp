// The update file and the cache's old codes as a crash would find them: a file has its
// ".PDU" name only when complete, and the old codes the attendance export sets are kept
// only once that file is in place.
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "export/pde_writer.h"
#include "export/school_config.h"
#include "export_test_support.h"
#include "foundation/x_exception.h"
#include "foundation/x_text_file.h"
#include "sqlitewrapper/sqlite_test_util.h"

using export_test::ImportFolder;
using export_test::SignalRecorder;

namespace {

const char kFinal[] = "Update 20240305090507.PDU";
const char kPart[] = "Update 20240305090507.PDU.part";

QStringList Files(const ImportFolder& folder) {
  return QDir(folder.dir.path()).entryList(QDir::Files, QDir::Name);
}

// An update export under way whose cache holds two rows of daily attendance, both marked
// exported in the held transaction.
struct HeldUpdate {
  PDEWriter writer;
  XTextFile update{'\t'};

  explicit HeldUpdate(const ImportFolder& folder) {
    writer.SetImportFolder(folder.spec);
    EXPECT_TRUE(writer.SetAttendanceDatabase(folder.spec));
    writer.CreateTable("DAILY_ATT");
    for (const char* student : {"101", "102"}) {
      writer.UpdateRow("DAILY_ATT", student, XDate(2024, 3, 4), "DAY", "AttTimeFrameRef", "", "A", "", "", "",
                       "", "", "");
    }
    writer.StartUpdate(update);
    writer.HoldExportedCodes();
    writer.Attendance().Db().Execute("UPDATE DAILY_ATT SET oldcode=newcode");
  }
  // The old codes as another connection (or the next run after a crash) sees them.
  static std::vector<std::string> OldCodes(const ImportFolder& folder) {
    sqlitetest::OtherConnection other(folder.Path("Attendance/Attendance.db").toStdString());
    return other.Rows("SELECT stdkey, oldcode FROM DAILY_ATT ORDER BY stdkey");
  }
};

const std::vector<std::string> kNotMarked = {"101|<null>", "102|<null>"};

TEST(UnfinishedUpdate, FileHasItsNameOnlyWhenComplete) {
  ImportFolder folder;
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  XTextFile update('\t');
  writer.StartUpdate(update);
  EXPECT_EQ(Files(folder), QStringList{kPart});
  EXPECT_EQ(writer.UpdateFile(), &update);
  writer.EndUpdate();
  EXPECT_EQ(Files(folder), QStringList{kFinal});
  EXPECT_EQ(writer.UpdateFile(), nullptr);
  EXPECT_TRUE(folder.Read(kFinal).find("//  Difference: 0:00:00\r\n\r\n") != std::string::npos);
}

TEST(UnfinishedUpdate, OldCodesAreKeptOnlyOnceTheFileIsInPlace) {
  ImportFolder folder;
  HeldUpdate held(folder);
  EXPECT_TRUE(held.writer.ExportedCodesHeld());
  EXPECT_EQ(HeldUpdate::OldCodes(folder), kNotMarked);
  held.writer.EndUpdate();
  EXPECT_FALSE(held.writer.ExportedCodesHeld());
  EXPECT_EQ(HeldUpdate::OldCodes(folder), (std::vector<std::string>{"101|A", "102|A"}));
  EXPECT_EQ(Files(folder), QStringList{kFinal});
}

// A second run within the same second: the first file stays as it is, the run fails and
// keeps none of its old codes, and its own file does not outlive it.
TEST(UnfinishedUpdate, NeverReplacesAnUpdateFileOfTheSameSecond) {
  ImportFolder folder;
  folder.Write(kFinal, "earlier run");
  {
    HeldUpdate held(folder);
    EXPECT_THROW(held.writer.EndUpdate(), XException);
    EXPECT_EQ(folder.Read(kFinal), "earlier run");
  }
  EXPECT_EQ(HeldUpdate::OldCodes(folder), kNotMarked);
  EXPECT_EQ(Files(folder), QStringList{kFinal});
}

TEST(UnfinishedUpdate, AWriterThatStopsLeavesNoFile) {
  ImportFolder folder;
  {
    PDEWriter writer;
    writer.SetImportFolder(folder.spec);
    XTextFile update('\t');
    writer.StartUpdate(update);
    update.Write("half a line");
  }
  EXPECT_TRUE(Files(folder).isEmpty()) << Files(folder).join(", ").toStdString();
}

// SQLite ends a transaction by itself after some errors; what it undid is exported again.
TEST(UnfinishedUpdate, TransactionEndedBySqliteIsNotCommittedAgain) {
  ImportFolder folder;
  HeldUpdate held(folder);
  held.writer.Attendance().Db().Execute("rollback transaction");
  EXPECT_FALSE(held.writer.ExportedCodesHeld());
  EXPECT_NO_THROW(held.writer.EndUpdate());
  EXPECT_EQ(HeldUpdate::OldCodes(folder), kNotMarked);
}

TEST(UnfinishedUpdate, NothingToHoldWithoutACache) {
  ImportFolder folder;
  PDEWriter writer;
  writer.SetImportFolder(folder.spec);
  writer.HoldExportedCodes();
  EXPECT_FALSE(writer.ExportedCodesHeld());
}

TEST(UnfinishedUpdate, LeftoversOfAStoppedRunGoAtTheNextStart) {
  ImportFolder folder;
  for (const char* name :
       {"Update 20240101010101.PDU.part", "update 20240102010101.pdu.part", "SchoolConfig.xml.part",
        "Update 20240101000000.PDU", "BridgeStatus.tmp", "Other.part"}) {
    folder.Write(name, "x");
  }
  PDEWriter writer;
  SignalRecorder recorder(writer);
  writer.SetImportFolder(folder.spec);
  writer.RemoveUnfinishedFiles();
  EXPECT_EQ(Files(folder), (QStringList{"BridgeStatus.tmp", "Other.part", "Update 20240101000000.PDU"}));
  EXPECT_TRUE(recorder.Logged("Removed unfinished file: Update 20240101010101.PDU.part"));
  EXPECT_TRUE(recorder.Logged("Removed unfinished file: SchoolConfig.xml.part"));
}

TEST(UnfinishedUpdate, RunConfigurationIsReplacedWhole) {
  ImportFolder folder;
  folder.Write("SchoolConfig.xml",
               "<SchoolConfig>\r\n<LastDSN LastDSNValue=\"old\"/>\r\n</SchoolConfig>\r\n");
  SchoolConfig config;
  BridgeConfigValues values;
  values.dsn = "new";
  config.Save(folder.spec, values);
  EXPECT_EQ(Files(folder), QStringList{"SchoolConfig.xml"});
  EXPECT_TRUE(folder.Read("SchoolConfig.xml").find("<LastDSN LastDSNValue=\"new\"/>\r\n") !=
              std::string::npos);
}

}  // namespace
