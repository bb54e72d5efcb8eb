#include "app/password_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// How the named path is laid down before it is read.
enum class Kind { File, Symlink, Folder, Fifo, Missing };

struct FileCase {
  const char* id;
  Kind kind;
  QByteArray bytes;
  mode_t mode;
  bool ok;
  const char* expected;  // the password when ok, else a part of the error text
};
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.id;
}

const QByteArray kLong(PasswordFile::kMaxBytes + 1, 'x');
const QByteArray kLongest(PasswordFile::kMaxBytes, 'x');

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

class PasswordFileCases : public ::testing::TestWithParam<FileCase> {
 protected:
  // Lays the case down under the name "pw" and answers its path.
  QString layDown(const FileCase& c) {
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
        EXPECT_TRUE(QDir().mkdir(path));
        ::chmod(path.toLocal8Bit().constData(), c.mode);
        break;
      case Kind::Fifo:
        EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), c.mode), 0);
        break;
      case Kind::Missing:
        break;
    }
    return path;
  }
  static void write(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), mode), 0);
  }
  QTemporaryDir dir;
};

TEST_P(PasswordFileCases, ReadsOnlyAFileNobodyElseCanReachAndNeverQuotesIt) {
  const FileCase& c = GetParam();
  const QString path = layDown(c);
  QString password = QStringLiteral("untouched");
  QString error;
  const bool ok = PasswordFile::TryRead(path, &password, &error);
  ASSERT_EQ(ok, c.ok) << error.toStdString();
  if (ok) {
    EXPECT_EQ(password, c.expected != nullptr ? QString::fromUtf8(c.expected) : QString::fromUtf8(c.bytes));
    EXPECT_TRUE(error.isEmpty());
  } else {
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
    EXPECT_TRUE(error.startsWith("Password file " + path + " ")) << error.toStdString();
    EXPECT_FALSE(error.contains("Secret")) << "the content is never quoted";
    EXPECT_EQ(password, QStringLiteral("untouched"));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PasswordFileCases, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.id); });

// A file of another user is refused even when only that user may read it: root could
// read it anyway, and a password another user can change is not the operator's.
TEST(PasswordFile, RefusesAFileOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
  QTemporaryDir dir;
  const QString path = dir.filePath("pw");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Secret-42\n");
  f.close();
  ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0600), 0);
  ASSERT_EQ(::chown(path.toLocal8Bit().constData(), 65534, 65534), 0);
  QString password;
  QString error;
  EXPECT_FALSE(PasswordFile::TryRead(path, &password, &error));
  EXPECT_EQ(error,
            "Password file " + path + " belongs to user id 65534, not to the user running the bridge (0).");
}

TEST(PasswordFile, RefusesAnEmptyPath) {
  QString error;
  EXPECT_FALSE(PasswordFile::TryRead(QString(), nullptr, &error));
  EXPECT_EQ(error, QStringLiteral("No password file was named."));
}

}  // namespace
