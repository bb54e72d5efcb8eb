#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/code_list.h"
#include "engine/export_column.h"
#include "engine/odbc_exp_engine_base.h"
#include "export/sis_exp_custom_field_list.h"
#include "foundation/x_string.h"

class XTextFile;
class PhotoBatch;
class PhotoFolder;
class AttendanceFill;

//! The Ilvane export engine: the extraction run with its fixed order of steps, the
//! connection and school tests, the choice lists, and the code tables the exports
//! describe their codes with.
class ExpEngine : public ODBCExpEngineBase {
  Q_OBJECT
 public:
  //! Parameter values by key, as the frame holds them.
  using ParamMap = QMap<QString, QString>;
  //! A choice list: (key, display text) pairs in the order the front end shows them.
  using PairList = QList<QPair<QString, QString>>;

  //! The version of the export engine itself (the run configuration records the application version).
  static constexpr const char* kEngineVersion = "7.5.0";

  //! Creates the engine with its progress totals and its student custom-field list.
  explicit ExpEngine(QObject* parent = nullptr);
  ~ExpEngine() override;

  //! The body of the run (see the step lists in run_order.cpp). Answers false when the
  //! database type cannot be set; throws XException when a step fails.
  bool ExecuteBridge(const QMap<QString, QString>& parameters, int32_t flags) override;
  //! The closing steps: disconnect, save the run configuration, end the progress.
  void ExportComplete() override;
  //! The interface-validation run: canned progress lines for kind 0; answers kind.
  int RunValidation(int kind);

  //! True when the database can be reached and holds STU; message says why not.
  bool ValidateConnection(const QMap<QString, QString>& values, QString& message);
  //! True when "school" names a school with students. Connection failures throw XException.
  bool ValidateSchoolNumber(const QMap<QString, QString>& values, QString& message);
  //! The trimmed LOC.NM of school (a plain number, see CheckSchoolId) in year (may be
  //! empty), over the connection the detection left; empty when the school has no LOC
  //! row or LOC has no NM. Throws XException when the query fails.
  XString SchoolName(const XString& school, const XString& year);
  //! The run's school-calendar steps for the school ValidateSchoolNumber found: the first
  //! and last school day (SchoolStartDate, SchoolEndDate; crossed when the school has no
  //! days) and the A/B-day flag (ABDays). Throws XException where the run would fail.
  void ReadSchoolCalendar();
  //! How the next run reads attendance.
  enum class AttendanceReading {
    kNone,        //!< no ATT table: no attendance is exported
    kTimeStamps,  //!< by the change time stamp ATT.DTS
    kCache,       //!< day by day; the attendance cache tells what changed
  };
  //! The attendance reading of the school ValidateSchoolNumber found, decided as the run
  //! decides it. Throws XException when the database cannot be asked.
  AttendanceReading ReadingOfAttendance();
  //! The photo folder the run would search for the school ValidateSchoolNumber found
  //! (see GetPhotoPath): ending in "/", or empty when neither LOC.PH nor a master folder
  //! names one. Never throws.
  XString SchoolPhotoFolder();
  //! The schools that have students, as (code, name). Never throws.
  bool LoadSchoolList(const QMap<QString, QString>& values, PairList& list, QString& message);
  //! The school years to choose from, as (key, text). Never throws.
  bool LoadSchoolYearList(const QMap<QString, QString>& values, PairList& list, QString& message);
  //! Teachers and staff members for paramkey "teacher", as (key, display name) sorted by
  //! display name. Never throws.
  bool LoadBridgeList(const QString& paramkey, const QMap<QString, QString>& values, PairList& list,
                      QString& message);

  //! A code list of the run by kind, filled by the look-up steps.
  const CodeList& HomeLanguageCodes() const { return m_HomeLanguageCodes; }
  const CodeList& RelationshipCodes() const { return m_RelationshipCodes; }
  const CodeList& StaffPositionCodes() const { return m_StaffPositionCodes; }
  const CodeList& CommunicationKindCodes() const { return m_CommunicationKindCodes; }
  const CodeList& MedicalConditionCodes() const { return m_MedicalConditionCodes; }
  const CodeList& ConductPlacementCodes() const { return m_ConductPlacementCodes; }
  const CodeList& MedicalHistoryCodes() const { return m_MedicalHistoryCodes; }
  const CodeList& FeeCodes() const { return m_FeeCodes; }

