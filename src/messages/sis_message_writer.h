#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

//! Turns the reporting signals of the application object and of the export
//! engine into the tab-separated message lines the front end reads: one line per
//! signal, fields written unchanged, flushed at once. Lines go to standard output,
//! except the "error" lines and the queued "missing" lines, which go to standard
//! error. "missing" lines wait in a pending list until a warning or an error
//! flushes them (or clearMessages drops them). One instance per process.
//! Slots are named after the signals they serve (writeParams -> outParams ...).
//! Kind words, keys, names, values, list entries, progress texts and test results
//! are written byte for byte; only the descriptions of warn_progress, warning,
//! missing and error lines, free text that may quote a driver message or a
//! command-line word, have registered secrets hidden (SecretMask).
class SISMessageWriter : public QObject {
  Q_OBJECT

 public:
  //! The process-wide writer, made on the first call; never replaced.
  static SISMessageWriter* Instance();

  //! A writer of its own (tests); the bridge uses Instance().
  explicit SISMessageWriter(QObject* parent = nullptr);

  //! The "missing" lines waiting for a warning or an error, oldest first.
  const QStringList& pendingLines() const { return pending_; }

 public slots:
  //! writeVersion: "version", alias, version, minversion, vname, guide.
  void outVersion(const QString& alias, const QString& version, const QString& minversion,
                  const QString& vname, const QString& guide);
  //! writeParams: "params", paramkey, type, paramname, help, defaultValue.
  void outParams(const QString& paramkey, const QString& type, const QString& paramname, const QString& help,
                 const QString& defaultValue);
  //! writeHiddenParam: "hidden_param", paramkey, paramvalue, defaultValue.
  void outHiddenParam(const QString& paramkey, const QString& paramvalue, const QString& defaultValue);
  //! writeList: the list kind ("list", "bridgelist", "school_list", "district_list"
  //! or "year_list"), paramvalue, displaykey, displayname, defaultValue. Any other
  //! type writes no list line but the error line "list", "List type not set up.".
  void outList(const QString& type, const QString& paramvalue, const QString& displaykey,
               const QString& displayname, const QString& defaultValue);
  //! writeTree: "tree", paramvalue, displaykey, parentkey, displayname, defaultValue.
  void outTree(const QString& paramvalue, const QString& displaykey, const QString& parentkey,
               const QString& displayname, const QString& defaultValue);
  //! writeHidden: "hidden", paramkey, type, paramname, help, defaultValue.
  void outHidden(const QString& paramkey, const QString& type, const QString& paramname, const QString& help,
                 const QString& defaultValue);
  //! writeFile: "file", paramkey, extension, defaultValue.
  void outFile(const QString& paramkey, const QString& extension, const QString& defaultValue);
  //! writeNumber: "number", paramkey, extension, defaultValue.
  void outNumber(const QString& paramkey, const QString& extension, const QString& defaultValue);
  //! writeDate: "date", paramkey, startdate, enddate, defaultValue.
  void outDate(const QString& paramkey, const QString& startdate, const QString& enddate,
               const QString& defaultValue);
  //! writeTest: "test", group, success, message (group comes before success).
  void outTest(const QString& success, const QString& group, const QString& message);
  //! writeStatus: "status", success, date, message.
  void outStatus(const QString& success, const QString& date, const QString& message);
  //! writeManage: "manage", success, message.
  void outManage(const QString& success, const QString& message);
  //! writeProgress: progress_type alone when progress_total is -1, else with the
  //! total in decimal ("start_progress", "0").
  void outProgress(const QString& progress_type, int progress_total = -1);
  //! writeProgressIncrement: "inc_progress", plus the message when not empty.
  void outProgress_increment(const QString& progress_message = QString());
  //! writeProgressWarning: "warn_progress", message (secrets hidden); an empty
  //! message writes "inc_progress".
  void outProgress_warning(const QString& progress_message = QString());
  //! writeSetting: as outProgress (setting_type alone when setting_total is -1).
  void outSetting(const QString& setting_type, int setting_total = -1);
  //! writeSettingIncrement: setting_type, group, key, value.
  void outSetting_increment(const QString& setting_type, const QString& group, const QString& key,
                            const QString& value);
  //! writeSettingIncrementGrouping: setting_type, group, key, value, grouping.
  void outSetting_increment(const QString& setting_type, const QString& group, const QString& key,
                            const QString& value, const QString& grouping);
  //! writeWarning: flushes the pending lines, then "warning", key, message (secrets hidden).
  void outWarning(const QString& key, const QString& message);
  //! writeMissing: queues "missing", paramkey, message (secrets hidden) unless an
  //! equal line is already queued; writes nothing now.
  void outMissing(const QString& paramkey, const QString& message);
  //! writeError: flushes the pending lines, then "error", key, message (secrets
  //! hidden) on standard error.
  void outError(const QString& key, const QString& message);
  //! clearMessages: drops the pending lines; writes nothing.
  void clearMessages();

 private:
  void flushPending();

  QStringList pending_;
};
