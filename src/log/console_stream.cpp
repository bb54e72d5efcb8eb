#include "log/console_stream.h"

#include <cstdio>

#include "log/secret_mask.h"

namespace {
std::FILE* device(ConsoleStream::Channel channel) {
  return channel == ConsoleStream::Channel::Output ? stdout : stderr;
}
}  // namespace

void ConsoleStream::WriteLine(Channel channel, const QStringList& fields) {
  WriteText(channel, fields.join(QLatin1Char('\t')) + QLatin1Char('\n'));
}

void ConsoleStream::WriteText(Channel channel, const QString& text) {
  const QByteArray bytes = SecretMask::Apply(text).toUtf8();
  std::FILE* out = device(channel);
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
  std::fflush(out);
}
