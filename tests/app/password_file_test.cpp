/*
 * Checks PasswordFile::TryRead against files laid down in a temporary folder. One table of cases
 * covers permission bits, the kind of path, size, and how a trailing line end is dropped. A second
 * table writes raw POSIX access lists to show that the list, not the group bits, decides. Each
 * case lays down the path, calls TryRead with the password preset to "untouched", and checks the
 * verdict and the returned password or the error's prefix and fragment. It also checks that a
 * refusal leaves the password alone and never quotes the content. Two tests run only as root: one
 * hands the file to user id 65534, the other forks a child that drops to that user to read a
 * root-owned copy through its list entry.
 */
#include "app/password_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {

// How the named path is laid down before it is read.
enum class Kind { File, Symlink, Folder, Fifo, Missing };

// One row of the file table; id also becomes the generated test name, so it must be unique and use
// only letters, digits and underscores.
struct FileCase {
  const char* id;
  Kind kind;
  QByteArray bytes;
  mode_t mode;
  bool ok;
  const char* expected;  // the password when ok, else a part of the error text
};
// Lets googletest print a row by its id in test output instead of dumping the struct's bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.id;
}

// One byte over PasswordFile::kMaxBytes, so too_large is refused; kLongest sits exactly on the
// limit and is still read.
const QByteArray kLong(PasswordFile::kMaxBytes + 1, 'x');
const QByteArray kLongest(PasswordFile::kMaxBytes, 'x');

// Modes are applied with chmod after writing, so the umask cannot narrow them. An accepted row
// expects the content minus one line end, and "\r\n" counts as one: "Secret-42\n\n" gives
// "Secret-42\n", while a lone "\r" stays.
const FileCase kCases[] = {
    // Accepted: the owner alone may read (and write) it; one line end is dropped.
    {"owner_read_write", Kind::File, "Secret-42\n", 0600, true, "Secret-42"},
    {"owner_read_only", Kind::File, "Secret-42\n", 0400, true, "Secret-42"},
    {"no_line_end", Kind::File, "Secret-42", 0600, true, "Secret-42"},
    {"crlf_line_end", Kind::File, "Secret-42\r\n", 0600, true, "Secret-42"},
    {"only_one_line_end_dropped", Kind::File, "Secret-42\n\n", 0600, true, "Secret-42\n"},
    {"lone_cr_kept", Kind::File, "Secret-42\r", 0600, true, "Secret-42\r"},
    {"spaces_kept", Kind::File, " pa ss \n", 0600, true, " pa ss "},
    {"semicolon_and_braces_kept", Kind::File, "a;b}c{d=e\n", 0600, true, "a;b}c{d=e"},
    {"utf8_kept", Kind::File, "S\xC3\xA9same\n", 0600, true, "S\xC3\xA9same"},
    {"largest_size", Kind::File, kLongest, 0600, true, nullptr},
    // Refused: open to others, not a plain file, empty, too large, missing.
    {"group_readable", Kind::File, "Secret-42\n", 0640, false, "mode 0640"},
    {"group_writable", Kind::File, "Secret-42\n", 0620, false, "mode 0620"},
    {"others_readable", Kind::File, "Secret-42\n", 0604, false, "mode 0604"},
    {"others_writable", Kind::File, "Secret-42\n", 0602, false, "mode 0602"},
    {"world_readable", Kind::File, "Secret-42\n", 0644, false, "chmod 600"},
    {"symbolic_link", Kind::Symlink, "Secret-42\n", 0600, false, "is a symbolic link"},
    {"folder", Kind::Folder, "", 0700, false, "is not a regular file"},
    {"fifo", Kind::Fifo, "", 0600, false, "is not a regular file"},
    {"missing", Kind::Missing, "", 0600, false, "does not exist"},
    {"empty", Kind::File, "", 0600, false, "holds no password"},
    {"line_end_only", Kind::File, "\n", 0600, false, "holds no password"},
    {"crlf_only", Kind::File, "\r\n", 0600, false, "holds no password"},
    {"too_large", Kind::File, kLong, 0600, false, "is larger than 4096 bytes"},
};

