/*
 * Turns each reporting slot call into one message line handed to ConsoleStream::WriteLine, with
 * the kind word first and the fields after it in slot order. Most lines go to the output channel,
 * while error lines and queued missing lines go to the error channel. Only descriptions pass
 * through SecretMask::Apply. Missing lines collect in pending_, with duplicates dropped, and are
 * written oldest first by the next warning or error; clearMessages discards them unwritten.
 */
#include "messages/sis_message_writer.h"

#include <memory>

#include "log/console_stream.h"
#include "log/secret_mask.h"

namespace {

using Channel = ConsoleStream::Channel;

// Every field is written byte for byte: the front end stores what it reads (a
// school number, a list key, a group word), so a password that happens to equal
// one must not turn it into "****".
void writeOut(const QString& kind, const QStringList& fields) {
  ConsoleStream::WriteLine(Channel::Output, QStringList{kind} + fields);
}

// The description of a warn_progress, warning, missing or error line: free text
// that may quote an exception, a driver message or a command-line word, so
// registered secrets are hidden in it.
QString description(const QString& text) {
  return SecretMask::Apply(text);
}

// A kind word with an optional total: the front end reads a lone word as "no count".
QStringList withTotal(const QString& kind, int total) {
  QStringList fields{kind};
  // -1 is the only value that leaves the count out: ("start_progress", 0) gives {"start_progress",
  // "0"}, while ("start_progress", -1) gives {"start_progress"}.
  if (total != -1) fields << QString::number(total);
  return fields;
}

bool isListKind(const QString& type) {
  // Built once on the first call; the lookup is case-sensitive, so "List" or "School_List" is
  // rejected.
  static const QStringList kinds{QStringLiteral("list"), QStringLiteral("bridgelist"),
                                 QStringLiteral("school_list"), QStringLiteral("district_list"),
                                 QStringLiteral("year_list")};
  return kinds.contains(type);
}

}  // namespace

SISMessageWriter* SISMessageWriter::Instance() {
  // A function-local static, so it is made on the first call and the same pointer is returned
  // afterwards; the writer is destroyed at process exit.
  static const std::unique_ptr<SISMessageWriter> writer = std::make_unique<SISMessageWriter>();
  return writer.get();
}

SISMessageWriter::SISMessageWriter(QObject* parent) : QObject(parent) {}

void SISMessageWriter::outVersion(const QString& alias, const QString& version, const QString& minversion,
                                  const QString& vname, const QString& guide) {
  writeOut(QStringLiteral("version"), {alias, version, minversion, vname, guide});
}

void SISMessageWriter::outParams(const QString& paramkey, const QString& type, const QString& paramname,
                                 const QString& help, const QString& defaultValue) {
  writeOut(QStringLiteral("params"), {paramkey, type, paramname, help, defaultValue});
}

void SISMessageWriter::outHiddenParam(const QString& paramkey, const QString& paramvalue,
                                      const QString& defaultValue) {
  writeOut(QStringLiteral("hidden_param"), {paramkey, paramvalue, defaultValue});
}

void SISMessageWriter::outList(const QString& type, const QString& paramvalue, const QString& displaykey,
                               const QString& displayname, const QString& defaultValue) {
  // An unknown type goes through outError, so this also writes out any pending missing lines.
  if (!isListKind(type)) {
    outError(QStringLiteral("list"), QStringLiteral("List type not set up."));
    return;
  }
  // The type itself is the kind word, so a list line has four fields after it.
  writeOut(type, {paramvalue, displaykey, displayname, defaultValue});
}

void SISMessageWriter::outTree(const QString& paramvalue, const QString& displaykey, const QString& parentkey,
                               const QString& displayname, const QString& defaultValue) {
  writeOut(QStringLiteral("tree"), {paramvalue, displaykey, parentkey, displayname, defaultValue});
}

void SISMessageWriter::outHidden(const QString& paramkey, const QString& type, const QString& paramname,
                                 const QString& help, const QString& defaultValue) {
  writeOut(QStringLiteral("hidden"), {paramkey, type, paramname, help, defaultValue});
}

