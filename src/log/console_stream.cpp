#include "log/console_stream.h"

#include <cstdio>

#include "log/secret_mask.h"

void ConsoleStream::WriteLine(Channel channel, const QStringList& head, const QStringList& data) {
  QStringList fields = head;
  for (const QString& field : data) fields << SecretMask::Apply(field);
  writeBytes(channel, (fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
}

void ConsoleStream::WriteText(Channel channel, const QString& text) {
  writeBytes(channel, SecretMask::Apply(text).toUtf8());
}

void ConsoleStream::writeBytes(Channel channel, const QByteArray& bytes) {
  std::FILE* out = channel == Channel::Output ? stdout : stderr;
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
  std::fflush(out);
}
