/*
 * Drives one extraction run. ExecuteBridge empties the previous run's lists, reads the parameters,
 * picks the database type, fills the run configuration and connects. It then runs the set-up and
 * look-up step lists, and the demographic and attendance lists only when their flags are set.
 * RunSteps walks a list and skips a step whose engine flag is false. ExportComplete closes the
 * run, and the update steps hold a tab-separated file between StartUpdateStep and EndUpdateStep.
 */
#include "engine/exp_engine.h"

#include "engine/school_year.h"
#include "engine/sql_value_guard.h"
#include "export/school_config.h"
#include "foundation/x_exception.h"
#include "foundation/x_text_file.h"

namespace {
const QString kStartProgress = QStringLiteral("start_progress");
const QString kEndProgress = QStringLiteral("end_progress");
const QString kBridgeComplete = QStringLiteral("bridge_complete");

// The progress totals of a run: set-up, look-up tables, import tables, daily and
// period attendance windows.
constexpr int32_t kSetupTotal = 0;
constexpr int32_t kLookupTotal = 10;
constexpr int32_t kImportTotal = 31;
constexpr int32_t kDailyTotal = 1;
constexpr int32_t kPeriodTotal = 1;
}  // namespace

ExpEngine::ExpEngine(QObject* parent)
    : ODBCExpEngineBase(parent),
      m_StudentCustomFields("StudentCustomConfig.txt", "Student User-Defined Fields", "StudentCustom.pef",
                            1) {
  // Totals per phase: set-up, look-up, import, daily and period attendance windows.
  SetProgressTotals(kSetupTotal, kLookupTotal, kImportTotal, kDailyTotal, kPeriodTotal);
  AddCustomFieldList(&m_StudentCustomFields);
}

ExpEngine::~ExpEngine() = default;

void ExpEngine::ReadRunParameters() {
  m_SchoolId = Parameter(QStringLiteral("school"));
  m_SchoolYear = SchoolYear::Current();
  m_StudentPhotoField = PhotoField("photostu");
  m_StaffPhotoField = PhotoField("photostaff");
  // Only the exact text "false" unlinks staff; a missing parameter leaves staff linked.
  m_StaffNotLinked = Parameter(QStringLiteral("linkstaff")) == "false";
  // Without "linkstaff" and "allstaff" both missing means no staff export.
  m_ExportStaff = m_StaffNotLinked || Parameter(QStringLiteral("allstaff")) == "false";
  m_Dsn = Parameter(QStringLiteral("dsn"));
  m_MasterFolder = PathSpec(Parameter(QStringLiteral("masterfolder")), true);
  m_SecurityFile = PathSpec(Parameter(QStringLiteral("securityfile")), false);
  m_InactiveDate = XDate();
  const XString inactive = Parameter(QStringLiteral("inactivedate"));
  // An unparsable inactive date is dropped silently and leaves the date null, as if the parameter
  // were absent.
  if (!inactive.IsEmpty() && !m_InactiveDate.Parse("mm/dd/yyyy", inactive)) m_InactiveDate = XDate();
  m_User = Parameter(QStringLiteral("user"));
  m_Password = Parameter(QStringLiteral("pwd"));
  // Photos are exported unless the parameter is exactly "true".
  m_ExportPhotos = Parameter(QStringLiteral("filterphotos")) != "true";
  // Execute logs the exception's message; logging it here as well would write it twice.
  if (!CheckSchoolId(m_SchoolId, false)) throw XException(SchoolIdRefusal(m_SchoolId));
}

XString ExpEngine::PhotoField(const char* parameter) {
  const XString field = Parameter(QString::fromLatin1(parameter));
  // No parameter means the default column "BM".
  if (field.IsEmpty()) return XString("BM");
  // The name goes into the SQL text as a column; anything but a plain name could change
  // what the query does, so it names no column and the photo number is left out.
  if (SqlValueGuard::IsColumnName(field)) return field;
  Log(4, XString("Photo field is not a column name, photo numbers are not exported: ") + parameter + "=" +
             field);
  // The empty result tells the photo steps there is no photo field.
  return XString();
}

void ExpEngine::ClearRunLists() {
  m_IncludedStudents.Clear();
  m_CalendarDays.Clear();
  m_StudentNumbers.Clear();
  for (CodeList* list :
       {&m_HomeLanguageCodes, &m_RelationshipCodes, &m_StaffPositionCodes, &m_CommunicationKindCodes,
        &m_MedicalConditionCodes, &m_ConductPlacementCodes, &m_MedicalHistoryCodes, &m_FeeCodes}) {
    list->Clear();
  }
  // The included-student filter must leave PID mode from an earlier run.
  m_StudentFilter.SetPidMode(false);
}

