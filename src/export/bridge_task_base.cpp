/*
 * Drives one export run and its reporting. Execute takes the folder from the "path" parameter,
 * reads the last run's dates from it, announces the progress size and calls the overridable
 * ExecuteBridge inside a catch-all, so a failing run answers false instead of throwing. Log turns
 * every entry into writeLog and, at levels 5 and 6, also into a progress step or a warning.
 * SetProgressTotals must have run before Execute, which sizes the progress from those totals.
 */
#include "export/bridge_task_base.h"

#include <QDir>

#include "export/school_config.h"
#include "foundation/x_exception.h"

namespace {
const char* const kStartProgress = "start_progress";
const char* const kEndProgress = "end_progress";

// Attendance is estimated from the first school days of September when no run
// has recorded an update date yet.
constexpr int kSchoolStartMonth = 9;
constexpr int kSchoolStartDay = 3;
// One attendance window of the estimate covers six days.
constexpr int32_t kDaysPerAttendanceStep = 6;
}  // namespace

BridgeTaskBase::BridgeTaskBase(QObject* parent) : AppTaskBase(parent) {}

BridgeTaskBase::~BridgeTaskBase() = default;

void BridgeTaskBase::Log(int level, const XString& message, const XString& method) {
  const QString text = message.ToQString();
  // Levels 5 and 6 each move the front end's progress as well; every level still becomes one log
  // entry.
  if (level == 5) {
    emit writeProgressIncrement(text);
  } else if (level == 6) {
    emit writeProgressWarning(text);
  }
  emit writeLog(level, text, method.ToQString());
}

void BridgeTaskBase::LogAndThrow(int level, const XString& message, const XString& method) {
  Log(level, message, method);
  throw XException(message);
}

void BridgeTaskBase::PutJobText(const XString& text) {
  emit writeProgressIncrement(text.ToQString());
  // Level 7 keeps Log from emitting a second progress step for the same text.
  Log(7, text, "BridgeTaskBase::PutJobText");
}

XString BridgeTaskBase::Parameter(const QString& name) const {
  return XString::FromQString(m_Parameters.value(name));
}

bool BridgeTaskBase::SetPDEFolder(const QString& path) {
  const QString absolute = QDir(path).absolutePath();
  // An empty path is refused even though QDir would turn it into the current folder; mkpath also
  // answers true when the folder already exists.
  if (path.isEmpty() || !QDir().mkpath(absolute)) {
    const QString message = QStringLiteral("Could not create pde folder: ") + absolute;
    emit writeLog(3, message, QStringLiteral("BridgeTaskBase::SetPDEFolder"));
    emit writeError(QStringLiteral("file"), message);
    return false;
  }
  XFileSpec folder;
  folder.SetPath(XString::FromQString(absolute));
  folder.MakeFolderSpec();
  m_ImportFolder = folder;
  return true;
}

void BridgeTaskBase::SetProgressTotals(int32_t setupTotal, int32_t lutTotal, int32_t importTotal, int32_t dailyTotal,
                                       int32_t periodTotal) {
  m_SetupTotal = setupTotal;
  m_LutTotal = lutTotal;
  m_ImportTotal = importTotal;
  m_DailyTotal = dailyTotal;
  m_PeriodTotal = periodTotal;
}

