#pragma once

#include <QDateTime>
#include <QString>

//! One command at a time per target folder. Two commands writing into one import
//! folder (a timer's run and one started by hand, or a front end asking for the
//! version during a run) would overwrite each other's table files and meet in the
//! attendance cache, so every command that writes into a folder holds this lock for
//! its whole life.
//!
//! The lock is a kernel lock (flock) on the file kFileName in the folder: it ends with
//! the process however that ends (exit, crash, kill -9, power cut), so a lock file left
//! behind never blocks anyone. The file is kept between commands; it holds the holder's
//! process id, command word and start time for the refusal message of the next one.
//! The descriptor is close-on-exec, so programs started during a run never inherit it.
class FolderLock {
 public:
  //! The lock file's name in the folder; the importer reads only its own file types.
  static constexpr const char* kFileName = "ilvane-bridge.lock";

  //! What TryAcquire found.
  enum class Outcome {
    kHeld,        //!< this process holds the lock until it ends (or this object is destroyed)
    kBusy,        //!< another process holds it; *detail describes the holder
    kUnwritable,  //!< the folder cannot be written, so no lock file can be made there either
    kFailed,      //!< the lock file could not be used; *detail says why
  };

  FolderLock() = default;
  //! Releases the lock (closes the descriptor).
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  //! Takes the lock of folder (created first when missing, as the status file would
  //! create it) without waiting. command and start are recorded for a later refusal;
  //! control characters in command become spaces.
  //! kBusy: *detail is "process <pid> (<command>, started <start>)", or empty when the
  //! holder did not record itself in time (half a second). kFailed: *detail is the
  //! lock file's path and the system's reason. Never throws.
  Outcome TryAcquire(const QString& folder, const QString& command, const QDateTime& start, QString* detail);

  //! True while this object holds a lock.
  bool held() const { return fd_ >= 0; }

  //! The holder line written into the lock file: pid, command, "yyyy/MM/dd hh:mm:ss",
  //! tab-separated, ended by a line feed.
  static QByteArray HolderLine(qint64 pid, const QString& command, const QDateTime& start);
  //! Reads a holder line back into "process <pid> (<command>, started <start>)"; empty
  //! for anything else (an empty, partial or foreign file). *pid is set on success.
  static QString DescribeHolder(const QByteArray& line, qint64* pid);

 private:
  int fd_ = -1;
};
