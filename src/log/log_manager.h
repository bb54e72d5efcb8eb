#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <memory>

//! The single owner of the bridge's log. Entries (level, message, method) arrive
//! at the slot log() and go to up to two sinks: a "log" line on standard output
//! for the front end (levels 0 to 7) and a line in the dated log file
//! base name + "-" + yyyy-MM-dd + ".log" (levels 0 to 9, level 9 Base64 encoded).
//! It also writes the banner block, keeps at most seven log files per base name,
//! offers the status-file operations of the log folder, and hides registered
//! secrets in everything it writes. One instance per process, made by Instance().
class LogManager : public QObject {
  Q_OBJECT

 public:
  static constexpr int kConsoleSink = 1;
  static constexpr int kFileSink = 2;
  //! Most log files kept per base name, the current one included.
  static constexpr int kMaxLogFiles = 7;

  //! Makes a manager with both sinks on and no log folder; tests make their own,
  //! the bridge uses Instance(). Empty names are allowed.
  explicit LogManager(const QString& appName = QString(), const QString& baseName = QString(),
                      QObject* parent = nullptr);
  //! Closes the log file; never throws.
  ~LogManager() override;

  //! The process-wide manager. The first call makes it from appName, baseName and
  //! then sets logFolder (empty: console only). Later calls replace the stored
  //! application or base name when the given one is not empty, and a non-empty
  //! logFolder sets the log file up again in the folder already held. Every call
  //! then writes the banner (bannerName, version, buildDate; see writeBanner).
  //! Pass six empty texts to just obtain the manager.
  static LogManager* Instance(const QString& appName = QString(), const QString& baseName = QString(),
                              const QString& logFolder = QString(), const QString& bannerName = QString(),
                              const QString& version = QString(), const QString& buildDate = QString());

  //! Writes one entry to one sink regardless of the sink mask: kConsoleSink writes
  //! the console line for levels 0..7, kFileSink the file line for 0..9 while the
  //! log file is open; other levels write nothing. Returns 0, or 1 (nothing
  //! written) for a sink value other than the two.
  int writeToSink(int level, int sink, const QString& message, const QString& method);

  //! Sets the sink mask: bit 1 console, bit 2 file. In use: -1 both, 0 none,
  //! -2 file only, -3 console only.
  void setSinkMask(int mask);
  //! The current sink mask.
  int sinkMask() const { return sinkMask_; }

  //! Sets the log folder (created with all missing parents) and sets the log file
  //! up; an empty folder is ignored and returns true. Returns false when the
  //! folder cannot be created or a base name is set and its file cannot be opened.
  bool setLogFolder(const QString& folder);
  //! Replaces the base name and sets the log file up; returns the set-up result.
  //! An empty name changes nothing and returns true.
  bool setBaseName(const QString& baseName);

  //! Path of the open log file; empty while no log file is open.
  QString logFilePath() const;
  //! The log folder as given (without a trailing "/"); empty until one is set.
  QString logFolder() const { return logFolder_; }

  //! Writes the banner block into the log file (nothing while no file is open):
  //! title (bannerName, or "Log File" when empty), notice and web address, build
  //! date and version when not empty, generation time, operating system. When
  //! bannerName is not empty, also writes the console line bannerName + " started."
  //! at level 7, whatever the sink mask.
  void writeBanner(const QString& bannerName, const QString& version, const QString& buildDate);

  //! Registers a secret (a password, plain or encoded) to be shown as "****" (see
  //! SecretMask for where) in the method and message of every log line written
  //! from now on (console and file, level 9 before encoding), in the banner and in
  //! the descriptions of the message writer's warn_progress, warning, missing and
  //! error lines. Kind words, level names, times and the protocol fields of message
  //! lines are left alone. Empty values are ignored.
  static void addSecret(const QString& secret);

  //! The level's name padded to 13 characters ("Debug        "); empty for level 6
  //! and for numbers that have no name.
  static QString levelName(int level);
  //! One-line description of the operating system for the banner, from uname;
  //! "No OS set." when the system does not say.
  static QString OperatingSystemDescription();
  //! The user's documents folder, without a trailing "/".
  static QString DocumentsFolder();
  //! The documents folder followed by "/Kestrelle Software/Logs".
  static QString DefaultLogFolder();

  //! Removes fileName in folder (empty folder: DefaultLogFolder(); the folder is
  //! created first). Returns whether a file was removed. A fileName that is empty
  //! or is not a plain file name (contains "/", or is "." or "..") returns false.
  static bool removeFolderFile(const QString& folder, const QString& fileName);
  //! Creates or truncates fileName in folder and writes text followed by CR LF.
  //! Returns whether the whole text was written; false for a bad fileName as above.
  //! The text is not masked: callers pass free text through SecretMask::Apply first.
  static bool writeFolderFile(const QString& folder, const QString& fileName, const QString& text);
  //! Returns true when fileName in folder contains "Succeeded" in any letter case;
  //! false when it cannot be read or for a bad fileName as above.
  static bool folderFileSucceeded(const QString& folder, const QString& fileName);

 public slots:
  //! The entry point of every log entry (the writeLog signals end here): writes
  //! the entry to the console sink and then the file sink, each when its bit is
  //! set in the sink mask. method is "Class::Method" or empty.
  void log(int logLevel, const QString& message, const QString& method);

 private:
  bool setupLogFile();
  void pruneLogFiles(const QString& currentPath);
  void writeFileText(const QString& text);
  // The time of an entry, "hh:mm:ss", made once per second of the clock.
  QString timeText();

  int sinkMask_ = -1;
  QString appName_;
  QString baseName_;
  QString logFolder_;
  std::unique_ptr<QFile> logFile_;
  qint64 timeSecond_ = -1;
  QString timeText_;
};
