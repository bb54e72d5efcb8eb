#include "app/password_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>
#include <cstring>

namespace {

// Closes the descriptor however the read ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

QString octalMode(mode_t mode) {
  return QStringLiteral("0%1").arg(mode & 07777, 3, 8, QLatin1Char('0'));
}

bool fail(QString* error, const QString& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool PasswordFile::TryRead(const QString& path, QString* password, QString* error) {
  const QString name = QStringLiteral("Password file ") + path;
  if (path.isEmpty()) return fail(error, QStringLiteral("No password file was named."));
  const QByteArray native = path.toLocal8Bit();
  // O_NOFOLLOW: the checks below must be about the file named, not about whatever a
  // link points to. O_NONBLOCK: a FIFO must be refused, not waited on.
  const Descriptor fd(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const int code = errno;
    if (code == ENOENT) return fail(error, name + QStringLiteral(" does not exist."));
    if (code == ELOOP)
      return fail(error, name + QStringLiteral(" is a symbolic link; name the file itself."));
    return fail(error, name + QStringLiteral(" cannot be opened: ") +
                           QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char('.'));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return fail(error, name + QStringLiteral(" cannot be examined: ") +
                           QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.'));
  if (!S_ISREG(info.st_mode)) return fail(error, name + QStringLiteral(" is not a regular file."));
  if (info.st_uid != ::geteuid())
    return fail(error,
                name + QStringLiteral(" belongs to user id %1, not to the user running the bridge (%2).")
                           .arg(info.st_uid)
                           .arg(::geteuid()));
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return fail(error, name + QStringLiteral(" is open to group or others (mode %1); allow its owner only "
                                             "(chmod 600).")
                                  .arg(octalMode(info.st_mode)));
  if (info.st_size > kMaxBytes)
    return fail(error, name + QStringLiteral(" is larger than %1 bytes.").arg(kMaxBytes));

  // The size is read again from the data itself: the file may change between fstat and read.
  QByteArray bytes;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return fail(error, name + QStringLiteral(" cannot be read: ") +
                             QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.'));
    if (n == 0) break;
    bytes.append(buffer, n);
    if (bytes.size() > kMaxBytes)
      return fail(error, name + QStringLiteral(" is larger than %1 bytes.").arg(kMaxBytes));
  }
  // Editors and "echo" end the file with a line end that is not part of the password.
  if (bytes.endsWith('\n')) {
    bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
  }
  if (bytes.isEmpty()) return fail(error, name + QStringLiteral(" holds no password."));
  if (password != nullptr) *password = QString::fromUtf8(bytes);
  return true;
}