  //! One step of the run: its title and the operation; a step without an operation is
  //! part of the order but exports nothing in this build.
  struct Step {
    //! The step's name; a table step announces itself with its own "Reading ..." title.
    const char* title;
    //! The operation that runs the step.
    void (ExpEngine::*run)();
    //! The step runs only when this flag of the engine is set; null: always.
    bool ExpEngine::*when;
  };
  //! The fixed order of the run, phase by phase.
  static const std::vector<Step>& SetupSteps();
  static const std::vector<Step>& LookupSteps();
  static const std::vector<Step>& DemographicSteps();
  static const std::vector<Step>& AttendanceSteps();

  //! A table of an export step, by the name its column rows use.
  struct StepTable {
    const char* name;  //!< the SIS table name ("STU", "CON" ...)
    ODBCTable* table;  //!< null when the optional table is missing
  };

  //! First and last day of the school's calendar (see CalculateSchoolDates).
  const XDate& SchoolStartDate() const { return m_SchoolStartDate; }
  const XDate& SchoolEndDate() const { return m_SchoolEndDate; }
  //! True when the school's location record says it runs on A/B days.
  bool ABDays() const { return m_ABDays; }
  //! The student number map filled by the student demographics step.
  const StudentNumberMap& StudentNumbers() const { return m_StudentNumbers; }

  //! Where a code table comes from in COD: its progress title and the TC and FC texts
  //! (quoted SQL texts) that select its rows.
  struct CodeTable {
    const char* title;  //!< progress title
    const char* tc;     //!< COD.TC value, quoted
    const char* fc;     //!< COD.FC value, quoted
  };

 protected:
  //! Reads the run parameters into the run state; throws for a school id that is not a number.
  void ReadRunParameters();
  //! The photo number field named by parameter: "BM" when empty; empty (logged at level 4)
  //! when the text is not a plain column name.
  XString PhotoField(const char* parameter);
  //! Writes a table file of built-in lines under header, through the generated-row writer.
  void WriteFixedLines(const std::vector<const char*>& header,
                       const std::vector<std::vector<const char*>>& lines);
  //! A term date rule: the date when it is a school day of the calendar, else the empty text
  //! after a level-8 entry (missing or invalid, named by the term key of the partner field).
  XString TermDate(const BoundColumn& column, const char* missing, const char* invalid);
  //! Runs the steps in order, skipping those whose flag is off.
  void RunSteps(const std::vector<Step>& steps);
  //! Empties list and fills it with the (code, description) rows of table in COD.
  void LoadCodeTable(const CodeTable& table, CodeList& list);

  // Look-up steps.
  void LoadIncludedStudentList();
  void LoadIncludedCalendarList();
  void LoadHomeLanguageCodes();
  void LoadRelationshipCodes();
  void LoadStaffPositionCodes();
  void LoadCommunicationKindCodes();
  void LoadMedicalConditionCodes();
  void LoadConductPlacementCodes();
  void LoadMedicalHistoryCodes();
  void LoadFeeCodes();

  // Binding a column table to the current query and table file.
  //! Adds the rows of columns in order: each source field to the query (a missing optional
  //! field drops its row; a missing required one throws), each named row to the table file
  //! and its header (with its custom field, into list when given). A row's table is looked up
  //! in tables by name; the first table is the default.
  void AddColumns(std::initializer_list<StepTable> tables, const std::vector<ExportColumn>& columns,
                  SISExpCustomFieldList* list = nullptr);
  //! The query field of table.column added by AddColumns for the current table; null when
  //! it was not added.
  ODBCField* StepField(const XString& table, const XString& column) const;
  //! Forgets the bound columns and fields of the table that ended.
  void ResetTableState() override;
  //! A record filter calling the included-student filter on keyField.
  RecordFilter IncludedStudentFilter(ODBCField* keyField);

  // Value rules shared by the exports (see export_value_rules.cpp).
  XString RuleText(const BoundColumn& column);
  XString RuleDate(const BoundColumn& column);
  XString RuleDateTime(const BoundColumn& column);
  XString RuleZeroBlank(const BoundColumn& column);
  XString RuleZipWithExtension(const BoundColumn& column);
  XString RulePhoneWithExtension(const BoundColumn& column);
  XString RuleConstant(const BoundColumn& column);

