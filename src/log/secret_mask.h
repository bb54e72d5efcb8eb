#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

//! Process-wide list of secret values (passwords and their encoded forms) that
//! must never reach the console, a message line or a log file. Every writer of
//! those outputs passes its text through Apply() as the last step before writing,
//! so a secret is hidden even inside level 9 lines, whose Base64 would hide nothing.
class SecretMask {
 public:
  //! The text that stands in for a secret wherever it occurs.
  static constexpr const char* kCover = "****";

  //! Registers a secret value; an empty value or one already registered is ignored.
  static void Add(const QString& secret);
  //! Forgets every registered secret (for a new run in the same process).
  static void Clear();
  //! Returns text with every occurrence of every registered secret replaced by
  //! kCover; longer secrets are replaced first so that a secret containing another
  //! one is hidden whole. Empty text returns empty.
  static QString Apply(const QString& text);

 private:
  static QStringList& secrets();
};
