#include "app/folder_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

QString reason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Errors that mean this user cannot create files in the folder at all. Such a command
// could write nothing there anyway, so it goes on unlocked and fails as it always has.
bool deniedThere(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR;
}

bool processAlive(qint64 pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The holder writes its line just after taking the lock, so a refused command may look
// in between and find nothing yet, or the line of an earlier holder that has ended.
// A line counts only when its process still lives; half a second is ample for the
// holder to write it and keeps the refusal prompt.
QString waitForHolder(int fd) {
  constexpr int kTries = 50;
  const timespec pause{0, 10 * 1000 * 1000};
  for (int i = 0; i < kTries; ++i) {
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    qint64 pid = 0;
    const QString holder = n > 0 ? FolderLock::DescribeHolder(QByteArray(buffer, int(n)), &pid) : QString();
    if (!holder.isEmpty() && processAlive(pid)) return holder;
    ::nanosleep(&pause, nullptr);
  }
  return QString();
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

QByteArray FolderLock::HolderLine(qint64 pid, const QString& command, const QDateTime& start) {
  QString word = command;
  for (QChar& c : word)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return QByteArray::number(pid) + '\t' + word.toUtf8() + '\t' +
         start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).toUtf8() + '\n';
}

QString FolderLock::DescribeHolder(const QByteArray& line, qint64* pid) {
  if (!line.endsWith('\n') || line.count('\n') != 1) return QString();
  const QList<QByteArray> fields = line.chopped(1).split('\t');
  if (fields.size() != 3) return QString();
  bool ok = false;
  const qint64 number = fields[0].toLongLong(&ok);
  if (!ok || number <= 0) return QString();
  *pid = number;
  return QStringLiteral("process %1 (%2, started %3)")
      .arg(number)
      .arg(QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]));
}

FolderLock::Outcome FolderLock::TryAcquire(const QString& folder, const QString& command,
                                           const QDateTime& start, QString* detail) {
  if (fd_ >= 0) return Outcome::kHeld;
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
  const QByteArray native = QFile::encodeName(path);
  // No symbolic link is followed and no FIFO waited on: the file must be our own plain file.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(native.constData(), O_RDWR | O_CREAT | kFlags, 0666);
  const int openError = errno;
  bool writable = fd >= 0;
  if (fd < 0 && deniedThere(openError)) {
    // A lock file may still be read where it cannot be written (a folder made read-only
    // after earlier runs, a file of the importer's group): a shared descriptor locks as well.
    fd = ::open(native.constData(), O_RDONLY | kFlags);
    if (fd < 0) {
      const QByteArray nativeFolder = QFile::encodeName(folder);
      if (::access(nativeFolder.constData(), W_OK) != 0) return Outcome::kUnwritable;
    }
  }
  if (fd < 0) {
    *detail = path + QStringLiteral(": ") + reason(openError);
    return Outcome::kFailed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    *detail = path + QStringLiteral(": not a regular file");
    return Outcome::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      *detail = waitForHolder(fd);
      ::close(fd);
      return Outcome::kBusy;
    }
    ::close(fd);
    *detail = path + QStringLiteral(": ") + reason(error);
    return Outcome::kFailed;
  }
  fd_ = fd;
  if (writable) {
    // Only the holder writes the file, and only now; a line that cannot be written
    // costs the next refusal its details, not the lock.
    const QByteArray line = HolderLine(::getpid(), command, start);
    const bool recorded =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, line.constData(), size_t(line.size()), 0) == line.size();
    static_cast<void>(recorded);
  }
  return Outcome::kHeld;
}
