// The run-level half of PDEWriter: the import index, the update file, the clean-up of
// the import folder, the run configuration and the attendance cache it owns.
#include <optional>

#include "export/pde_file_header.h"
#include "export/pde_writer.h"
#include "foundation/x_exception.h"
#include "foundation/x_folder_iterator.h"
#include "foundation/x_text_file.h"

namespace {
// Title of the block that lists the tables; the import index and the update file both write it
// after a slash line, so their table entries sit under the same heading.
const char* const kImportFilesTitle = "// Import Files and Headers\r\n//\r\n\r\n";

// Shown when DeleteUpdateFiles fails, followed by the text of the caught failure and "Exiting
// Extractor.".
const char* const kPduCleanupFailure =
    "Error: Failed while trying to remove PDU Files.\n Please manually remove all .pdu files from the Import "
    "Directory, and try extracting again.\n";
const char* const kPdeCleanupFailure =
    "Error: Failed while trying to remove PDE Files.\n Please manually remove all .pde (except for "
    "CustomFieldConfig.pde) files from the Import Directory, and try extracting again.\n";

// Must only be called inside a catch handler: the bare throw rethrows the exception being handled,
// and the handlers turn it into text, which is the XException message, a standard exception's
// what(), or "Unknown error" for anything else.
XString FailureText() {
  try {
    throw;
  } catch (const XException& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return XString(e.what());
  } catch (...) {
    return XString("Unknown error");
  }
}
}  // namespace

// ---- Import index and update file -------------------------------------------

void PDEWriter::StartPDEWriter() {
  Log(7, "Starting PDE Writer");
  // Leftover part files from a stopped run go first; the importer never reads them.
  RemoveUnfinishedFiles();
  // Read before the comparison because a changed configuration makes DeleteUpdateFilesSteps drop
  // the attendance tables of the cache in this global folder.
  m_GlobalFolder = SchoolConfig::ReadGlobalFolder(m_ImportFolder);
  if (BridgeConfigChanged()) {
    Log(7, "Bridge Configuration Changed.");
    DeleteUpdateFiles(m_ImportFolder);
    // The old update date belonged to the cache just deleted; once it is cleared,
    // SchoolConfig::Save falls back to the update date-time when this run's configuration is
    // saved.
    m_UpdateDate = XDate();
  } else {
    Log(7, "Bridge Configuration Did Not Change.");
  }
  Log(7, "Import Folder: " + m_ImportFolder.Path());
}

void PDEWriter::StartImport() {
  const XString method("PDEWriter::StartImport");
  Log(7, "Starting Import", method);
  // From here WriteTable writes table files instead of the update file.
  m_UpdateMode = false;
  m_StartTime = XDateTime::Now();
  Log(8, "Clear Headers", method);
  // Headers of an earlier import would otherwise be listed again in the new index.
  ClearHeaders();
  Log(8, "Clear Custom Field Lists", method);
  // Only the writer's own list is emptied, because AddHeaderColumn refills it during this import;
  // lists registered with AddCustomFieldList stay registered.
  m_CustomFields.Clear();
  Log(8, "Start Import finished", method);
}

void PDEWriter::FinishImport() {
  Log(8, "Begin Finish Import", "PDEWriter::FinishImport");
  WriteIndexFile();
  WriteCustomFieldConfigs();
}

void PDEWriter::WriteIndexFile() {
  XFileSpec spec(m_ImportFolder);
  spec.SetName(m_AppInfo.appShortName_ + ".PDE");
  XTextFile index('\t');
  index.Open(spec, XFile::kModeWrite);
  index.Write(PDEFileHeader::HeaderBlock(m_AppInfo, m_CustomFieldLists));
  index.Write(PDEFileHeader::Pragmas(m_Settings, m_AppInfo, *this));
  index.Write(PDEFileHeader::SlashLine() + "// Custom Fields \r\n//\r\n\r\n");
  m_CustomFields.WriteDeclarations(index);
  index.Write("\r\n");
  index.Write(PDEFileHeader::SlashLine() + kImportFilesTitle);
  // Entries follow m_Headers, so tables are listed in the order StartTable created them.
  for (const auto& header : m_Headers) {
    header->WriteIndexEntry(index);
  }
  for (const SISExpCustomFieldList* list : m_CustomFieldLists) {
    list->WriteIncludeEntry(index);
  }
  // The timing covers the time from StartImport to now.
  index.Write(PDEFileHeader::TimingBlock(m_StartTime, XDateTime::Now()));
  index.Close();
}

