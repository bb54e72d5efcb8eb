#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "export/bridge_task_base.h"
#include "export/pde_app_info.h"
#include "export/pde_settings.h"
#include "export/school_config.h"
#include "export/sis_exp_column.h"
#include "export/sis_exp_custom_field_list.h"
#include "export/sis_exp_header.h"
#include "foundation/x_date_time.h"
#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"
#include "sqlitewrapper/attendance_cache.h"

class ODBCField;
class XTextFile;

//! Writes the import folder: one tab-separated table file per table (or their rows
//! into the update file), the import index that lists them, the custom-field
//! configuration files and the run configuration file. The database layer feeds the
//! records through the virtual record hooks, which answer "no records" here.
class PDEWriter : public BridgeTaskBase {
  Q_OBJECT
 public:
  //! Creates a writer with the default settings and an empty own custom-field list.
  explicit PDEWriter(QObject* parent = nullptr);
  //! Logs its start and end at level 7; never throws.
  ~PDEWriter() override;

  // ---- Table files -------------------------------------------------------

  //! Announces "Reading " + displayName + "...", starts a new header (made current) and
  //! empties the column list. safeInclude non-zero makes the index use "#safeinclude".
  void StartTable(const XString& displayName, const XString& fileName, int32_t safeInclude);
  //! Appends a column descriptor. sourceField and formatter may be null/empty.
  void AddColumn(ODBCField* sourceField, const XString& text, ColumnFormatter formatter, int32_t command);
  //! Appends columnName (when not null) to the current header; when customKey is not empty,
  //! also declares the custom field (customKey, label, kind, format), commented, in the
  //! writer's own custom-field list. Does nothing to the header when no table was started.
  void AddHeaderColumn(const XString* columnName, const XString& customKey = XString(),
                       const XString& label = XString(), const XString& kind = XString(),
                       const XString& format = XString());
  //! Writes every record of the current query that passes filter (null: all) into the table
  //! file (or the update file in update mode), after firstLine when it is not empty.
  //! Answers the number of records written. Any failure closes the file, is logged at
  //! level 2 and thrown as XException.
  int32_t WriteTable(RecordFilter filter, const XString& firstLine);
  //! Writes the lines of the current record into file; first is true for the first record
  //! written. A table whose records give a varying number of lines writes them this way.
  using RecordLines = std::function<void(XTextFile& file, bool first)>;
  //! WriteTable with each passing record written by lines instead of the column list; the
  //! file, the update file, the counting and the failure handling are the same.
  int32_t WriteTable(RecordFilter filter, const XString& firstLine, const RecordLines& lines);
  //! For a step that writes its file itself: the current table's file in the import folder
  //! (created or truncated) gets, from lines, the lines of every record of the current query
  //! that passes filter (null: all). None of WriteTable's log entries and never the update
  //! file. Answers the number of records written. Any failure closes the file, is logged at
  //! level 2 and thrown as XException.
  int32_t WriteOwnFile(RecordFilter filter, const RecordLines& lines);
  //! Writes rows lines built from the column list alone; formatters read GeneratedRow().
  //! Answers the number of rows written. Failures are logged at level 2 and thrown.
  int32_t WriteGeneratedTable(int32_t rows, RecordFilter filter);
  //! Ends the query, empties the column list and logs the table as finished.
  void FinishTable();
  //! Empties the column list.
  void ClearColumns();
  //! The descriptor being written (read by formatters); null outside a write.
  const SISExpColumn* CurrentColumn() const { return m_CurrentColumn; }
  //! The row WriteGeneratedTable is producing (0-based).
  int32_t GeneratedRow() const { return m_GeneratedRow; }
  //! Display name of the current table.
  const XString& TableName() const { return m_TableName; }
  //! File name (without folder) of the current table.
  const XString& TableFileName() const { return m_TableFileName; }
  //! The current header, or null before the first StartTable of an import.
  SISExpHeader* CurrentHeader() const { return m_CurrentHeader; }
  //! The headers of the tables written so far, in export order.
  const std::vector<std::unique_ptr<SISExpHeader>>& Headers() const { return m_Headers; }
  //! Releases every table header.
  void ClearHeaders();
  //! The column descriptors of the current table.
  const std::vector<SISExpColumn>& Columns() const { return m_Columns; }

  // ---- Record hooks of the database layer ---------------------------------

