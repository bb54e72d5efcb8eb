#pragma once

#include <QObject>
#include <QString>

//! The long-running task seen from the front end: it reports only through these
//! signals, which the frame connects to the log manager and the message writer.
//! The names and arguments match the application object's signals so that one
//! message writer serves both.
class AppTaskBase : public QObject {
  Q_OBJECT
 public:
  //! Creates the task; parent may be null.
  explicit AppTaskBase(QObject* parent = nullptr);
  ~AppTaskBase() override;

 signals:
  // Each signal becomes one front-end message line (writeLog: one log entry); the
  // texts travel unchanged. Arguments keep the names of the message protocol.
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
};
