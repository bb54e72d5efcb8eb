#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/app_base.h"
#include "app/folder_lock.h"

class CheckReport;
class ExpEngine;

//! Command-line processing and command dispatch over the registry of AppBase; owns
//! the export engine, whose signals report to the same log manager and message writer.
class SISConfig : public AppBase {
  Q_OBJECT

 public:
  //! Creates the groups "connection" and "school" and the engine, and connects the engine.
  explicit SISConfig(QObject* parent = nullptr);
  ~SISConfig() override;

  //! The whole run of the process: parses argv, checks the command's requirements,
  //! sets the log style, runs the command and writes the status file. Answers the
  //! process result: 0, 1, the case number in validation mode, or 2 for a bare "--".
  //! argv may hold any bytes (read as UTF-8); argc 0 is a missing command.
  int processCommandLine(int argc, const char* const* argv);

  //! Registers like AppBase::addParam, and makes "school" and "year" require
  //! "district" (when registered) and "year" require "school".
  AppParam* addParam(const QString& group, const QString& paramkey, const QString& paramname,
                     const QString& type, const QString& help, const QString& defaultValue) override;
  //! The built-in "global" parameters and the requirements of params, test and run.
  void registerParams() override;
  //! Registers fileKey with the option parser only: it has no record, so no group
  //! holds it and `params` never lists it. A file named by it supplies the value of
  //! passwordKey (see PasswordFile), in place of that password in plain or encoded form.
  void addPasswordFileOption(const QString& fileKey, const QString& passwordKey);
  //! Registers key with the option parser only, like addPasswordFileOption: an option
  //! of one command that no parameter group holds, so `params` never lists it.
  void addCommandOption(const QString& key);
  //! Runs the engine with a copy of values, then copies the log file into `path`.
  int commandExtract(int extractMode) override;
  //! Three sample entries of kind "list"; answers 0 (n in validation mode).
  int loadList(const QString& paramkey) override;
  //! The pre-flight report `check`: looks at the data source, the school, the folders
  //! and the password file without writing anywhere, prints one line per finding (or
  //! JSON with --format=json) on standard output and answers 0 when a run would
  //! succeed, else 1. Never writes a status file or takes the folder lock.
  int commandCheck();
  //! The engine's interface-validation run for case n; answers n.
  int RunValidation(int n) override;

  //! The engine (never null while this object lives).
  ExpEngine* engine() const { return engine_.get(); }

  //! Run flags from the extraction switches: -1 all; demo gives 1; att keeps only bit 2.
  static int ExtractMode(bool demo, bool att);
  //! shortName-site-school with every character outside the file-name-safe set made "_".
  static QString LogFileName(const QString& shortName, const QString& site, const QString& school);
  //! The middle part of the run's log file name: this machine's host name.
  static QString SiteName();
  //! The usage text: program name, the command, the switches and the offered options.
  QString usageText(const QString& programName) const;

 protected:
  //! The run command's steps before the extraction: log file, markers, BridgeStatus.tmp, header.
  void prepareRun();

 private:
  QStringList passwordKeys() const;
  int readPasswordFiles();
  static void registerPassword(const QString& key, const QString& value);
  QStringList maskedArguments(const QStringList& arguments) const;
  void applyLogStyle(const QString& style);
  //! Folder and file values lose their quotes; encoded passwords are decoded into their
  //! plain keys; every password value becomes a secret.
  void normalizeOptions();
  //! The findings of the password files named on the command line; fills the
  //! passwords of the files that are safe.
  void checkPasswordFiles(CheckReport& report);
  int dispatch(const QString& command, bool validation, int n);
  int lockTargetFolder(const QString& command);

  QString logStyle_;
  //! False when the run's status file could not be written into its folder.
  bool runFolderWritable_ = true;
  QMap<QString, QString> passwordFiles_;  // option key -> the password key it fills
  //! Held from before the command's first write into `path` until the process ends.
  FolderLock folderLock_;
  std::unique_ptr<ExpEngine> engine_;
};