void SISMessageWriter::outFile(const QString& paramkey, const QString& extension,
                               const QString& defaultValue) {
  writeOut(QStringLiteral("file"), {paramkey, extension, defaultValue});
}

void SISMessageWriter::outNumber(const QString& paramkey, const QString& extension,
                                 const QString& defaultValue) {
  writeOut(QStringLiteral("number"), {paramkey, extension, defaultValue});
}

void SISMessageWriter::outDate(const QString& paramkey, const QString& startdate, const QString& enddate,
                               const QString& defaultValue) {
  writeOut(QStringLiteral("date"), {paramkey, startdate, enddate, defaultValue});
}

void SISMessageWriter::outTest(const QString& success, const QString& group, const QString& message) {
  writeOut(QStringLiteral("test"), {group, success, message});
}

void SISMessageWriter::outStatus(const QString& success, const QString& date, const QString& message) {
  writeOut(QStringLiteral("status"), {success, date, message});
}

void SISMessageWriter::outManage(const QString& success, const QString& message) {
  writeOut(QStringLiteral("manage"), {success, message});
}

void SISMessageWriter::outProgress(const QString& progress_type, int progress_total) {
  // Calls WriteLine directly because withTotal already puts the kind word first.
  ConsoleStream::WriteLine(Channel::Output, withTotal(progress_type, progress_total));
}

void SISMessageWriter::outProgress_increment(const QString& progress_message) {
  // An empty message writes the bare kind word rather than an empty field after it.
  if (progress_message.isEmpty())
    writeOut(QStringLiteral("inc_progress"), {});
  else
    writeOut(QStringLiteral("inc_progress"), {progress_message});
}

void SISMessageWriter::outProgress_warning(const QString& progress_message) {
  // An empty warning falls back to a plain inc_progress line; only a non-empty message becomes
  // warn_progress and is masked.
  if (progress_message.isEmpty())
    writeOut(QStringLiteral("inc_progress"), {});
  else
    writeOut(QStringLiteral("warn_progress"), {description(progress_message)});
}

void SISMessageWriter::outSetting(const QString& setting_type, int setting_total) {
  ConsoleStream::WriteLine(Channel::Output, withTotal(setting_type, setting_total));
}

void SISMessageWriter::outSetting_increment(const QString& setting_type, const QString& group,
                                            const QString& key, const QString& value) {
  writeOut(setting_type, {group, key, value});
}

void SISMessageWriter::outSetting_increment(const QString& setting_type, const QString& group,
                                            const QString& key, const QString& value,
                                            const QString& grouping) {
  writeOut(setting_type, {group, key, value, grouping});
}

void SISMessageWriter::outWarning(const QString& key, const QString& message) {
  // Pending missing lines are written before the warning, so they precede it in the sequence of
  // writes.
  flushPending();
  writeOut(QStringLiteral("warning"), {key, description(message)});
}

void SISMessageWriter::outMissing(const QString& paramkey, const QString& message) {
  // Kept masked, so the comparison and the later flush both see the masked text.
  const QString line =
      QStringList{QStringLiteral("missing"), paramkey, description(message)}.join(QLatin1Char('\t'));
  // Duplicates are matched on the whole line, so the same key with a different description is
  // queued again, while two descriptions that differ only in a hidden secret count as one.
  if (!pending_.contains(line)) pending_.append(line);
}

void SISMessageWriter::outError(const QString& key, const QString& message) {
  flushPending();
  // Unlike writeOut, this writes to the error channel.
  ConsoleStream::WriteLine(Channel::Error, {QStringLiteral("error"), key, description(message)});
}

void SISMessageWriter::clearMessages() {
  // Drops the pending lines without writing them; pendingLines() is empty afterwards.
  pending_.clear();
}

void SISMessageWriter::flushPending() {
  while (!pending_.isEmpty()) ConsoleStream::WriteLine(Channel::Error, {pending_.takeFirst()});
}
