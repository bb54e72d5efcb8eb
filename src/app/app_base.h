#pragma once

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

#include "app/app_param.h"

class LogManager;

//! The application object's base: the parameter registry with its groups and
//! requirements, the values map, the application information, the signals through
//! which everything reports, and the commands that answer from these alone
//! (help, params, version, defaults) with their validation-mode twins.
//! Every operation returns 0 for success and 1 for failure unless it says otherwise.
class AppBase : public QObject {
  Q_OBJECT

 public:
  //! Creates the group "global", obtains the log manager and the message writer and
  //! connects the signals to them (direct connections).
  explicit AppBase(QObject* parent = nullptr);
  ~AppBase() override;

  // --- registry -------------------------------------------------------------------
  //! Creates an empty group (an existing one is kept as it is).
  void addGroup(const QString& name);
  //! Registers a parameter with the option parser lists and in its group; answers the
  //! record, or nullptr when the group does not exist (the key stays registered).
  virtual AppParam* addParam(const QString& group, const QString& paramkey, const QString& paramname,
                             const QString& type, const QString& help, const QString& defaultValue);
  //! Creates or updates the record of paramkey in its group (an update keeps the default);
  //! nullptr when the group does not exist.
  AppParam* setParam(const QString& group, const QString& paramkey, const QString& paramname,
                     const QString& type, const QString& help, const QString& defaultValue);
  //! The record under key, else under key + "encode", else under key without "encode"; or nullptr.
  AppParam* findParam(const QString& key) const;
  //! The record under exactly key, or nullptr.
  AppParam* paramRecord(const QString& key) const { return params_.value(key, nullptr); }
  //! The records of a group in registration order; empty for an unknown group.
  QList<AppParam*> groupParams(const QString& group) const { return groups_.value(group); }
  //! Whether the group exists.
  bool hasGroup(const QString& group) const { return groups_.contains(group); }
  //! Appends one alternative key set that completes the command or group `name`.
  void addRequirement(const QString& name, const QStringList& keys);
  //! Appends a group whose requirements are checked before those of `name`.
  void addPrerequisite(const QString& name, const QString& group);
  //! Prerequisites first, then the alternatives in order; the first complete one passes.
  //! Answers 0, or 1 after a queued missing line for `name` when none is complete.
  int checkRequirements(const QString& name);
  //! Runs checkRequiredValue on every key (all of them); 1 when any failed.
  virtual int checkRequiredValues(const QStringList& keys);
  //! 0 for an empty key or a non-empty value; otherwise queues one missing line and answers 1.
  virtual int checkRequiredValue(const QString& key);
  //! For a person reading standard error: what the failed check of `name` lacks, as one
  //! sentence that no front end takes for a message line (it starts with the program's
  //! name, not a kind word). Walks the prerequisites and alternatives as checkRequirements
  //! does, without emitting anything; among the incomplete alternatives of the first name
  //! that fails it names those that lack the fewest values, each key as its option
  //! ("--securityfile (Security File)"). Empty when nothing is missing.
  //! Example: "ilvane-bridge: run: the connection settings lack --securityfile (Security File)."
  QString missingSentence(const QString& command, const QString& name) const;
  //! Writes missingSentence(command, name) on standard error, when not empty.
  void tellMissing(const QString& command, const QString& name) const;

  // --- values ---------------------------------------------------------------------
  //! The value of key; the empty text when missing (the entry is created, as the map does).
  QString& value(const QString& key) { return values[key]; }
  //! Keys registered as switches, in registration order.
  const QStringList& switchNames() const { return switchNames_; }
  //! Keys registered as options with a value, in registration order.
  const QStringList& optionNames() const { return optionNames_; }

  // --- commands -------------------------------------------------------------------
  //! Status file, then afterCommand; answers result unchanged.
  virtual int finishCommand(int result, const QString& folder, const QString& message);
  //! Writes the status line and the finished marker into folder; does nothing for an
  //! empty folder or one that names an existing file. Emits an error line and answers
  //! false when a file cannot be written.
  virtual bool writeStatusFile(int result, const QString& folder, const QString& message);
  //! Hook at the end of every command; does nothing here.
  virtual void afterCommand() {}
  //! The empty progress pair; answers 1.
  virtual int commandHelp();
  //! The `params` command; message receives the failure text.
  virtual int commandParams(QString& message);
  //! The list or fixed entries of one record (normal or validation mode).
  virtual int writeParamValues(const AppParam* record, QString& message);
  //! The `version` command: one version line inside a progress of 1; answers 0.
  virtual int commandVersion();
  //! The `defaults` command: setting lines for every school configured in AVConfig.xml.
  virtual int commandDefaults();
  //! The `test` command for one group; message receives the outcome text.
  virtual int commandTest(const QString& group, QString& message);
  //! The `run` command's extraction with the given run flags.
  virtual int commandExtract(int extractMode) = 0;
  //! The group test behind `test`.
  virtual int testGroup(const QString& group, QString& message) = 0;

