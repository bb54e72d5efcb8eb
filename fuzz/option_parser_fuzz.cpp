// Command lines of arbitrary words, and encoded passwords: every input ends in an answer,
// only a "--" token ends it with an exit code, any text decodes as documented (pairs,
// '3' for a character outside the alphabet) and encoding a password gives it back.
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/option_parser.h"
#include "app/password_codec.h"
#include "fuzz_support.h"

ILVANE_FUZZ_QUIET_TOOLKIT()

namespace {

// The encoded text as it is decoded: the whole pairs only, a character outside the
// alphabet (lower case included) read as '3'.
QString Canonical(const QString& encoded) {
  const QLatin1String alphabet("0123456789ABCDEF");
  QString canonical;
  for (qsizetype i = 0; i + 1 < encoded.size(); i += 2) {
    for (const QChar c : {encoded.at(i), encoded.at(i + 1)})
      canonical += alphabet.contains(c) ? c : QChar(u'3');
  }
  return canonical;
}

// Decoding gives the UTF-8 text of the canonical form's bytes (read as hexadecimal by the
// toolkit, not by the codec), and when those bytes are valid UTF-8 the decoded text
// encodes back to exactly the canonical form.
void CheckDecoding(const QString& encoded) {
  const QString canonical = Canonical(encoded);
  const QByteArray bytes = QByteArray::fromHex(canonical.toLatin1());
  ILVANE_FUZZ_CHECK(bytes.size() == encoded.size() / 2);
  const QString decoded = PasswordCodec::Decode(encoded);
  ILVANE_FUZZ_CHECK(decoded == QString::fromUtf8(bytes));
  if (decoded.toUtf8() == bytes) ILVANE_FUZZ_CHECK(PasswordCodec::Encode(decoded) == canonical);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // NUL bytes separate the words, as the operating system would hand them over.
  const QList<QByteArray> words =
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
  QStringList arguments;
  for (const QByteArray& word : words) arguments << QString::fromUtf8(word);

  OptionParser parser(QStringLiteral("/usr/bin/ilvane-bridge"), arguments);
  bool demo = false;
  bool attendance = false;
  QString school, path, password, encoded, logStyle, validate, command;
  QStringList repeated, rest;
  parser.addSwitch(QStringLiteral("demo"), &demo);
  parser.addSwitch(QStringLiteral("att"), &attendance);
  parser.addOption(0, QStringLiteral("school"), &school);
  parser.addOption('p', QStringLiteral("path"), &path);
  parser.addOption(0, QStringLiteral("pwd"), &password);
  parser.addOption(0, QStringLiteral("pwdencode"), &encoded);
  parser.addRepeatableOption('r', QStringLiteral("repeat"), &repeated);
  parser.addOptionalOption('l', QStringLiteral("log"), &logStyle, QStringLiteral("console"));
  parser.addOptionalOption(QStringLiteral("validate"), &validate, QStringLiteral("0"));
  parser.addVariableLengthOption(QStringLiteral("rest"), &rest);
  parser.addArgument(QStringLiteral("command"), &command);
  const bool parsed = parser.parse();
  // Only a "--" token sets an exit code, and it ends the parse as failed: as a word of its
  // own, or left over after a one-letter option ("-r--").
  ILVANE_FUZZ_CHECK(parser.exitCode() == -1 || parser.exitCode() == 2);
  ILVANE_FUZZ_CHECK(!parsed || parser.exitCode() == -1);
  ILVANE_FUZZ_CHECK(parser.exitCode() != 2 ||
                    std::any_of(arguments.begin(), arguments.end(),
                                [](const QString& word) { return word.endsWith(QStringLiteral("--")); }));

  // Whatever reached --pwdencode, and the first word, decode as documented; a text encodes
  // and decodes to itself.
  CheckDecoding(encoded);
  const QString plain = QString::fromUtf8(words.first());
  CheckDecoding(plain);
  const QString valid = QString::fromUtf8(plain.toUtf8());
  ILVANE_FUZZ_CHECK(PasswordCodec::Decode(PasswordCodec::Encode(valid)) == valid);
  ILVANE_FUZZ_CHECK(PasswordCodec::Encode(valid).size() == 2 * valid.toUtf8().size());
  return 0;
}
