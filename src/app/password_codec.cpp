#include "app/password_codec.h"

#include <cstring>

namespace {

int nibble(QChar c) {
  // Anything outside the alphabet (lower case included) reads as 3: the front end
  // never writes such characters, and the value has always been decoded this way.
  if (c.unicode() > 0x7f || c.unicode() == 0) return 3;
  const char* found = std::strchr(PasswordCodec::kAlphabet, static_cast<char>(c.unicode()));
  return found != nullptr ? static_cast<int>(found - PasswordCodec::kAlphabet) : 3;
}

}  // namespace

QString PasswordCodec::Decode(const QString& encoded) {
  QByteArray bytes;
  bytes.reserve(encoded.size() / 2);
  for (qsizetype i = 0; i + 1 < encoded.size(); i += 2)
    bytes.append(static_cast<char>((nibble(encoded.at(i)) << 4) | nibble(encoded.at(i + 1))));
  return QString::fromUtf8(bytes);
}

QString PasswordCodec::Encode(const QString& plain) {
  QString out;
  for (const char byte : plain.toUtf8()) {
    const auto b = static_cast<unsigned char>(byte);
    out += QLatin1Char(kAlphabet[b >> 4]);
    out += QLatin1Char(kAlphabet[b & 0x0f]);
  }
  return out;
}