  //! Opens the current query; answers true when it is open. Base: false.
  virtual bool OpenTable(bool retry);
  //! Moves to the first record; answers true when a record is current. Base: false.
  virtual bool GetFirstRecord();
  //! Moves to the next record; answers true when a record is current. Base: false.
  virtual bool GetNextRecord();
  //! Number of records of the current query. Base: 0.
  virtual int32_t GetRecordCount();
  //! SQL text of the current query, for messages. Base: empty.
  virtual XString BuildQuery();
  //! Releases the current query. Base: nothing.
  virtual void CloseQuery();
  //! Name of a query field for log entries. Base: empty.
  virtual XString FieldName(const ODBCField* field) const;
  //! Called for a column with command 4. Base: nothing.
  virtual void ColumnHook(ODBCField* field);

  // ---- Import index and update file --------------------------------------

  //! Start of every run: reads the global folder, compares the run configuration and,
  //! when it changed, cleans the import folder. Throws XException when the clean-up fails.
  void StartPDEWriter();
  //! Start of a full export: leaves update mode and releases old headers.
  void StartImport();
  //! End of a full export: writes the import index and the custom-field configuration
  //! files. Throws XException on file errors and for a deprecated pragma.
  void FinishImport();
  //! Start of an update export: opens the update file through file (kept until EndUpdate)
  //! and writes its header and pragmas. The file is written as "Update <stamp>.PDU.part",
  //! which the importer never reads; EndUpdate gives it its name. Throws XException.
  void StartUpdate(XTextFile& file);
  //! End of an update export: writes the timing block, writes the file through to the disk
  //! and renames it "Update <stamp>.PDU" (never over an existing file), then commits the
  //! old codes held by HoldExportedCodes. Nothing when no update file is open. Throws
  //! XException on file and cache errors; the held old codes are then not committed.
  void EndUpdate();
  //! Starts the cache transaction that holds the old codes the attendance export sets until
  //! EndUpdate has put the update file in place, so that a run stopped before that keeps
  //! none of them and exports the same rows again. Nothing when the cache is closed or a
  //! transaction is already held. Throws XException when the cache refuses.
  void HoldExportedCodes();
  //! True while the transaction begun by HoldExportedCodes is open (SQLite ends it by
  //! itself after some errors; later changes would then be kept at once).
  bool ExportedCodesHeld() const;
  //! True from HoldExportedCodes until EndUpdate, whether or not SQLite has ended the
  //! transaction by itself meanwhile: the old codes are meant to be held all that time.
  bool HoldingExportedCodes() const { return m_HoldingExportedCodes; }
  //! The open update file, or null outside StartUpdate ... EndUpdate.
  XTextFile* UpdateFile() const { return m_UpdateFile; }
  //! The name of the update file being written, while it is not complete.
  static XString UnfinishedUpdateName(const XString& stamp) { return "Update " + stamp + ".PDU.part"; }
  //! Removes unfinished update files and run configurations that a stopped run left in the
  //! import folder (each logged at level 8). Never throws.
  void RemoveUnfinishedFiles();
  //! True between StartUpdate and the next StartImport.
  bool UpdateMode() const { return m_UpdateMode; }
  //! Saves the run configuration, releases the headers, logs "Export complete." and
  //! signals bridge_complete.
  void ExportComplete() override;
  //! Removes update files, the run configuration, the "PAT"/"DAT" folders, "AATP*"/"AATD*"
  //! entries and the attendance cache of folder. Throws XException on failure.
  void DeleteUpdateFiles(const XFileSpec& folder);
  //! Removes every "*.pde" file of folder. Throws XException on failure.
  void DeletePDEFiles(const XFileSpec& folder);

  //! Registers a list whose configuration file FinishImport writes (not owned; must
  //! outlive the writer's use of it).
  void AddCustomFieldList(SISExpCustomFieldList* list);
  //! The writer's own list, filled by AddHeaderColumn.
  SISExpCustomFieldList& CustomFields() { return m_CustomFields; }
  //! Writes the configuration file of every registered list that does not exist yet.
  void WriteCustomFieldConfigs();

  //! Pragma settings; change them before StartImport/StartUpdate.
  PDESettings& Settings() { return m_Settings; }
  //! Pragma settings, read only.
  const PDESettings& Settings() const { return m_Settings; }
  //! Application information for the header block and the run configuration.
  PDEAppInfo& AppInfo() { return m_AppInfo; }
  //! Application information, read only.
  const PDEAppInfo& AppInfo() const { return m_AppInfo; }
  //! Start time of the current import or update (null before).
  const XDateTime& StartTime() const { return m_StartTime; }

