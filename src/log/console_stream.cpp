/*
 * Joins fields with tabs and a line feed, or takes text as it is, and writes it as UTF-8. Output
 * goes to stdout and Error and Usage go to stderr, with a flush after every write.
 */
#include "log/console_stream.h"

#include <cstdio>

void ConsoleStream::WriteLine(Channel channel, const QStringList& fields) {
  writeBytes(channel, (fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
}

void ConsoleStream::WriteText(Channel channel, const QString& text) {
  writeBytes(channel, text.toUtf8());
}

void ConsoleStream::writeBytes(Channel channel, const QByteArray& bytes) {
  std::FILE* out = channel == Channel::Output ? stdout : stderr;
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
  std::fflush(out);
}