  // Set-up steps and school structure.
  void CalculateSchoolDates();
  bool CheckABDays();
  void CheckABDaysStep();
  void ExportCalendar();
  void ExportTerms();
  void ExportDays();
  void ExportCourses();
  void ExportSections();
  void ExportSports();
  XString RuleTermKey(const BoundColumn& column);
  XString RuleTermName(const BoundColumn& column);
  XString RuleTermStartDate(const BoundColumn& column);
  XString RuleTermEndDate(const BoundColumn& column);
  XString RuleCalendarDate(const BoundColumn& column);
  XString RuleDayReference(const BoundColumn& column);
  XString RuleHoliday(const BoundColumn& column);
  XString RuleDayGroup(const BoundColumn& column);
  XString RuleSportKey(const BoundColumn& column);
  XString RuleSchoolStart(const BoundColumn& column);
  XString RuleSchoolEnd(const BoundColumn& column);
  //! The day group of a section's DY text (A/B days, or the weekday letters).
  static XString DayGroup(const XString& text, bool abDays);

  // Student exports.
  void ExportStudentDemographics();
  void ExportStudentContacts();
  void ExportStudentLockers();
  void ExportStudentParking();
  void ExportStudentSports();
  void ExportStudentSchedule();
  void ExportStudentCustomFields();
  //! The shared conditions of a student table joined to STU by SN: not deleted, of the
  //! school, (non-zero SN,) joined, and the leave-date window on STU.LD.
  void AddStudentRowConditions(ODBCTable* table, ODBCTable* stu, bool nonZeroKey);
  //! A student table whose optional table and SN key field each end the step with a
  //! level-7 message when missing; columns follow the StdKey column.
  void ExportKeyedStudentRows(const char* title, const char* file, const char* tableName, const char* noTable,
                              const char* noKey, const std::vector<ExportColumn>& columns);
  XString RuleStudentNumber(const BoundColumn& column);
  XString RuleLanguage(const BoundColumn& column);
  XString RuleRelationship(const BoundColumn& column);
  XString RuleCommunicationKind(const BoundColumn& column);
  XString RuleContactStudentKey(const BoundColumn& column);
  XString RuleActivity(const BoundColumn& column);

  // Staff and teacher exports.
  void ExportTeachers();
  void ExportTeacherExtended();
  void ExportTeacherContacts();
  void ExportStaff();
  void ExportStaffContacts();
  //! Starts a staff table file: null, without starting, when STF is missing; null after the
  //! noId message when STF has no ID; else the STF table of the started query.
  ODBCTable* BeginStaffTable(const char* title, const char* file, const char* noId);
  //! "AND" STF.ECN <> '' when STF has ECN: only staff with a named emergency contact.
  void AddNamedContactCondition(ODBCTable* stf);
  XString RuleStaffKey(const BoundColumn& column);
  XString RuleActiveFlag(const BoundColumn& column);
  XString RulePosition(const BoundColumn& column);
  XString RuleTeacherPosition(const BoundColumn& column);

