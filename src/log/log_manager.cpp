#include "log/log_manager.h"

#include <sys/utsname.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

#include "foundation/x_clock.h"
#include "log/console_stream.h"
#include "log/secret_mask.h"

namespace {

const char kSetupMethod[] = "LogManager::setupLogFile";
const char kNotice[] = "Copyright (c) Kestrelle Software. All rights reserved.";
const char kWebAddress[] = "https://www.kestrelle-software.com";
const QString kDashLine(73, QLatin1Char('-'));

// Levels are compared as unsigned numbers so that a negative level is "above"
// every sink's limit and is never written.
bool levelWithin(int level, unsigned limit) {
  return static_cast<unsigned>(level) <= limit;
}

std::unique_ptr<LogManager>& instanceHolder() {
  static std::unique_ptr<LogManager> holder;
  return holder;
}

QString withoutTrailingSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// Status files are named by the program, never by outside input; refusing
// anything but a plain name keeps a stray value from reaching another folder.
bool isPlainFileName(const QString& fileName) {
  return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && fileName != QLatin1String(".") &&
         fileName != QLatin1String("..");
}

// The status file's path inside folder (empty: the default log folder, created
// first); empty when the name is not a plain file name.
QString statusFilePath(const QString& folder, const QString& fileName) {
  if (!isPlainFileName(fileName)) return QString();
  const QString dir = folder.isEmpty() ? LogManager::DefaultLogFolder() : withoutTrailingSlash(folder);
  QDir().mkpath(dir);
  return QDir(dir).filePath(fileName);
}

}  // namespace

LogManager::LogManager(const QString& appName, const QString& baseName, QObject* parent)
    : QObject(parent), appName_(appName), baseName_(baseName) {}

LogManager::~LogManager() {
  if (logFile_) logFile_->close();
}

LogManager* LogManager::Instance(const QString& appName, const QString& baseName, const QString& logFolder,
                                 const QString& bannerName, const QString& version,
                                 const QString& buildDate) {
  std::unique_ptr<LogManager>& holder = instanceHolder();
  if (!holder) {
    holder = std::make_unique<LogManager>(appName, baseName);
    holder->setLogFolder(logFolder);
  } else {
    if (!appName.isEmpty()) holder->appName_ = appName;
    if (!baseName.isEmpty()) holder->baseName_ = baseName;
    if (!logFolder.isEmpty()) holder->setupLogFile();
  }
  holder->writeBanner(bannerName, version, buildDate);
  return holder.get();
}

void LogManager::log(int logLevel, const QString& message, const QString& method) {
  for (int sink : {kConsoleSink, kFileSink}) {
    if (sinkMask_ & sink) writeToSink(logLevel, sink, message, method);
  }
}

int LogManager::writeToSink(int level, int sink, const QString& message, const QString& method) {
  // The clock is read only for an entry that is written: most go to one sink only.
  if (sink == kConsoleSink) {
    // Only the entry's texts are masked: the kind word, level name and time keep
    // the line's layout for the front end whatever the password.
    if (levelWithin(level, 7))
      ConsoleStream::WriteLine(ConsoleStream::Channel::Output,
                               {QStringLiteral("log"), levelName(level), timeText(),
                                SecretMask::Apply(method), SecretMask::Apply(message)});
    return 0;
  }
  if (sink != kFileSink) return 1;
  if (!levelWithin(level, 9) || !logFile_ || !logFile_->isOpen()) return 0;
  // Masked before any encoding: Base64 only keeps casual readers out.
  QString line = appName_ + QLatin1Char(':') + timeText() + QStringLiteral(": ") + levelName(level) +
                 QLatin1Char(' ') + SecretMask::Apply(method) + QStringLiteral(": ") +
                 SecretMask::Apply(message);
  if (level == 9) line = QStringLiteral("proprietary:") + QString::fromLatin1(line.toUtf8().toBase64());
  writeFileText(line + QStringLiteral("\r\n"));
  return 0;
}

QString LogManager::timeText() {
  // A run writes thousands of entries a second; building and formatting the local time
  // for each of them was a tenth of a small school's run.
  const qint64 second = XClock::NowMSecsSinceEpoch() / 1000;
  if (second != timeSecond_) {
    timeSecond_ = second;
    timeText_ = XClock::Now().toString(QStringLiteral("hh:mm:ss"));
  }
  return timeText_;
}

void LogManager::setSinkMask(int mask) {
  sinkMask_ = mask;
}

bool LogManager::setLogFolder(const QString& folder) {
  if (folder.isEmpty()) return true;
  logFolder_ = withoutTrailingSlash(folder);
  const bool created = QDir().mkpath(logFolder_);
  const bool setUp = setupLogFile();
  return created && (baseName_.isEmpty() || setUp);
}

bool LogManager::setBaseName(const QString& baseName) {
  if (baseName.isEmpty()) return true;
  baseName_ = baseName;
  return setupLogFile();
}

QString LogManager::logFilePath() const {
  return logFile_ && logFile_->isOpen() ? logFile_->fileName() : QString();
}