void PDEWriter::StartUpdate(XTextFile& file) {
  m_UpdateMode = true;
  m_StartTime = XDateTime::Now();
  // Fourteen digits from year to second; two updates started in the same second get the same name.
  const XString stamp = m_StartTime.Format("YYYYMMDDHHNNSS");
  m_UpdateTarget = m_ImportFolder;
  m_UpdateTarget.SetName("Update " + stamp + ".PDU");
  // The importer picks up every ".PDU" it finds; under its own name a file still being
  // written could be read half-way, or stay half-written after a crash.
  m_UpdatePart = m_ImportFolder;
  m_UpdatePart.SetName(UnfinishedUpdateName(stamp));
  file.Open(m_UpdatePart, XFile::kModeWrite);
  // Written line by line; what the buffer holds reaches the disk before the sync and rename.
  file.BufferWrites();
  // From here UpdateFile() is non-null; this is the value EndUpdate checks before doing anything.
  m_UpdateFile = &file;
  file.Write(PDEFileHeader::HeaderBlock(m_AppInfo, m_CustomFieldLists));
  file.Write(PDEFileHeader::UpdatePragma(m_StartTime));
  file.Write(PDEFileHeader::Pragmas(m_Settings, m_AppInfo, *this));
  file.Write(PDEFileHeader::SlashLine() + kImportFilesTitle);
}

void PDEWriter::EndUpdate() {
  if (m_UpdateFile == nullptr) {
    return;
  }
  XTextFile* file = m_UpdateFile;
  // Cleared before any write, so after a throw no update file stays recorded and a second
  // EndUpdate returns at once.
  m_UpdateFile = nullptr;
  file->Write(PDEFileHeader::TimingBlock(m_StartTime, XDateTime::Now()));
  // On the disk in whole before it gets its name, and the name on the disk before the
  // cache forgets what it holds: a crash at any point leaves either no update file and
  // the rows still to export, or the whole file and at worst rows exported twice.
  file->Sync();
  file->Close();
  // A second run within the same second must not replace a file the importer has not read.
  m_UpdatePart.RenameTo(m_UpdateTarget, false);
  // Outside an update the part spec is empty.
  m_UpdatePart = XFileSpec();
  // Syncing the folder makes the rename itself durable before the held codes are committed.
  m_UpdateTarget.SyncFolder();
  if (m_HoldingExportedCodes) {
    // The flag is cleared before the commit, so a commit that throws leaves nothing marked as
    // held.
    m_HoldingExportedCodes = false;
    // SQLite may have ended the transaction after an error; what it undid is exported again.
    if (m_Attendance.Db().InTransaction()) m_Attendance.Db().Execute("commit transaction");
  }
}

void PDEWriter::HoldExportedCodes() {
  sqlite::Database& db = m_Attendance.Db();
  // A closed cache has nothing to hold, and a second call keeps the single open transaction
  // instead of beginning another one.
  if (!db.IsOpen() || m_HoldingExportedCodes) return;
  db.Execute("begin transaction");
  // Set only after the begin succeeded; if Execute throws, nothing is recorded as held.
  m_HoldingExportedCodes = true;
}

bool PDEWriter::ExportedCodesHeld() const {
  // The flag says the codes are meant to be held, and InTransaction says SQLite still holds them;
  // both must be true.
  return m_HoldingExportedCodes && m_Attendance.Db().InTransaction();
}

void PDEWriter::RemoveUnfinishedFiles() {
  // Part files of update files with any stamp, and the part file of the run configuration.
  const XString patterns[] = {UnfinishedUpdateName("*"),
                              XString(SchoolConfig::kFileName) + SchoolConfig::kPartSuffix};
  for (const XString& pattern : patterns) {
    // Each pattern has its own try, so a failure with one pattern still lets the other be cleaned.
    try {
      XFolderIterator entries(m_ImportFolder, pattern, 0);
      XFileSpec entry;
      for (bool more = entries.First(entry); more; more = entries.Next(entry)) {
        entry.Delete();
        Log(8, "Removed unfinished file: " + entry.Name());
      }
    } catch (const XException& e) {
      // A file that stays is never read; it goes at a later start.
      Log(8, e.Message());
    }
  }
}

