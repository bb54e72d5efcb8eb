#pragma once

#include <QString>
#include <QStringList>

//! The bridge's three console streams: message and log lines on standard output,
//! error and flushed missing-value lines on standard error, the usage text on
//! standard error. Log lines and message lines share the one standard output
//! stream, so their order is the order of the calls. Every write is passed
//! through SecretMask, written as UTF-8 bytes and flushed at once, so the front
//! end never sees half a line and lines of the two devices never interleave.
class ConsoleStream {
 public:
  enum class Channel { Output, Error, Usage };

  //! Writes the fields separated by single tabs and ended by a line feed. Fields
  //! are written unchanged (no quoting): a tab or line feed inside one splits it.
  //! An empty list writes an empty line.
  static void WriteLine(Channel channel, const QStringList& fields);
  //! Writes text exactly as given (no line end added) and flushes.
  static void WriteText(Channel channel, const QString& text);
};