bool BridgeTaskBase::Execute(const QMap<QString, QString>& parameters, int32_t flags) {
  Log(5, "Starting Execution...");
  m_Parameters = parameters;
  // On a folder failure nothing has been announced yet, so no end_progress is owed.
  if (!SetPDEFolder(parameters.value(QStringLiteral("path")))) {
    return false;
  }
  Log(7, XString("PDE Folder is: ") + m_ImportFolder.Path());
  m_UpdateDate = SchoolConfig::ReadUpdateDate(m_ImportFolder);
  m_UpdateDateTime = SchoolConfig::ReadUpdateDateTime(m_ImportFolder);
  Log(7, XString("Update Date is: ") + m_UpdateDate.Format("MMM DD YYYY"));
  // This is sized only after the folder is set, because the attendance estimate reads the update
  // date stored in that folder.
  m_ProgressSize = GetProgressSize(flags);
  emit writeProgress(kStartProgress, m_ProgressSize);

  bool succeeded = false;
  try {
    succeeded = ExecuteBridge(parameters, flags);
    if (!succeeded) {
      Log(5, "Bridge execution failed, consult logs for more information.");
    }
  } catch (const XException& e) {
    Log(3, e.Message());
  } catch (...) {
    Log(3, "Execute failed for an unkown reason, please consult Kestrelle support.");
  }
  // The front end waits for the end of the progress it was told about; a run that
  // stops early must still close it, or the progress display never finishes.
  if (!succeeded) {
    emit writeProgress(kEndProgress, -1);
  }
  return succeeded;
}

bool BridgeTaskBase::ExecuteBridge(const QMap<QString, QString>& /*parameters*/, int32_t /*flags*/) {
  ExportComplete();
  return true;
}

void BridgeTaskBase::ExportComplete() {}

int32_t BridgeTaskBase::CalculateProgressSize(int32_t flags, int32_t setupTotal, int32_t lutTotal,
                                              int32_t importTotal, int32_t dailyTotal, int32_t periodTotal,
                                              const XFileSpec& importFolder) {
  const struct {
    int32_t total;
    const char* message;
  } totals[] = {
      {setupTotal, "Calculating Progress Size: Setup total is 0 or less"},
      {lutTotal, "Calculating Progress Size: LUT total is 0 or less"},
      {importTotal, "Calculating Progress Size: Import total is 0 or less"},
      {dailyTotal, "Calculating Progress Size: Daily Att total is 0 or less"},
      {periodTotal, "Calculating Progress Size: Period Att total is 0 or less"},
  };
  for (const auto& entry : totals) {
    if (entry.total <= 0) {
      Log(7, entry.message, "BridgeTaskBase::CalculateProgressSize");
    }
  }

  // Set-up and look-up steps are always counted, plus two; for example, setup 4 and lut 3 give 9
  // before any table.
  int32_t size = setupTotal + lutTotal + 2;
  if (flags & kDemographicFlag) {
    size += importTotal;
  }
  if (!(flags & kAttendanceFlag)) {
    return size;
  }

  const XDate today = XDate::Today();
  XDate last = SchoolConfig::ReadUpdateDate(importFolder);
  // Without a stored date the estimate starts on September 3 of the current school year; in August
  // it takes the previous year's date.
  if (last.IsNull()) {
    int year = today.Year();
    if (today.Month() < kSchoolStartMonth) {
      --year;
    }
    last = XDate(year, kSchoolStartMonth, kSchoolStartDay);
  }
  int32_t days = 1;
  if (last < today) {
    // Counts whole windows of six days: Sep 3 to Nov 2 is 60 days, so 10 windows; 5 days gives 0,
    // which is raised to 1 below.
    days = (today.DayNumber() - last.DayNumber()) / kDaysPerAttendanceStep;
  }
  if (days < 1) {
    days = 1;
  }
  // A part is skipped when its filter parameter is exactly "true" or its total is not positive;
  // otherwise it is windows times total plus one, for example 10 × 3 + 1 = 31.
  const int32_t dailyPart =
      (Parameter(QStringLiteral("filterdaily")) != "true" && dailyTotal > 0) ? days * dailyTotal + 1 : 0;
  const int32_t periodPart =
      (Parameter(QStringLiteral("filterperiod")) != "true" && periodTotal > 0) ? days * periodTotal + 1 : 0;
  return size + dailyPart + periodPart;
}

int32_t BridgeTaskBase::GetProgressSize(int32_t flags) {
  return CalculateProgressSize(flags, m_SetupTotal, m_LutTotal, m_ImportTotal, m_DailyTotal, m_PeriodTotal,
                               m_ImportFolder);
}
