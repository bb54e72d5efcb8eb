#pragma once

#include <QMap>
#include <QString>
#include <cstdint>

#include "export/app_task_base.h"
#include "foundation/x_date.h"
#include "foundation/x_date_time.h"
#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"
#include "log/log_sink.h"

//! Run state and reporting of the export run: the import folder, the parameter map,
//! the dates of the last run and the progress accounting. Everything logs through
//! Log, which also moves the front end's progress bar.
class BridgeTaskBase : public AppTaskBase, public LogSink {
  Q_OBJECT
 public:
  //! Run flag bit: export the demographic tables.
  static constexpr int32_t kDemographicFlag = 1;
  //! Run flag bit: export the changed attendance.
  static constexpr int32_t kAttendanceFlag = 2;

  //! Creates the task with every progress total at 0 and an empty import folder.
  explicit BridgeTaskBase(QObject* parent = nullptr);
  ~BridgeTaskBase() override;

  //! Logs one entry: level 5 also emits writeProgressIncrement, level 6 writeProgressWarning;
  //! every level emits writeLog. method may be empty. Never throws.
  void Log(int level, const XString& message, const XString& method = XString()) override;
  //! Logs the entry, then throws XException(message). Always throws.
  [[noreturn]] void LogAndThrow(int level, const XString& message, const XString& method = XString());
  //! Moves the progress bar with text and logs it at level 7.
  void PutJobText(const XString& text);

  //! Creates the folder path with its parents and makes it the import folder (absolute,
  //! ending in "/"). Answers false after logging and signalling the error when it cannot.
  bool SetPDEFolder(const QString& path);
  //! The import folder, a folder spec ending in "/" (empty before SetPDEFolder).
  const XFileSpec& ImportFolder() const { return m_ImportFolder; }
  //! Replaces the import folder spec as it is (no folder is created).
  void SetImportFolder(const XFileSpec& folder) { m_ImportFolder = folder; }

  //! The parameter map of the run.
  const QMap<QString, QString>& Parameters() const { return m_Parameters; }
  //! Value of one run parameter; empty text when the name is missing.
  XString Parameter(const QString& name) const;
  //! Replaces the parameter map of the run.
  void SetParameters(const QMap<QString, QString>& parameters) { m_Parameters = parameters; }

  //! Date from which attendance is read; null when no run configuration held one.
  const XDate& UpdateDate() const { return m_UpdateDate; }
  //! Sets the update date (null allowed).
  void SetUpdateDate(const XDate& date) { m_UpdateDate = date; }
  //! Date and time of the last attendance export; null when unknown.
  const XDateTime& UpdateDateTime() const { return m_UpdateDateTime; }
  //! Sets the update date-time (null allowed).
  void SetUpdateDateTime(const XDateTime& dateTime) { m_UpdateDateTime = dateTime; }

  //! Progress totals used by GetProgressSize (a value of 0 or less counts as none).
  void SetProgressTotals(int32_t setupTotal, int32_t lutTotal, int32_t importTotal, int32_t dailyTotal,
                         int32_t periodTotal);
  //! Steps of the set-up phase.
  int32_t SetupTotal() const { return m_SetupTotal; }
  //! Steps of the look-up tables.
  int32_t LutTotal() const { return m_LutTotal; }
  //! Steps of the demographic tables.
  int32_t ImportTotal() const { return m_ImportTotal; }
  //! Steps per attendance window of daily attendance.
  int32_t DailyTotal() const { return m_DailyTotal; }
  //! Steps per attendance window of period attendance.
  int32_t PeriodTotal() const { return m_PeriodTotal; }
  //! The progress size computed by the last Execute (0 before).
  int32_t ProgressSize() const { return m_ProgressSize; }

  //! The guarded entry of a run: sets up the import folder and the last run's dates,
  //! signals start_progress and runs ExecuteBridge. Answers false on any failure,
  //! which is logged; never throws.
  virtual bool Execute(const QMap<QString, QString>& parameters, int32_t flags);
  //! The body of the run. The base does no export: it runs ExportComplete and answers true.
  //! May throw XException, which Execute reports.
  virtual bool ExecuteBridge(const QMap<QString, QString>& parameters, int32_t flags);
  //! The closing steps of a run; the base does nothing.
  virtual void ExportComplete();
  //! Number of progress steps a run with flags will take; logs every total of 0 or less.
  //! The attendance part depends on the update date stored in importFolder.
  virtual int32_t CalculateProgressSize(int32_t flags, int32_t setupTotal, int32_t lutTotal, int32_t importTotal,
                                        int32_t dailyTotal, int32_t periodTotal, const XFileSpec& importFolder);
  //! CalculateProgressSize with this run's totals and import folder.
  virtual int32_t GetProgressSize(int32_t flags);

 protected:
  XFileSpec m_ImportFolder;
  QMap<QString, QString> m_Parameters;
  XDate m_UpdateDate;
  XDateTime m_UpdateDateTime;

 private:
  int32_t m_SetupTotal = 0;
  int32_t m_LutTotal = 0;
  int32_t m_ImportTotal = 0;
  int32_t m_DailyTotal = 0;
  int32_t m_PeriodTotal = 0;
  int32_t m_ProgressSize = 0;
};