bool LogManager::setupLogFile() {
  if (logFolder_.isEmpty() || baseName_.isEmpty()) {
    log(8, QStringLiteral("Filename or path not set, cannot setup log file."), QLatin1String(kSetupMethod));
    return false;
  }
  const QString fileName = baseName_ + QLatin1Char('-') +
                           XClock::Now().date().toString(QStringLiteral("yyyy-MM-dd")) +
                           QStringLiteral(".log");
  const QString path = QDir(logFolder_).filePath(fileName);
  logFile_ = std::make_unique<QFile>(path);
  // The base name is built from outside values; one that would leave the log
  // folder is treated as a file that cannot be opened.
  const bool plainName = isPlainFileName(fileName);
  // Append keeps what an earlier run of the same day wrote; it creates the file
  // when there is none.
  const bool opened = plainName && logFile_->open(QIODevice::WriteOnly | QIODevice::Append);
  if (plainName) pruneLogFiles(path);
  if (opened) {
    log(7, QStringLiteral("Log file ") + path + QStringLiteral(" setup."), QLatin1String(kSetupMethod));
    return true;
  }
  // A missing folder, missing rights and a full disk each want another remedy; the
  // system's words tell them apart.
  log(3,
      QStringLiteral("Log file ") + path + QStringLiteral(": ") +
          (plainName ? logFile_->errorString() : QStringLiteral("the name would leave the log folder")),
      QLatin1String(kSetupMethod));
  log(3, QStringLiteral("Log file ") + path + QStringLiteral(" cannot be opened."),
      QLatin1String(kSetupMethod));
  return false;
}

void LogManager::pruneLogFiles(const QString& currentPath) {
  // Only this base name's own dated files: a plain prefix match would also take
  // the files of a longer base name (school "1" would prune school "12").
  const QRegularExpression ownFile(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(baseName_) + QStringLiteral("-\\d{4}-\\d{2}-\\d{2}\\.log")));
  QDir dir(logFolder_);
  QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
  names.removeIf([&](const QString& name) { return !ownFile.match(name).hasMatch(); });
  const QString currentName = QFileInfo(currentPath).fileName();
  // The file just opened is never removed, even when a clock set back makes it
  // sort first.
  const bool currentListed = names.removeAll(currentName) > 0;
  const int othersKept = kMaxLogFiles - (currentListed ? 1 : 0);
  while (names.size() > othersKept) dir.remove(names.takeFirst());
}

void LogManager::writeFileText(const QString& text) {
  if (!logFile_ || !logFile_->isOpen()) return;
  logFile_->write(text.toUtf8());
  logFile_->flush();
}

void LogManager::writeBanner(const QString& bannerName, const QString& version, const QString& buildDate) {
  if (logFile_ && logFile_->isOpen()) {
    const QString title = bannerName.isEmpty() ? QStringLiteral("Log File") : SecretMask::Apply(bannerName);
    QStringList lines{QString(), kDashLine, title, QLatin1String(kNotice), QLatin1String(kWebAddress)};
    if (!buildDate.isEmpty()) lines << QStringLiteral("Built on       : ") + SecretMask::Apply(buildDate);
    lines << QStringLiteral("Generated on   : ") +
                 QLocale().toString(XClock::Now(), QStringLiteral("MMM dd yyyy hh:mm:ss AP"));
    if (!version.isEmpty()) lines << QStringLiteral("Version        : ") + SecretMask::Apply(version);
    lines << QStringLiteral("               : ") + OperatingSystemDescription() << kDashLine << QString();
    writeFileText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }
  if (!bannerName.isEmpty())
    writeToSink(7, kConsoleSink, bannerName + QStringLiteral(" started."), QString());
}

void LogManager::addSecret(const QString& secret) {
  SecretMask::Add(secret);
}

QString LogManager::levelName(int level) {
  static const char* const names[] = {"Emergency    ",
                                      "Alert        ",
                                      "Critical     ",
                                      "Error        ",
                                      "Warning      ",
                                      "Progress     ",
                                      "",
                                      "Informational",
                                      "Debug        ",
                                      "Proprietary  "};
  if (level == -1) return QStringLiteral("None         ");
  if (!levelWithin(level, 9)) return QString();
  return QLatin1String(names[level]);
}

QString LogManager::OperatingSystemDescription() {
  struct utsname name {};
  if (uname(&name) != 0 || name.sysname[0] == '\0') return QStringLiteral("No OS set.");
  return QString::fromUtf8(name.sysname) + QStringLiteral(" (operating system version ") +
         QString::fromUtf8(name.release) + QStringLiteral(", ") + QString::fromUtf8(name.machine) +
         QLatin1Char(')');
}

QString LogManager::DocumentsFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath() + QStringLiteral("/Documents");
  return withoutTrailingSlash(documents);
}

QString LogManager::DefaultLogFolder() {
  return DocumentsFolder() + QStringLiteral("/Kestrelle Software/Logs");
}

bool LogManager::removeFolderFile(const QString& folder, const QString& fileName) {
  const QString path = statusFilePath(folder, fileName);
  return !path.isEmpty() && QFile::remove(path);
}

bool LogManager::writeFolderFile(const QString& folder, const QString& fileName, const QString& text) {
  const QString path = statusFilePath(folder, fileName);
  if (path.isEmpty()) return false;
  // The front end acts on what it finds: the file appears whole or not at all. A half
  // written file, or an old one left from an earlier run ("Succeeded"), would be read
  // as this command's answer, so on any failure neither stays.
  const QString part = path + QStringLiteral(".part");
  QFile file(part);
  bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (written) {
    // Written as given: status files carry fixed protocol words ("Succeeded",
    // "Extract Running") that masking a short password could break. Callers mask
    // any free text they put in.
    const QByteArray bytes = text.toUtf8() + "\r\n";
    written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
  }
  if (written && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0) {
    return true;
  }
  QFile::remove(part);
  QFile::remove(path);
  return false;
}

bool LogManager::folderFileSucceeded(const QString& folder, const QString& fileName) {
  const QString path = statusFilePath(folder, fileName);
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.readAll().toLower().contains("succeeded");
}
