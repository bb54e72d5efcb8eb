#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "export/app_task_base.h"

//! The export engine as the application frame sees it. This build carries no export
//! run: every operation that needs the Ilvane database reports that the engine is
//! not available and answers failure, so a front end never mistakes it for success.
//! Only the interface-validation run, which needs no database, is complete.
//! It reports through the task signals of AppTaskBase.
class ExpEngine : public AppTaskBase {
  Q_OBJECT

 public:
  //! Parameter values by key, as the frame holds them.
  using ParamMap = QMap<QString, QString>;
  //! An ordered list of (key, display text) pairs.
  using PairList = QList<QPair<QString, QString>>;

  //! Creates the engine; parent may be null.
  explicit ExpEngine(QObject* parent = nullptr);
  ~ExpEngine() override;

  //! The export run with run flags (bit 1 demographic, bit 2 attendance). Answers false
  //! after the "Not Available" error line. Never throws.
  bool Execute(const ParamMap& parameters, int flags);
  //! The interface-validation run: sample progress for kind 0, nothing for 2, a start
  //! only for 3, an empty progress pair otherwise. Answers kind.
  int RunValidation(int kind);

  //! Whether the connection settings reach a database holding the student table.
  //! Answers false; message receives the reason.
  bool ValidateConnection(const ParamMap& values, QString& message);
  //! Whether values["school"] names a school. Answers false; message receives the reason.
  bool ValidateSchoolNumber(const ParamMap& values, QString& message);
  //! The schools as (code, name). Answers false with an empty list.
  bool LoadSchoolList(const ParamMap& values, PairList& list, QString& message);
  //! The school years as (key, text). Answers false with an empty list.
  bool LoadSchoolYearList(const ParamMap& values, PairList& list, QString& message);
  //! The teachers and staff of paramkey as (key, display name). Answers false with an empty list.
  bool LoadBridgeList(const QString& paramkey, const ParamMap& values, PairList& list, QString& message);

 private:
  bool notAvailable(QString& message);
};