// googletest builds a new fixture for each row, so each row gets its own QTemporaryDir and the
// names "pw" and "target" never collide.
class PasswordFileCases : public ::testing::TestWithParam<FileCase> {
 protected:
  // Lays the case down under the name "pw" and answers its path.
  QString layDown(const FileCase& c) {
    // For a symbolic link the data goes into "target" and "pw" points at it, so the link itself is
    // the only difference from an accepted plain file.
    const QString target = dir.filePath("target");
    const QString path = dir.filePath("pw");
    switch (c.kind) {
      case Kind::File:
        write(path, c.bytes, c.mode);
        break;
      case Kind::Symlink:
        write(target, c.bytes, c.mode);
        EXPECT_TRUE(QFile::link(target, path));
        break;
      case Kind::Folder:
        // The folder's mode is set without checking the result; the row expects a refusal for its
        // kind, not for its mode.
        EXPECT_TRUE(QDir().mkdir(path));
        ::chmod(path.toLocal8Bit().constData(), c.mode);
        break;
      case Kind::Fifo:
        // mkfifo applies the process umask, so the fifo may end up narrower than 0600; the row
        // relies only on it not being a regular file.
        EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), c.mode), 0);
        break;
      // Nothing is made, so TryRead meets a path that does not exist.
      case Kind::Missing:
        break;
    }
    return path;
  }
  // ASSERT_* inside a void helper returns only from the helper, so after a failed write the test
  // body still runs and fails on the verdict.
  static void write(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // chmod after the write fixes the exact mode regardless of the umask QFile's create applies.
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), mode), 0);
  }
  QTemporaryDir dir;
};

TEST_P(PasswordFileCases, ReadsOnlyAFileNobodyElseCanReachAndNeverQuotesIt) {
  const FileCase& c = GetParam();
  const QString path = layDown(c);
  // A preset value shows whether a refusal wrote to the output.
  QString password = QStringLiteral("untouched");
  QString error;
  const bool ok = PasswordFile::TryRead(path, &password, &error);
  // ASSERT stops the row on a wrong verdict and streams the error so the reason shows.
  ASSERT_EQ(ok, c.ok) << error.toStdString();
  if (ok) {
    // A null expected (largest_size) means the password is the bytes as written: kMaxBytes 'x'
    // characters with no line end to drop.
    EXPECT_EQ(password, c.expected != nullptr ? QString::fromUtf8(c.expected) : QString::fromUtf8(c.bytes));
    EXPECT_TRUE(error.isEmpty());
  } else {
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
    // Every refusal must open with "Password file <path> " so the operator sees which file was
    // refused.
    EXPECT_TRUE(error.startsWith("Password file " + path + " ")) << error.toStdString();
    // Rows that hold a password hold "Secret-42", so finding "Secret" in the error would mean the
    // content was quoted.
    EXPECT_FALSE(error.contains("Secret")) << "the content is never quoted";
    EXPECT_EQ(password, QStringLiteral("untouched"));
  }
}

// Each row's id becomes the test name's suffix, e.g.
// Files/PasswordFileCases.ReadsOnlyAFileNobodyElseCanReachAndNeverQuotesIt/group_readable.
INSTANTIATE_TEST_SUITE_P(Files, PasswordFileCases, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.id); });

// Writes bytes into a new file with the mode; answers whether it worked.
bool writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
  // Unlike the fixture's write, this reports failure to its caller, so tests outside the fixture
  // can wrap it in ASSERT_TRUE.
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
  f.close();
  return ::chmod(path.toLocal8Bit().constData(), mode) == 0;
}