void PDEWriter::ExportComplete() {
  // The configuration is saved only when an export completes, so a failed run leaves the earlier
  // one for the next comparison.
  SaveBridgeConfig();
  ClearHeaders();
  Log(5, "Export complete.");
  emit writeProgress(QStringLiteral("bridge_complete"), -1);
}

void PDEWriter::AddCustomFieldList(SISExpCustomFieldList* list) {
  // Null is ignored, but duplicates are not: a list added twice gets two include entries in the
  // index.
  if (list != nullptr) {
    m_CustomFieldLists.push_back(list);
  }
}

void PDEWriter::WriteCustomFieldConfigs() {
  for (const SISExpCustomFieldList* list : m_CustomFieldLists) {
    list->WriteConfigFile(m_ImportFolder);
  }
}

// ---- Clean-up of the import folder ------------------------------------------

void PDEWriter::DeleteUpdateFiles(const XFileSpec& folder) {
  try {
    DeleteUpdateFilesSteps(folder);
  } catch (...) {
    // Any exception type ends here; LogAndThrow reports it at level 2 with the clean-up message.
    LogAndThrow(2, kPduCleanupFailure + FailureText() + "\nExiting Extractor.");
  }
}

void PDEWriter::DeleteUpdateFilesSteps(const XFileSpec& folder) {
  XFileSpec spec(folder);
  spec.MakeFolderSpec();
  Log(8, "DeleteUpdateFiles: Assigned import folder");
  XFileSpec::DeleteMatching(spec, "*.pdu");
  Log(8, "Deleted pdu files");
  spec.SetName(SchoolConfig::kFileName);
  Log(8, "Changed FileName to SchoolConfig");
  spec.Delete();
  Log(8, "Deleted SchoolConfig");
  // PAT is looked for beside the import folder, in its parent, while DAT is looked for inside it.
  spec = spec.Parent();
  Log(8, "Got Parent Folder");
  // Folders of earlier exports that the importer would otherwise still pick up.
  const auto deleteFolder = [this](XFileSpec parent, const char* name, const XString& appended) {
    parent.AddFolder(name);
    Log(8, appended);
    if (parent.Exists()) {
      Log(8, XString("Found ") + name + " Folder");
      parent.Delete();
      Log(8, XString("Deleted ") + name + " Folder");
    }
  };
  deleteFolder(spec, "PAT", "Appended PAT");
  // spec was moved to the parent above, so it is reset to the import folder.
  spec = folder;
  spec.MakeFolderSpec();
  Log(8, "Reset PDE Folder");
  deleteFolder(spec, "DAT", "Appended DAT Folder");
  spec = folder;
  spec.MakeFolderSpec();
  // Only folders whose names match are deleted; pattern[3] chooses the log text, and the loop logs
  // "AATP" for both patterns.
  for (const char* pattern : {"AATP*", "AATD*"}) {
    XFolderIterator entries(spec, pattern, XFolderIterator::kFolders);
    if (pattern[3] == 'P') {
      Log(8, "Assigned AATP Iterator");
    } else {
      Log(8, "Assigned AATD Iterator");
    }
    XFileSpec entry;
    for (bool more = entries.First(entry); more; more = entries.Next(entry)) {
      Log(8, "Iterating AATP Folder");
      entry.Delete();
      Log(8, "Deleted AATP Folder");
    }
  }
  // The cache is pointed at the import folder first, so the cache file deleted is the import
  // folder's own.
  m_Attendance.SetImportFolder(spec);
  m_Attendance.DeleteDatabase();
  // The global folder's cache file is kept, and only its two attendance tables are dropped; this
  // happens only when a global folder was read, exists and its cache opens.
  if (!m_GlobalFolder.IsEmpty() && m_GlobalFolder.Exists() &&
      m_Attendance.SetAttendanceDatabase(m_GlobalFolder)) {
    m_Attendance.DropTable("PERIOD_ATT");
    m_Attendance.DropTable("DAILY_ATT");
  }
}

void PDEWriter::DeletePDEFiles(const XFileSpec& folder) {
  try {
    XFileSpec spec(folder);
    spec.MakeFolderSpec();
    Log(8, "DeletePDEFiles: Assigned import folder");
    XFileSpec::DeleteMatching(spec, "*.pde");
  } catch (...) {
    LogAndThrow(2, kPdeCleanupFailure + FailureText() + "\nExiting Extractor.");
  }
}

