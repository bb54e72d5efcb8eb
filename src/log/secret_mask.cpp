#include "log/secret_mask.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool isWordCharacter(QChar c) {
  return c.isLetterOrNumber();
}

// Whether the occurrence of secret at `at` in text is not part of a longer run of
// letters and digits. A lone half of a surrogate pair counts as a boundary, which
// can only hide more.
bool standsAlone(const QString& text, qsizetype at, const QString& secret) {
  const qsizetype end = at + secret.size();
  if (isWordCharacter(secret.front()) && at > 0 && isWordCharacter(text.at(at - 1))) return false;
  if (isWordCharacter(secret.back()) && end < text.size() && isWordCharacter(text.at(end))) return false;
  return true;
}

}  // namespace

QStringList& SecretMask::secrets() {
  static QStringList list;
  return list;
}

void SecretMask::Add(const QString& secret) {
  QStringList& list = secrets();
  if (secret.isEmpty() || list.contains(secret)) return;
  list.append(secret);
}

void SecretMask::Clear() {
  secrets().clear();
}

QString SecretMask::Apply(const QString& text) {
  if (text.isEmpty() || secrets().isEmpty()) return text;
  // Every hidden occurrence is found in the original text first and overlapping ones
  // are merged: replacing one secret after another would let the first cut the
  // second apart (with "abcd" and "cdef", "abcdef" would become "****ef") and let a
  // later secret match inside an earlier cover.
  std::vector<std::pair<qsizetype, qsizetype>> ranges;
  for (const QString& secret : secrets()) {
    const bool anywhere = secret.size() >= kAnywhereLength;
    for (qsizetype at = text.indexOf(secret); at >= 0; at = text.indexOf(secret, at + 1)) {
      if (anywhere || standsAlone(text, at, secret)) ranges.emplace_back(at, at + secret.size());
    }
  }
  if (ranges.empty()) return text;
  std::sort(ranges.begin(), ranges.end());
  QString result;
  qsizetype copied = 0;  // the end of the last cover: text before it is in result
  for (const auto& [start, end] : ranges) {
    if (start < copied) {
      copied = std::max(copied, end);
      continue;
    }
    result += QStringView(text).mid(copied, start - copied);
    result += QLatin1String(kCover);
    copied = end;
  }
  result += QStringView(text).mid(copied);
  return result;
}