// A file of another user is refused even when only that user may read it: a password
// another user can change is not the operator's.
TEST(PasswordFile, RefusesAFileOfAnotherUser) {
  // Handing a file to another user takes root; other runs skip rather than fail.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
  QTemporaryDir dir;
  const QString path = dir.filePath("pw");
  ASSERT_TRUE(writeFile(path, "Secret-42\n", 0600));
  // The mode stays 0600, so ownership is the only difference from an accepted file; the expected
  // message names user 0 because the test runs as root.
  ASSERT_EQ(::chown(path.toLocal8Bit().constData(), 65534, 65534), 0);
  QString password;
  QString error;
  EXPECT_FALSE(PasswordFile::TryRead(path, &password, &error));
  EXPECT_EQ(error.toStdString(),
            ("Password file " + path +
             " belongs to user id 65534; it must belong to the user running the bridge (0) "
             "or to root.")
                .toStdString());
}

// One entry of a POSIX access list as the kernel stores it.
struct AclEntry {
  // tag is one of the k* kinds below, perm is read 4, write 2, execute 1, and id is a user or
  // group id, or kNoId for the kinds that name none.
  unsigned tag;
  unsigned perm;
  unsigned id;
};
// Tag values written into the first two bytes of each entry.
constexpr unsigned kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10,
                   kOther = 0x20;
constexpr unsigned kNoId = 0xffffffff;
constexpr unsigned kSelf = 0xfffffffe;  // stands for the user running the test

// Sets the access list of path; false when the file system has none.
bool setAcl(const QString& path, const std::vector<AclEntry>& entries) {
  // Builds the attribute as the kernel expects it: a four-byte header of 2, then eight bytes per
  // entry (tag 2, perm 2, id 4), each least significant byte first. Five entries take 4 + 5 × 8 =
  // 44 bytes; {kUser, 4, 65534} becomes 02 00 04 00 FE FF 00 00.
  QByteArray bytes;
  auto put = [&bytes](unsigned value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    // kSelf is swapped for the effective user id here, so rows can name the running user without
    // knowing it.
    put(e.id == kSelf ? ::geteuid() : e.id, 4);
  }
  // Setting the access list also sets the file's group bits to the mask. That is why
  // entry_for_the_running_user ends at mode 0440 and is still accepted. The call fails, and the
  // caller skips, where the file system has no access lists.
  return ::setxattr(path.toLocal8Bit().constData(), "system.posix_acl_access", bytes.constData(),
                    static_cast<size_t>(bytes.size()), 0) == 0;
}

// error is read only when ok is false; accepted rows leave it null.
struct AclCase {
  const char* id;
  std::vector<AclEntry> entries;
  bool ok;
  const char* error;  // a part of the error text
};
void PrintTo(const AclCase& c, std::ostream* os) {
  *os << c.id;
}

// In entry_masked_off, user 65534 is granted read and write, but a mask of 0 removes both. In
// others_may_read, mask 4 and other 4 turn the mode into 0644, which the plain mode check refuses.
const AclCase kAclCases[] = {
    // What LoadCredential= makes where access lists exist: a read entry for the service's user.
    {"entry_for_the_running_user",
     {{kUserObj, 4, kNoId}, {kUser, 4, kSelf}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}},
     true,
     nullptr},
    {"entry_for_root",
     {{kUserObj, 6, kNoId}, {kUser, 4, 0}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}},
     true,
     nullptr},
    {"entry_masked_off",
     {{kUserObj, 6, kNoId}, {kUser, 6, 65534}, {kGroupObj, 0, kNoId}, {kMask, 0, kNoId}, {kOther, 0, kNoId}},
     true,
     nullptr},
    {"execute_only_for_a_group",
     {{kUserObj, 6, kNoId}, {kGroupObj, 1, kNoId}, {kMask, 1, kNoId}, {kOther, 0, kNoId}},
     true,
     nullptr},
    {"entry_for_another_user",
     {{kUserObj, 6, kNoId}, {kUser, 4, 65534}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}},
     false,
     "is open to user id 65534 through its access list"},
    {"another_user_may_write",
     {{kUserObj, 6, kNoId}, {kUser, 2, 65534}, {kGroupObj, 0, kNoId}, {kMask, 6, kNoId}, {kOther, 0, kNoId}},
     false,
     "is open to user id 65534"},
    {"owning_group_may_read",
     {{kUserObj, 6, kNoId}, {kUser, 4, kSelf}, {kGroupObj, 4, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}},
     false,
     "is open to a group through its access list"},
    {"named_group_may_write",
     {{kUserObj, 6, kNoId}, {kGroupObj, 0, kNoId}, {kGroup, 2, 100}, {kMask, 6, kNoId}, {kOther, 0, kNoId}},
     false,
     "is open to a group"},
    {"others_may_read",
     {{kUserObj, 6, kNoId}, {kUser, 4, kSelf}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 4, kNoId}},
     false,
     "is open to group or others (mode 0644)"},
};

