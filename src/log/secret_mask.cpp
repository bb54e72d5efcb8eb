#include "log/secret_mask.h"

#include <algorithm>

QStringList& SecretMask::secrets() {
  static QStringList list;
  return list;
}

void SecretMask::Add(const QString& secret) {
  QStringList& list = secrets();
  if (secret.isEmpty() || list.contains(secret)) return;
  list.append(secret);
  // Longest first: with "abc" and "abcdef" registered, replacing "abc" first
  // would leave "****def" and give away part of the longer secret.
  std::stable_sort(list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

void SecretMask::Clear() {
  secrets().clear();
}

QString SecretMask::Apply(const QString& text) {
  QString result = text;
  for (const QString& secret : secrets()) result.replace(secret, QLatin1String(kCover));
  return result;
}
