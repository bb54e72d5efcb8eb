#include "app/password_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// Read and write bits: a password file may also carry execute bits, they give nothing away.
constexpr unsigned kReadWrite = 06;

// The tags of the entries of a POSIX access list, as the kernel stores them in the
// attribute "system.posix_acl_access" (version 2, then 8-byte entries, little-endian).
enum AclTag : unsigned {
  kUserObj = 0x01,
  kUser = 0x02,
  kGroupObj = 0x04,
  kGroup = 0x08,
  kMask = 0x10,
  kOther = 0x20
};

unsigned littleEndian(const QByteArray& bytes, qsizetype at, int size) {
  unsigned value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// Who besides the owner, the running user and root may read or change the file.
// Answers the empty text when nobody, else the reason as the end of a sentence.
// systemd's LoadCredential= gives a service's user its copy through an access list
// entry on file systems that have them (the file stays root's, and the list's mask
// shows in the group bits), so the list is read rather than the group bits trusted.
QString openToOthers(int fd, const struct stat& info, uid_t self) {
  const QString byMode =
      QStringLiteral(" is open to group or others (mode %1); allow its owner only (chmod 600).")
          .arg(octalMode(info.st_mode));
  QByteArray acl(1024, '\0');
  const ssize_t size =
      ::fgetxattr(fd, "system.posix_acl_access", acl.data(), static_cast<size_t>(acl.size()));
  if (size < 0) {
    if (errno != ENODATA && errno != ENOTSUP)
      return QStringLiteral(" cannot be examined: ") + QString::fromLocal8Bit(std::strerror(errno)) +
             QLatin1Char('.');
    return (info.st_mode & ((kReadWrite << 3) | kReadWrite)) != 0 ? byMode : QString();
  }
  acl.truncate(size);
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || littleEndian(acl, 0, 4) != 2)
    return QStringLiteral(" has an access list this program cannot read; remove it (setfacl -b).");
  unsigned mask = 07;
  for (qsizetype at = 4; at < acl.size(); at += 8)
    if (littleEndian(acl, at, 2) == kMask) mask = littleEndian(acl, at + 2, 2);
  for (qsizetype at = 4; at < acl.size(); at += 8) {
    const unsigned tag = littleEndian(acl, at, 2);
    const unsigned perm = littleEndian(acl, at + 2, 2);
    const unsigned id = littleEndian(acl, at + 4, 4);
    if (tag == kUser && id != self && id != 0 && (perm & mask & kReadWrite) != 0)
      return QStringLiteral(
                 " is open to user id %1 through its access list; remove the entry (setfacl -x u:%1).")
          .arg(id);
    if ((tag == kGroupObj || tag == kGroup) && (perm & mask & kReadWrite) != 0)
      return QStringLiteral(
          " is open to a group through its access list; allow its owner only (setfacl -b, chmod 600).");
    if (tag == kOther && (perm & kReadWrite) != 0) return byMode;
  }
  return QString();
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
  // Root may change any file anyway; a file of another user is that user's to change.
  const uid_t self = ::geteuid();
  if (info.st_uid != self && info.st_uid != 0)
    return fail(error,
                name + QStringLiteral(" belongs to user id %1; it must belong to the user running the bridge "
                                      "(%2) or to root.")
                           .arg(info.st_uid)
                           .arg(self));
  if (const QString reason = openToOthers(fd.get(), info, self); !reason.isEmpty())
    return fail(error, name + reason);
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