class PasswordFileAcl : public ::testing::TestWithParam<AclCase> {};

// Every row starts from a 0600 file holding "Secret-42", so the access list alone decides the
// verdict.
TEST_P(PasswordFileAcl, ReadsTheAccessListRatherThanTheGroupBits) {
  const AclCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath("pw");
  ASSERT_TRUE(writeFile(path, "Secret-42\n", 0600));
  // Skipping, not failing, keeps the table runnable on file systems without access lists.
  if (!setAcl(path, c.entries)) GTEST_SKIP() << "no access lists on " << dir.path().toStdString();
  QString password;
  QString error;
  ASSERT_EQ(PasswordFile::TryRead(path, &password, &error), c.ok) << error.toStdString();
  if (c.ok) {
    EXPECT_EQ(password, QStringLiteral("Secret-42"));
  } else {
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, PasswordFileAcl, ::testing::ValuesIn(kAclCases),
                         [](const auto& row) { return std::string(row.param.id); });

// The service's side of LoadCredential=: a root-owned 0400 copy that the service's user
// may read through an access list entry. Read as that user in a child process; the
// same file without the entry cannot even be opened.
TEST(PasswordFile, ServiceUserReadsARootCopyGivenThroughItsAccessList) {
  // Both writing a root-owned file and switching a child to another user need root.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run a reader as another user";
  QTemporaryDir dir;
  // QTemporaryDir makes an owner-only folder; 0711 lets user 65534 pass through to the files by
  // name without listing them.
  ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0711), 0);
  const QString shared = dir.filePath("shared");
  const QString kept = dir.filePath("kept");
  ASSERT_TRUE(writeFile(shared, "Secret-42\n", 0400));
  // kept gets no access list, so only the entry on shared lets the child in.
  ASSERT_TRUE(writeFile(kept, "Secret-42\n", 0400));
  if (!setAcl(shared, {{kUserObj, 4, kNoId},
                       {kUser, 4, 65534},
                       {kGroupObj, 0, kNoId},
                       {kMask, 4, kNoId},
                       {kOther, 0, kNoId}}))
    GTEST_SKIP() << "no access lists on " << dir.path().toStdString();

  // 0: read "Secret-42"; 1: refused with the expected reason; anything else: a fault.
  auto readAs = [](const QString& path, const char* reason) {
    // Forking confines the drop of privileges to the child; the parent keeps root.
    const pid_t child = ::fork();
    if (child == 0) {
      // The group goes first, because once the user id is 65534 the process may no longer change
      // its group; exit 9 marks a failed drop.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
      QString password;
      QString error;
      // Exit 8 means the file was read but held the wrong text; exit 7 means it was refused for a
      // reason other than the expected one.
      if (PasswordFile::TryRead(path, &password, &error))
        ::_exit(password == QStringLiteral("Secret-42") ? 0 : 8);
      ::_exit(reason != nullptr && error.contains(QString::fromUtf8(reason)) ? 1 : 7);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which matches neither expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(readAs(shared, nullptr), 0);
  // As user 65534 the open of kept fails with the system's permission error, whose text the
  // refusal carries.
  EXPECT_EQ(readAs(kept, "cannot be opened: Permission denied"), 1);
}

TEST(PasswordFile, RefusesAnEmptyPath) {
  QString error;
  // With no password output given, an empty path is still refused with this fixed message.
  EXPECT_FALSE(PasswordFile::TryRead(QString(), nullptr, &error));
  EXPECT_EQ(error, QStringLiteral("No password file was named."));
}

}  // namespace
