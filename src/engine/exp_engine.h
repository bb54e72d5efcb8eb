#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

//! The export engine as the application frame sees it. This build carries no export
//! run: every operation that needs the Ilvane database reports that the engine is
//! not available and answers failure, so a front end never mistakes it for success.
//! Only the interface-validation run, which needs no database, is complete.
class ExpEngine : public QObject {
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

 signals:
  void writeLog(int logLevel, const QString& message, const QString& method);
  void writeVersion(const QString& alias, const QString& version, const QString& minversion,
                    const QString& vname, const QString& guide);
  void writeParams(const QString& paramkey, const QString& type, const QString& paramname,
                   const QString& help, const QString& defaultValue);
  void writeHiddenParam(const QString& paramkey, const QString& paramvalue, const QString& defaultValue);
  void writeList(const QString& type, const QString& paramkey, const QString& displaykey,
                 const QString& displayname, const QString& defaultValue);
  void writeTree(const QString& paramkey, const QString& displaykey, const QString& parentkey,
                 const QString& displayname, const QString& defaultValue);
  void writeHidden(const QString& paramkey, const QString& type, const QString& paramname,
                   const QString& help, const QString& defaultValue);
  void writeFile(const QString& paramkey, const QString& extension, const QString& defaultValue);
  void writeNumber(const QString& paramkey, const QString& extension, const QString& defaultValue);
  void writeDate(const QString& paramkey, const QString& startdate, const QString& enddate,
                 const QString& defaultValue);
  void writeTest(const QString& success, const QString& group, const QString& message);
  void writeStatus(const QString& success, const QString& date, const QString& message);
  void writeManage(const QString& success, const QString& message);
  void writeProgress(const QString& progress_type, int progress_total = -1);
  void writeProgressIncrement(const QString& progress_message = QString());
  void writeProgressWarning(const QString& progress_message = QString());
  void writeSetting(const QString& setting_type, int setting_total = -1);
  void writeSettingIncrement(const QString& setting_type, const QString& group, const QString& key,
                             const QString& value);
  void writeWarning(const QString& key, const QString& message);
  void writeMissing(const QString& paramkey, const QString& message);
  void writeError(const QString& key, const QString& message);
  void clearMessages();

 private:
  bool notAvailable(QString& message);
};
