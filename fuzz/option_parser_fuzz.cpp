// Command lines of arbitrary words, and encoded passwords: every input ends in an answer,
// and decoding an encoded password gives the password back.
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "app/option_parser.h"
#include "app/password_codec.h"
#include "fuzz_support.h"

ILVANE_FUZZ_QUIET_TOOLKIT()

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
  ILVANE_FUZZ_CHECK(parsed || parser.exitCode() == -1 || parser.exitCode() == 2);

  // Whatever reached --pwdencode decodes to some text; a text encodes and decodes to itself.
  const QString decoded = PasswordCodec::Decode(encoded);
  const QString plain = QString::fromUtf8(words.first());
  const QString valid = QString::fromUtf8(plain.toUtf8());
  ILVANE_FUZZ_CHECK(PasswordCodec::Decode(PasswordCodec::Encode(valid)) == valid);
  ILVANE_FUZZ_CHECK(PasswordCodec::Encode(valid).size() == 2 * valid.toUtf8().size());
  (void)decoded;
  return 0;
}
