#pragma once

#include <QString>

//! A password kept in a file instead of on the command line, where every local user
//! could read it in the process list. The file is checked the way ssh checks a
//! private key: only a file that nobody but the user running the bridge can read or
//! change is trusted with the password.
class PasswordFile {
 public:
  //! Largest file accepted, in bytes; a password file holds one line.
  static constexpr qint64 kMaxBytes = 4096;

  //! Reads the password kept in the file at path.
  //! Accepts a regular file (a symbolic link is refused, not followed) of at most
  //! kMaxBytes bytes, owned by the effective user or by root, that no other user can
  //! read or change: without an access list, no read or write bits for group and
  //! others (mode 0600 or 0400); with one (systemd's LoadCredential= hands a service's
  //! user a root-owned copy that way), no entry that lets another user or any group
  //! read or write it. One line end at the end of the file (LF or CR LF) is dropped;
  //! the rest is read as UTF-8, unchanged. A file that holds nothing else is refused.
  //! Returns true and sets *password; otherwise returns false and sets *error to a
  //! sentence naming the path and the reason, never the file's content.
  static bool TryRead(const QString& path, QString* password, QString* error);
};