// ---- Run configuration ------------------------------------------------------

BridgeConfigValues PDEWriter::CurrentConfigValues() const {
  // Engine values with the writer's own values laid over them, so the comparison and the save see
  // the same set.
  BridgeConfigValues values = m_ConfigValues;
  values.sis = m_Settings.creatorName;
  values.bridgeVersion = m_AppInfo.appVersion_;
  values.globalFolder = m_GlobalFolder.Path();
  values.updateDate = m_UpdateDate;
  values.updateDateTime = m_UpdateDateTime;
  return values;
}

bool PDEWriter::BridgeConfigChanged() {
  // A missing file, or one that lacks any of the expected settings, counts as changed; each
  // differing compared value is logged at level 7.
  return m_SchoolConfig.Changed(m_ImportFolder, CurrentConfigValues(), *this);
}

void PDEWriter::SaveBridgeConfig() {
  m_SchoolConfig.Save(m_ImportFolder, CurrentConfigValues());
}

// ---- Attendance cache -------------------------------------------------------

AttendanceCache& PDEWriter::Attendance() {
  // Each call refreshes the folder and the date format; wrappers that call m_Attendance directly
  // use whatever the last call set.
  m_Attendance.SetImportFolder(m_ImportFolder);
  m_Attendance.SetDateFormat(m_Settings.dateFormat);
  return m_Attendance;
}

bool PDEWriter::SetAttendanceDatabase(const XFileSpec& folder) {
  return Attendance().SetAttendanceDatabase(folder);
}

bool PDEWriter::CreateTable(const XString& kind) {
  return Attendance().CreateTable(kind);
}

void PDEWriter::BlankNewCodeInSQLiteDB(const XString& kind, const XDate& date) {
  Attendance().BlankNewCodeInSQLiteDB(kind, date);
}

void PDEWriter::StartAttTable(const XString& kind, bool cacheMode, bool begin, bool blank) {
  // The update date and the overlap come from the saved configuration file, not from the writer's
  // memory.
  const AttendanceCache::TableStart start =
      Attendance().StartAttTable(kind, cacheMode, SchoolConfig::ReadUpdateDate(m_ImportFolder),
                                 SchoolConfig::ReadOverlapInDays(m_ImportFolder), begin, blank);
  // The date chosen by the cache replaces the writer's, so CurrentConfigValues saves it with the
  // run configuration.
  m_UpdateDate = start.updateDate;
  // The configured overlap is kept unless the cache returned one.
  if (start.overlap) {
    m_ConfigValues.overlapInDays = *start.overlap;
  }
  // safeInclude 0, so the index lists this table without "#safeinclude".
  StartTable(start.title, start.fileName, 0);
}

int32_t PDEWriter::UpdateRow(const XString& kind, const XString& stdKey, const XDate& date,
                             const XString& timeFrame, const XString& header, const XString& oldCode,
                             const XString& newCode, const XString& reason, const XString& excused,
                             const XString& absent, const XString& tardy, const XString& truant,
                             const XString& discipline) {
  // Passed straight to the cache, without the folder and date-format refresh that Attendance()
  // does.
  return m_Attendance.UpdateRow(kind, stdKey, date, timeFrame, header, oldCode, newCode, reason, excused,
                                absent, tardy, truant, discipline);
}

int32_t PDEWriter::InsertRow(const XString& kind, const XString& stdKey, const XDate& date,
                             const XString& timeFrame, const XString& header, const XString& oldCode,
                             const XString& newCode, const XString& reason, const XString& excused,
                             const XString& absent, const XString& tardy, const XString& truant,
                             const XString& discipline) {
  return m_Attendance.InsertRow(kind, stdKey, date, timeFrame, header, oldCode, newCode, reason, excused,
                                absent, tardy, truant, discipline);
}

bool PDEWriter::TableExists(sqlite::Database& database, const XString& name) {
  return m_Attendance.TableExists(database, name);
}

bool PDEWriter::CheckSQLiteUpdateDate(const XString& name) {
  return m_Attendance.CheckSQLiteUpdateDate(name);
}

void PDEWriter::DropTable(const XString& name) {
  m_Attendance.DropTable(name);
}

void PDEWriter::DeleteDatabase() {
  // Goes through Attendance(), so the file deleted is the current import folder's.
  Attendance().DeleteDatabase();
}
