#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

//! Process-wide list of secret values (passwords and their encoded forms) that
//! must never reach the log or a description the front end shows. The log manager
//! passes the texts of every log entry through Apply() before writing (before the
//! Base64 of level 9, which would hide nothing); the message writer passes the
//! descriptions of warn_progress, warning, missing and error lines. Protocol fields
//! (kind words, keys, names, list entries, progress texts) are never passed: the
//! front end stores what it reads, and a short password must not turn a school
//! number or a date into "****".
//!
//! Where a secret is hidden:
//! - one of kAnywhereLength characters or more wherever it occurs, even inside a
//!   longer word (such a text does not occur by chance, and a driver may glue it
//!   to other characters);
//! - a shorter one wherever it stands as a whole token: its first character is not
//!   preceded by a letter or digit, and its last is not followed by one. "c" is
//!   hidden in "Pwd=c;", "'c'" and "c" but not inside "Connection"; "2026" in
//!   "2026-12-13" but not in "20261213". An edge character of the secret that is
//!   not a letter or digit needs no boundary, so ";}" is hidden anywhere.
//! Matching is case-sensitive, as passwords are.
class SecretMask {
 public:
  //! The text that stands in for a secret wherever it is hidden.
  static constexpr const char* kCover = "****";
  //! Secrets at least this long are hidden inside longer words too.
  static constexpr qsizetype kAnywhereLength = 8;

  //! Registers a secret value; an empty value or one already registered is ignored.
  static void Add(const QString& secret);
  //! Forgets every registered secret (for a new run in the same process).
  static void Clear();
  //! Returns text with every occurrence of a registered secret that the rules above
  //! hide replaced by kCover. Occurrences that overlap (of one secret or of two,
  //! such as "abcd" and "cdef" in "abcdef") are covered together by one kCover, so
  //! no part of either shows; occurrences that only touch get a cover each. Empty
  //! text returns empty.
  static QString Apply(const QString& text);

 private:
  static QStringList& secrets();
};