  // ---- Run configuration -------------------------------------------------

  //! The run values recorded in "SchoolConfig.xml"; the engine fills school, year, DSN,
  //! folders and files. Version, creator, global folder and dates are taken from the
  //! writer when saving.
  BridgeConfigValues& ConfigValues() { return m_ConfigValues; }
  //! The global folder read by StartPDEWriter (empty spec when none).
  const XFileSpec& GlobalFolder() const { return m_GlobalFolder; }
  //! Overlap text saved with the run configuration (set by the attendance cache reading).
  void SetOverlapInDays(const XString& overlap) { m_ConfigValues.overlapInDays = overlap; }
  //! True when "SchoolConfig.xml" of the import folder differs from this run.
  bool BridgeConfigChanged();
  //! Writes "SchoolConfig.xml" in the import folder. Throws XException on file errors.
  void SaveBridgeConfig();

  // ---- Attendance cache (see AttendanceCache) -----------------------------

  //! The cache, for the engine's own statements.
  AttendanceCache& Attendance();
  //! Opens the cache below folder (the import folder when folder does not exist).
  bool SetAttendanceDatabase(const XFileSpec& folder);
  //! Creates the cache table of kind; always true.
  bool CreateTable(const XString& kind);
  //! Blanks the new codes of kind from date on (all rows for a null date).
  void BlankNewCodeInSQLiteDB(const XString& kind, const XDate& date);
  //! Opens the cache, sets the update date (moved back by the overlap in cache mode)
  //! and starts the attendance table of kind; with begin, in a cache transaction begun
  //! before the table is created (AttendanceCache::StartAttTable).
  void StartAttTable(const XString& kind, bool cacheMode, bool begin = false, bool blank = true);
  //! Records one code read; answers the rows changed or -1 after a logged failure.
  int32_t UpdateRow(const XString& kind, const XString& stdKey, const XDate& date, const XString& timeFrame,
                    const XString& header, const XString& oldCode, const XString& newCode,
                    const XString& reason, const XString& excused, const XString& absent,
                    const XString& tardy, const XString& truant, const XString& discipline);
  //! Inserts one cache row; answers the rows inserted or -1 after a logged failure.
  int32_t InsertRow(const XString& kind, const XString& stdKey, const XDate& date, const XString& timeFrame,
                    const XString& header, const XString& oldCode, const XString& newCode,
                    const XString& reason, const XString& excused, const XString& absent,
                    const XString& tardy, const XString& truant, const XString& discipline);
  //! True when database holds the table name.
  bool TableExists(sqlite::Database& database, const XString& name);
  //! True when the cached table name is older than 12 hours or its time stamp is unknown.
  bool CheckSQLiteUpdateDate(const XString& name);
  //! Drops a stale "DAILY_ATT" or "PERIOD_ATT" table.
  void DropTable(const XString& name);
  //! Closes the cache and deletes the import folder's cache file.
  void DeleteDatabase();

 private:
  BridgeConfigValues CurrentConfigValues() const;
  void WriteRecordLines(XTextFile& file, bool firstRecord);
  void WriteGeneratedLines(XTextFile& file);
  // Inside a catch handler: closes file and logs and throws the failure being handled as
  // the failure of writing the current table's file.
  [[noreturn]] void FailedWritingFile(XTextFile& file);
  void WriteIndexFile();
  void DeleteUpdateFilesSteps(const XFileSpec& folder);

  std::vector<std::unique_ptr<SISExpHeader>> m_Headers;
  SISExpHeader* m_CurrentHeader = nullptr;
  std::vector<SISExpColumn> m_Columns;
  const SISExpColumn* m_CurrentColumn = nullptr;
  XString m_TableName;
  XString m_TableFileName;
  int32_t m_GeneratedRow = 0;

  bool m_UpdateMode = false;
  XTextFile* m_UpdateFile = nullptr;
  // The update file while it is written, and the name it gets when complete.
  XFileSpec m_UpdatePart;
  XFileSpec m_UpdateTarget;
  bool m_HoldingExportedCodes = false;
  XDateTime m_StartTime;

  PDESettings m_Settings;
  PDEAppInfo m_AppInfo;
  SISExpCustomFieldList m_CustomFields;
  std::vector<SISExpCustomFieldList*> m_CustomFieldLists;

  XFileSpec m_GlobalFolder;
  BridgeConfigValues m_ConfigValues;
  SchoolConfig m_SchoolConfig;
  AttendanceCache m_Attendance;
};