bool ExpEngine::ExecuteBridge(const QMap<QString, QString>& parameters, int32_t flags) {
  // Clearing comes first, so that lists from an earlier run are gone even if ReadRunParameters
  // throws.
  ClearRunLists();
  ReadRunParameters();
  SetDataSource(m_Dsn);
  if (!DetectDatabaseType(parameters)) {
    Log(7, "Could not Execute bridge : Could not set database type");
    return false;
  }

  // What the run configuration file compares and records for this run.
  BridgeConfigValues& config = ConfigValues();
  config.schoolNumber = m_SchoolId;
  config.schoolYear = m_SchoolYear;
  config.dsn = m_Dsn;
  config.masterFolder = m_MasterFolder.Path();
  config.securityFile = m_SecurityFile.Path();
  ConnectForRun(MakeConnectionString(m_SchoolId, m_SchoolYear), false);

  // The last update date is only logged here.
  const XDate lastRun = SchoolConfig::ReadUpdateDate(ImportFolder());
  m_HighSchool = GetSchoolType(m_SchoolId, m_SchoolYear);
  Log(7, XString("MSSQL DSN: ") + m_Dsn);
  Log(7, XString("School Id: ") + m_SchoolId);
  Log(7, XString("School Year: ") + m_SchoolYear);
  Log(7, XString("SchoolType: ") + (m_HighSchool ? "High School" : "Elementary"));
  Log(7, XString("Inactive Cutoff: ") + m_InactiveDate.Format("YYYY-MM-DD"));
  Log(7, XString("Attendance Last Run on: ") + lastRun.Format("YYYY-MM-DD"));

  RunSteps(SetupSteps());
  RunSteps(LookupSteps());
  // Set-up and look-up steps always run; the flags select only the demographic and attendance
  // phases.
  if (flags & kDemographicFlag) RunSteps(DemographicSteps());
  if (flags & kAttendanceFlag) RunSteps(AttendanceSteps());
  ExportComplete();
  return true;
}

void ExpEngine::RunSteps(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    // when points to a bool member of the engine. For example, a step with when =
    // &ExpEngine::m_ExportStaff is skipped when m_ExportStaff is false; a null when always runs.
    if (step.when && !(this->*step.when)) continue;
    (this->*step.run)();
  }
}

void ExpEngine::ExportComplete() {
  Log(7, "Finished Extraction");
  Log(8, "Finishing Import");
  Log(8, "Disconnecting");
  // A connection opened to stay open belongs to the caller, not to this run.
  if (!KeepConnected()) Disconnect();
  Log(8, "Saving Bridge Config");
  SaveBridgeConfig();
  Log(8, "Clearing Run Data");
  ClearHeaders();
  Log(5, "Export complete.");
  // end_progress is always followed by bridge_complete, both with -1.
  emit writeProgress(kEndProgress, -1);
  Log(8, "End Extract Log");
  Log(8, "Extract Log Ended");
  emit writeProgress(kBridgeComplete, -1);
}

void ExpEngine::StartImportStep() {
  StartImport();
}

void ExpEngine::FinishImportStep() {
  FinishImport();
}

void ExpEngine::StartUpdateStep() {
  // A fresh tab-separated file for each update bracket; it is kept as a member until EndUpdateStep
  // has called EndUpdate.
  m_UpdateFile = std::make_unique<XTextFile>('\t');
  StartUpdate(*m_UpdateFile);
}

void ExpEngine::EndUpdateStep() {
  EndUpdate();
  // The file is released only after EndUpdate, never before.
  m_UpdateFile.reset();
}

int ExpEngine::RunValidation(int kind) {
  // Kind 2 emits no progress at all.
  if (kind == 2) return kind;
  if (kind != 0) {
    emit writeProgress(kStartProgress, 0);
    // Other non-zero kinds emit a start with total 0, and an end unless the kind is 3.
    if (kind != 3) emit writeProgress(kEndProgress, -1);
    return kind;
  }
  static const char* const kSampleSteps[] = {
      "Start Extraction...",
      "Validate Connection Successful, using Oracle (ODBC) with prefix.",
      "Reading Look up Tables",
      "Reading Custom Field List...",
      "Reading Student Transportation...",
      "Reading Student Demographics...",
      "Reading Student Grades...",
      "Reading Student Period Attendance (08/25/2008 to 08/31/2008)...",
      "Reading Cached Period Attendance...",
      "Export complete.",
  };
  // The total 10 matches the ten canned lines, each emitted as one increment.
  emit writeProgress(kStartProgress, 10);
  for (const char* text : kSampleSteps) emit writeProgressIncrement(QString::fromLatin1(text));
  emit writeProgress(kEndProgress, -1);
  return kind;
}