  // Health, conduct, grade and fee exports.
  void ExportMedicalEvents();
  void ExportMedicalConditions();
  void ExportImmunizations();
  void ExportConductIncidentCodes();
  void ExportConductOutcomeCodes();
  void ExportConductReturnStatusCodes();
  void ExportConductIncidents();
  void ExportConductOutcomes();
  void ExportGradeComments();
  void ExportStudentGrades();
  void ExportFeeAccounts();
  void ExportStudentFees();
  void ExportStudentPayments();
  //! How a health or fee table names its student: the field, and whether it holds the
  //! student's permanent number (PID) instead of the student key (SN).
  struct StudentLink {
    const char* field;  //!< "SN", "PID", or null when the table has neither
    bool byNumber;      //!< true for "PID"
  };
  //! A table linked to STU through a StudentLink (see ExportLinkedStudentTable).
  struct LinkedStudentStep {
    const char* title;    //!< progress title
    const char* file;     //!< table file
    const char* table;    //!< the SIS table
    const char* noTable;  //!< level-7 message when the table is missing; null: the table is required
    const char* noLink;   //!< level-7 message when the table has neither SN nor PID
    bool studentSchool;   //!< of the school through STU (fees) instead of through the table's own SC
  };
  //! SN when table has SN, else PID when it has PID, else a link without a field.
  StudentLink FindStudentLink(const char* table);
  //! Writes step's table: skipped with its messages when the table or its link is missing;
  //! else the rows of columns(link) for the run's students, joined to STU by the link, each
  //! record written through the column list by the table writer; when lines is given, the
  //! step writes its file itself instead (PDEWriter::WriteOwnFile), each record through lines.
  void ExportLinkedStudentTable(const LinkedStudentStep& step,
                                const std::function<std::vector<ExportColumn>(const StudentLink&)>& columns,
                                const RecordLines& lines = RecordLines());
  //! The record filter of a linked table: the included-student filter on a key; a
  //! permanent number passes only when the student number map gives it a student of the run.
  RecordFilter LinkedStudentFilter(ODBCField* field, bool byNumber);
  //! The student reference column called name of a linked table: the key in the link field,
  //! or the key the student number map gives the number in it.
  static ExportColumn StudentReference(const char* name, const StudentLink& link);
  //! The student key of the current record of a linked table: the text of field, or for a
  //! permanent number the key the student number map gives it (empty when it has none).
  XString LinkedStudentKey(ODBCField* field, bool byNumber);
  //! Adds "AND" COD.TC = tc, "AND" COD.FC = fc (quoted SQL texts), not deleted, and of the
  //! school or the district (SC 0) when COD has SC.
  void AddCodeConditions(ODBCTable* cod, const char* tc, const char* fc);
  //! Writes one conduct code file: the ADS codes of field fc (a quoted SQL text) as the
  //! columns key (its code key), code and name.
  void ExportConductCodes(const char* title, const char* file, const char* fc, const char* key,
                          const char* code, const char* name);
  //! Writes a conduct table of ADS rows (skipped with noTable when ADS is missing).
  void ExportConductRows(const char* title, const char* file, const char* noTable,
                         const std::vector<ExportColumn>& columns);
  //! Sets the twelve grading period labels from the school's first GRP row, or "M1" to "M12";
  //! runs its query in the current table and leaves the query empty.
  void LoadGradingPeriodLabels();
  XString RuleStudentOfNumber(const BoundColumn& column);
  XString RuleStudentRowKey(const BoundColumn& column);
  XString RuleMedicalHistory(const BoundColumn& column);
  XString RuleMedicalCondition(const BoundColumn& column);
  XString RuleCodeKey(const BoundColumn& column);
  XString RuleConductDuration(const BoundColumn& column);
  XString RulePlacement(const BoundColumn& column);
  XString RuleScoreKey(const BoundColumn& column);
  XString RuleGradeReference(const BoundColumn& column);
  XString RuleGradeCommentReference(const BoundColumn& column);
  XString RuleFeeDescription(const BoundColumn& column);
  //! The keys of "GradeComments.pef" (FC + "." + CD), filled by the grade comments step.
  SortedTextList m_GradeScoreKeys;
  //! The labels of the mark columns M1 to M12, set by the grades step.
  XString m_GradingPeriodLabels[12];

  // Attendance exports.
  //! One attendance kind: its cache table, the file column of its time frames and how many
  //! code fields of ATT it reads (see attendance_reading.cpp).
  struct AttendanceKind;
  //! The ATT fields one reading of a kind takes its values from.
  struct AttendanceFields;
  void ExportAttendanceCodes();
  //! AttCodeTardy, AttCodeAbs or AttCodeExcused (constant "0", "1" or "2") of the TY type.
  XString RuleAttendanceType(const BoundColumn& column);
  //! Reads period, then daily attendance into the cache: by time stamp when ATT has DTS,
  //! else through the cache. Nothing when ATT is missing.
  void StartAttendanceExtracts();
  //! Reads one kind window by window into the cache. Throws XException when a code read
  //! cannot be recorded, so that the run does not move its update date past it.
  void ReadAttendance(const AttendanceKind& kind, bool cacheMode);
  //! The window loop of ReadAttendance over the query it described: every code of the
  //! included students' live records into the cache. Without read, only the windows'
  //! progress is shown. Returns the earliest day of the rows marked deleted that were read
  //! (null when none). Runs inside the caller's cache transaction; throws XException as
  //! ReadAttendance.
  XDate ReadAttendanceWindows(const AttendanceKind& kind, bool cacheMode, const AttendanceFields& fields,
                              bool read);
  //! Every live record of the query dated from `from` to `to` (either null: open on that
  //! side) into the cache; with only, just the records of those students. Throws XException
  //! as ReadAttendance.
  void ReadAttendanceDays(const AttendanceKind& kind, const AttendanceFields& fields, const XDate& from,
                          const XDate& to, const SortedTextList* only);
  //! Opens the query and hands the included students' live records to fill (with only, just
  //! those students' records). Returns the earliest day of the rows marked deleted among
  //! them (null when none).
  XDate ReadAttendanceRecords(const AttendanceKind& kind, const AttendanceFields& fields,
                              AttendanceFill& fill, const SortedTextList* only);
  //! Daily and period attendance from the cache into the update file; the old codes they set
  //! are held until the update file is in place (see EndUpdate).
  void ExportCachedAttendance();
  void CreateStudentDailyAttendanceFromDB();
  void CreateStudentPeriodAttendanceFromDB();
  //! One header's pass of a kind: the changed cache rows into the update file. Answers true
  //! when every old-code update of the pass succeeded.
  bool ExportCachedRows(const AttendanceKind& kind, const XString& header);
  //! True when the run's calendar had no school day, so that no attendance was read.
  bool m_AttendanceUnread = false;
  //! The header names whose passes the daily and the period export make.
  std::vector<XString> m_DailyHeaders{XString("AttTimeFrameRef")};
  std::vector<XString> m_PeriodHeaders;