  //! List loaders by parameter type; here each warns "Not defined" and answers 1.
  virtual int loadList(const QString& paramkey);
  virtual int loadBridgelist(const QString& paramkey);
  virtual int loadDistricts(const QString& paramkey);
  virtual int loadSchools(const QString& paramkey);
  virtual int loadSchoolYears(const QString& paramkey);

  //! Validation-mode handlers: canned output for case n; each answers n unless documented.
  virtual int validateHelp(int n);
  virtual int validateParams(int n, QString& message);
  virtual int validateTest(int n, const QString& group, QString& message);
  virtual int validateVersion(int n);
  virtual int validateDefaults(int n);
  virtual int validateReserved(int n);
  //! The run command in validation mode.
  virtual int RunValidation(int n) = 0;

  //! Writes the setting lines of one AVSchoolConf element; does nothing here.
  virtual void writeSchoolConfDefaults(const QDomElement& element);
  //! Hook after each AVSchoolConf element; does nothing.
  virtual void afterSchoolConf() {}
  //! Subfolder entered below each folder searched for AVConfig.xml; empty here.
  virtual QString configSubfolder() const { return QString(); }
  //! Error line under the key "App Problem".
  virtual void reportProblem(const QString& message);

  //! Stores the application information into values after registerParams.
  virtual void registerAppInfo();
  //! The built-in parameter table; nothing here.
  virtual void registerParams() {}
  //! The importer's folder of this bridge below the user's application-data folder.
  virtual QString AppDataPath();
  //! Writes the log banner and the settings of this command into the log file only.
  void LogHeader(const QString& text);

  //! Whether `validate` holds a decimal number; n receives it.
  bool validationCase(int* n);
  //! Routes toolkit messages (the option parser's warnings among them) to the log
  //! and the front end; installed while the command line is processed.
  static void qMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& text);

  //! Every parameter value by key; also apppath, logSchema and the application information.
  QMap<QString, QString> values;
  //! One flag per switch parameter.
  QMap<QString, bool> switchValues;

  QString appTitle_;
  QString appType_;
  QString appShortName_;
  QString oldShortName_;
  QString appVersion_;
  QString appFrameworkVersion_;
  QString appMinimumVersion_;
  QString appAlias_;
  QString appUserGuideFileName_;
  QString appCopyright_;
  QString appFinishedFile_;
  QString appBuildDate_;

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
  void writeSettingIncrementGrouping(const QString& setting_type, const QString& group, const QString& key,
                                     const QString& value, const QString& grouping);
  void writeWarning(const QString& key, const QString& message);
  void writeMissing(const QString& paramkey, const QString& message);
  void writeError(const QString& key, const QString& message);
  void clearMessages();

 protected:
  //! writeProgress("start_progress", 0) then writeProgress("end_progress").
  void emptyProgressPair();
  //! Option lists, password and flag-name checks (logged under method, a too long flag
  //! name at tooLongLevel), then setParam.
  AppParam* registerParam(const QString& group, const QString& paramkey, const QString& paramname,
                          const QString& type, const QString& help, const QString& defaultValue,
                          const QString& method, int tooLongLevel);
  //! One row of a parameter table; every such parameter has an empty default.
  struct ParamRow {
    const char* key;
    const char* name;
    const char* type;
    const char* help;
  };
  //! addParam for every row, in order, into group.
  void addParamRows(const QString& group, std::span<const ParamRow> rows);
  //! The shared validation outcomes: nothing for case 2, a start only for case 3,
  //! an empty progress pair otherwise. Answers n.
  int cannedOutcome(int n);
  //! Emits writeLog with the method name.
  void logEntry(int level, const QString& message, const QString& method);
  //! The dates of `date` parameters: none, start and end, or start, end and default.
  int writeDateEntries(const AppParam* record);

  LogManager* logManager_ = nullptr;
  QStringList switchNames_;
  QStringList optionNames_;

 private:
  //! The first name, prerequisites first, none of whose alternatives is complete, with the
  //! empty keys of each alternative; an empty name when the check passes.
  QString firstUnmet(const QString& name, QList<QStringList>* lacking) const;

  std::vector<std::unique_ptr<AppParam>> paramStore_;
  QMap<QString, QList<AppParam*>> groups_;
  QMap<QString, AppParam*> params_;
  QMap<QString, QList<QStringList>> requirementSets_;
  QMap<QString, QStringList> prerequisites_;
};
