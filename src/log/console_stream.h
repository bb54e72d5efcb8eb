#pragma once

#include <QString>
#include <QStringList>

//! The bridge's three console streams: message and log lines on standard output,
//! error and flushed missing-value lines on standard error, the usage text on
//! standard error. Log lines and message lines share the one standard output
//! stream, so their order is the order of the calls. Every write goes out as
//! UTF-8 bytes and is flushed at once, so the front end never sees half a line
//! and lines of the two devices never interleave.
class ConsoleStream {
 public:
  enum class Channel { Output, Error, Usage };

  //! Writes head and then data as one line: fields separated by single tabs,
  //! ended by a line feed, written unchanged (a tab or line feed inside a field
  //! splits it). head holds the protocol fields the program chooses (kind word,
  //! level name, time, totals) and is written as is; data holds the texts that
  //! come from callers and outside, each passed through SecretMask first. Masking
  //! only data keeps a short secret such as "log" or "0" from breaking the line
  //! format the front end parses.
  static void WriteLine(Channel channel, const QStringList& head, const QStringList& data = QStringList());
  //! Writes text (masked) exactly as given, no line end added, and flushes.
  static void WriteText(Channel channel, const QString& text);

 private:
  static void writeBytes(Channel channel, const QByteArray& bytes);
};