  // Photo exports.
  //! Picture kinds of ConvertPhoto: the subfolder of "Extracted Photos" they go to.
  static constexpr int32_t kStudentPhoto = 0;
  static constexpr int32_t kStaffPhoto = 1;
  void ExportStudentPhotos();
  void ExportStaffPhotos();
  //! The photo folder of the school: LOC.PH + "/" of its first row with a PH, else the
  //! master folder (may be empty). Reconnects first; a failing query falls back to the
  //! master folder after a level-7 entry.
  XString GetPhotoPath();
  //! Starts the photo step title and puts its photo folder into folder; false, after a
  //! level-7 entry naming title and with the step ended, when field is empty or no usable
  //! folder is set, so that nothing is searched.
  bool BeginPhotoStep(const char* title, const XString& field, XFileSpec& folder);
  //! Adds the picture of one person to batch: skipped without a photo number, skipped
  //! with a level-7 entry when key or number is not a plain file name, else the first
  //! file of folder for number, when there is one.
  void QueuePhoto(PhotoBatch& batch, const PhotoFolder& folder, const XString& key, const XString& number);
  //! Converts the pictures of batch into the import folder on the photo worker threads,
  //! then syncs the photo folders so that the new names last.
  void ConvertPhotos(const PhotoBatch& batch, int32_t kind);
  //! Converts source to JPEG (quality 80) as importFolder + "Extracted Photos/" +
  //! ("Students/" for kind 0, "Staff/" for kind 1) + key + ".jpg", creating the folders.
  //! Does nothing when source is missing or the target exists; a picture that cannot be
  //! read or written leaves no target and no message. Never throws; safe on any thread.
  static void ConvertPhoto(const XFileSpec& source, const XString& key, const XFileSpec& importFolder,
                           int32_t kind);
  //! The subfolder of "Extracted Photos" for kind: "Students", "Staff", or null.
  static const char* PhotoSubfolder(int32_t kind);
  //! Threads converting pictures; 0: one per core (see PhotoBatch::WorkerCount).
  int32_t m_PhotoWorkers = 0;

  // Import and update bracket steps.
  void StartImportStep();
  void FinishImportStep();
  void StartUpdateStep();
  void EndUpdateStep();

  // Run state read from the parameters.
  XString m_StudentPhotoField;
  XString m_StaffPhotoField;
  bool m_StaffNotLinked = false;
  bool m_ExportStaff = false;
  bool m_ExportPhotos = true;
  bool m_HighSchool = false;
  bool m_ABDays = false;
  XDate m_SchoolStartDate;
  XDate m_SchoolEndDate;

 private:
  void ClearRunLists();
  void AppendSchoolsOfFile(const XFileSpec& file, PairList& list);
  void AppendStaffMembers(PairList& list, bool plainKeys);
  void AppendTeachers(PairList& list, bool plainKeys);
  int32_t AppendPeople(PairList& list, bool plainKeys, std::initializer_list<ODBCField*> fields,
                       const std::function<XString()>& displayName);

  CodeList m_HomeLanguageCodes;
  CodeList m_RelationshipCodes;
  CodeList m_StaffPositionCodes;
  CodeList m_CommunicationKindCodes;
  CodeList m_MedicalConditionCodes;
  CodeList m_ConductPlacementCodes;
  CodeList m_MedicalHistoryCodes;
  CodeList m_FeeCodes;

  // The fields and bound rule arguments of the current table (see AddColumns).
  struct StepFieldEntry {
    XString table;
    XString column;
    ODBCField* field;
  };
  std::vector<StepFieldEntry> m_StepFields;
  std::vector<std::unique_ptr<BoundColumn>> m_BoundColumns;

  SISExpCustomFieldList m_StudentCustomFields;
  std::unique_ptr<XTextFile> m_UpdateFile;
};
