#pragma once

#include <QString>
#include <QStringList>

//! The bridge's three console streams: message and log lines on standard output,
//! error and flushed missing-value lines on standard error, the usage text on
//! standard error. Log lines and message lines share the one standard output
//! stream, so their order is the order of the calls. Every write goes out as
//! UTF-8 bytes and is flushed at once, so the front end never sees half a line
//! and lines of the two devices never interleave.
//!
//! Nothing is masked here: only the writer of a line knows which of its fields are
//! free text that may carry a secret (the log manager's texts, the message writer's
//! descriptions) and which are protocol fields the front end stores as read.
class ConsoleStream {
 public:
  enum class Channel { Output, Error, Usage };

  //! Writes fields as one line: separated by single tabs, ended by a line feed,
  //! written unchanged (a tab or line feed inside a field splits it).
  static void WriteLine(Channel channel, const QStringList& fields);
  //! Writes text exactly as given, no line end added, and flushes.
  static void WriteText(Channel channel, const QString& text);

 private:
  static void writeBytes(Channel channel, const QByteArray& bytes);
};
