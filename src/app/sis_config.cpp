#include "app/sis_config.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include "app/app_progress_p.h"
#include "app/log_copy.h"
#include "app/option_parser.h"
#include "app/password_codec.h"
#include "engine/exp_engine.h"
#include "foundation/x_clock.h"
#include "log/console_stream.h"
#include "log/log_manager.h"
#include "messages/message_connections.h"
#include "messages/sis_message_writer.h"

namespace {

const QString kBridgeStatus = QStringLiteral("BridgeStatus.tmp");
const QString kFolderLockError = QStringLiteral("Folder Lock Error");

QString nowStamp() {
  return XClock::Now().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString joinPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Restores the previous toolkit message handler when command-line processing ends,
// whichever way it ends.
class MessageHandlerScope {
 public:
  MessageHandlerScope() : previous_(qInstallMessageHandler(AppBase::qMessageOutput)) {}
  ~MessageHandlerScope() { qInstallMessageHandler(previous_); }
  MessageHandlerScope(const MessageHandlerScope&) = delete;
  MessageHandlerScope& operator=(const MessageHandlerScope&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace

SISConfig::SISConfig(QObject* parent) : AppBase(parent), engine_(std::make_unique<ExpEngine>()) {
  addGroup(QStringLiteral("connection"));
  addGroup(QStringLiteral("school"));
  appFrameworkVersion_ = QStringLiteral("1.0.0.2");
  ConnectTaskSignals(engine_.get(), SISMessageWriter::Instance(), logManager_);
}

SISConfig::~SISConfig() = default;

AppParam* SISConfig::addParam(const QString& group, const QString& paramkey, const QString& paramname,
                              const QString& type, const QString& help, const QString& defaultValue) {
  AppParam* record = registerParam(group, paramkey, paramname, type, help, defaultValue,
                                   QStringLiteral("SISConfig::addParam"), 3);
  if (record != nullptr) {
    if (optionNames_.contains(QStringLiteral("district")) &&
        (paramkey == QLatin1String("school") || paramkey == QLatin1String("year")))
      record->addRequiredKey(QStringLiteral("district"));
    if (paramkey == QLatin1String("year")) record->addRequiredKey(QStringLiteral("school"));
  }
  return record;
}

void SISConfig::registerParams() {
  static const ParamRow kGlobal[] = {
      {"all", "Extract All Data", "switch", "Extract all available data."},
      {"att", "Extract All Data", "switch", "Extract all available data."},
      {"demo", "Extract All Data", "switch", "Extract all available data."},
      {"help", "Help", "switch", "Show command line usage."},
      {"group", "Group", "default", "Set group."},
      {"paramkey", "Param Key", "default", "Return parameter information"},
      {"path", "PDE Folder", "folder", "Set the PDE Folder"},
      {"logpath", "Log Folder", "folder", "Set the Log Folder"},
      {"log", "Log", "default", "Set the logging style."},
      {"validate", "Validate", "default", "Validate command line interface features."},
      {"inactivedate", "Inactive Date", "default", "Include Inactive Staff and Students after this date."},
      {"year", "SchoolYear", "default", "School Year, hidden used for testing"},
      {"teacher", "Teacher", "bridgelist", "List of teachers available in associated bridge"},
  };
  addParamRows(QStringLiteral("global"), kGlobal);
  addRequirement(QStringLiteral("params"), {QStringLiteral("group")});
  addRequirement(QStringLiteral("params"), {QStringLiteral("paramkey")});
  addRequirement(QStringLiteral("test"), {QStringLiteral("group")});
  addRequirement(QStringLiteral("run"), {QStringLiteral("path")});
  addPrerequisite(QStringLiteral("run"), QStringLiteral("connection"));
  addPrerequisite(QStringLiteral("run"), QStringLiteral("school"));
}

void SISConfig::addCommandOption(const QString& key) {
  optionNames_.append(key);
}

int SISConfig::ExtractMode(bool demo, bool att) {
  int mode = -1;
  if (demo) mode = 1;
  if (att) mode &= 2;
  return mode;
}

QString SISConfig::LogFileName(const QString& shortName, const QString& site, const QString& school) {
  // Characters that are safe in a file name on every system the log may be copied to;
  // a "/" or ".." from the command line can therefore never leave the log folder.
  static const QRegularExpression unsafe(QStringLiteral(
      "[^A-Z,a-z,0-9,\\^,\\&,\\',\\@,\\{,\\},\\[,\\],\\,,\\$,\\=,\\!,\\-,\\#,\\(,\\),\\%,\\.,\\+,\\~,\\_]"));
  QString name = shortName + QLatin1Char('-') + site + QLatin1Char('-') + school;
  name.replace(unsafe, QStringLiteral("_"));
  return name;
}

QString SISConfig::SiteName() {
  return QSysInfo::machineHostName();
}

QString SISConfig::usageText(const QString& programName) const {
  QString text = QStringLiteral("Usage: \n") + programName + QStringLiteral("\n [command]\n");
  for (const QString& key : switchNames_) text += QStringLiteral("  [--") + key + QStringLiteral("]\n");
  static const QStringList kNotOffered = {QStringLiteral("label"), QStringLiteral("header"),
                                          QStringLiteral("switch"), QStringLiteral("hidden")};
  for (const QString& key : optionNames_) {
    const AppParam* record = paramRecord(key);
    if (record != nullptr && kNotOffered.contains(record->type)) continue;
    text += QStringLiteral("   [--") + key + QStringLiteral("=value]\n");
  }
  return text + QLatin1Char('\n');
}

QStringList SISConfig::passwordKeys() const {
  QStringList keys;
  for (const QString& key : optionNames_) {
    const AppParam* record = paramRecord(key);
    if (record == nullptr || record->type != QLatin1String("password")) continue;
    keys << key << QString(key).remove(QStringLiteral("encode"));
  }
  keys.removeDuplicates();
  return keys;
}

// A password is hidden in both its forms, whichever one arrived: the driver and its
// messages see it plain, the front end and AVConfig.xml hold it encoded.
void SISConfig::registerPassword(const QString& key, const QString& value) {
  if (value.isEmpty()) return;
  LogManager::addSecret(value);
  LogManager::addSecret(key.contains(QStringLiteral("encode")) ? PasswordCodec::Decode(value)
                                                               : PasswordCodec::Encode(value));
}

// Registers every password value the command line may carry as a secret and returns
// the arguments with those values hidden, so that neither the "Arguments: " entries
// nor a parser warning that quotes a token can show one. A value written as the next
// or previous word of "--pwd" is hidden too: the parser reads from the end, so either
// may become the value.
QStringList SISConfig::maskedArguments(const QStringList& arguments) const {
  static const QStringList kCommands = {QStringLiteral("params"),  QStringLiteral("defaults"),
                                        QStringLiteral("test"),    QStringLiteral("run"),
                                        QStringLiteral("version"), QStringLiteral("help")};
  const QString cover = QStringLiteral("****");
  QStringList masked = arguments;
  for (const QString& key : passwordKeys()) {
    const QString withValue = QStringLiteral("--") + key + QLatin1Char('=');
    for (qsizetype i = 1; i < arguments.size(); ++i) {
      const QString& arg = arguments.at(i);
      if (arg.startsWith(withValue)) {
        registerPassword(key, arg.mid(withValue.size()));
        masked[i] = withValue + cover;
      } else if (arg == QStringLiteral("--") + key) {
        for (const qsizetype j : {i - 1, i + 1}) {
          if (j < 1 || j >= arguments.size()) continue;
          const QString& word = arguments.at(j);
          if (word.startsWith(QLatin1Char('-')) || kCommands.contains(word)) continue;
          registerPassword(key, word);
          masked[j] = cover;
        }
      }
    }
  }
  return masked;
}

void SISConfig::applyLogStyle(const QString& style) {
  int mask = -1;
  if (style == QLatin1String("off")) {
    mask = 0;
  } else if (style == QLatin1String("consoleoff")) {
    mask = -2;
  } else if (style == QLatin1String("fileoff")) {
    mask = -3;
  } else if (style == QLatin1String("extract")) {
    logStyle_ = style;
  }
  logManager_->setSinkMask(mask);
}

int SISConfig::processCommandLine(int argc, const char* const* argv) {
  logManager_ = LogManager::Instance(appShortName_, QString(), QString());
  const QString method = QStringLiteral("SISConfig::processCommandLine");

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromUtf8(argv[i] != nullptr ? argv[i] : "");
  values.insert(QStringLiteral("apppath"), arguments.value(0));
  for (const QString& arg : maskedArguments(arguments)) logEntry(8, "Arguments: " + arg, method);

  // The parser writes into storage whose addresses stay fixed while it runs; the
  // values are copied over afterwards, a failed parse included.
  std::map<QString, QString> parsed;
  std::map<QString, bool> flags;
  OptionParser parser(arguments.value(0), arguments.mid(1));
  parser.addArgument(QStringLiteral("command"), &parsed[QStringLiteral("command")]);
  for (const QString& key : switchNames_) parser.addSwitch(key, &flags[key]);
  for (const QString& key : optionNames_) parser.addOptionalOption(key, &parsed[key], QString());

  bool ok = false;
  {
    MessageHandlerScope handler;
    ok = parser.parse(false);
  }
  for (const auto& [key, text] : parsed) values.insert(key, text);
  for (const auto& [key, flag] : flags) switchValues.insert(key, flag);
  if (parser.exitCode() >= 0) return parser.exitCode();
  logEntry(8, QStringLiteral("Parsing arguments ") + (ok ? "succeeded." : "failed."),
           QStringLiteral("SISConfig:::processCommandLine"));

  const QString command = values.value(QStringLiteral("command"));
  if (!ok || command == QLatin1String("help") || switchValues.value(QStringLiteral("help"))) {
    ConsoleStream::WriteText(ConsoleStream::Channel::Usage, usageText(parser.appName()));
    const int result = commandHelp();
    return finishCommand(result, QString(), "args: " + arguments.join(QStringLiteral(", ")));
  }

  // The pre-flight report reads the password file as one of its findings and leaves
  // the target folder alone: no lock, no status file, no markers.
  if (command == QLatin1String("check")) return commandCheck();

  // Before the encoded password is decoded into the plain key, so that both keys
  // still say what the command line gave.
  if (const int r = readPasswordFiles(); r != 0) {
    emptyProgressPair();
    return finishCommand(r, QString(), QString());
  }
  normalizeOptions();

  int n = 0;
  const bool validation = validationCase(&n);

  if (const int r = checkRequirements(command); r != 0) {
    emptyProgressPair();
    tellMissing(command, command);
    return finishCommand(r, QString(), QString());
  }
  // Before anything is written into the folder: the finished markers, BridgeStatus.tmp,
  // the log file (which may live there) and the status file.
  if (const int r = lockTargetFolder(command); r != 0) {
    emptyProgressPair();
    return finishCommand(r, QString(), QString());
  }
  applyLogStyle(values.value(QStringLiteral("log")));
  return dispatch(command, validation, n);
}

void SISConfig::normalizeOptions() {
  for (const QString& key : optionNames_) {
    const AppParam* record = paramRecord(key);
    if (record == nullptr) continue;
    QString& v = values[key];
    if (record->type == QLatin1String("folder") || record->type == QLatin1String("file")) {
      // Front ends quote paths; a quote left at the end stands for the closing separator.
      v.replace(QLatin1Char('"'), QLatin1Char('/'));
    } else if (record->type == QLatin1String("password") && !v.isEmpty()) {
      registerPassword(key, v);
      const QString plainKey = QString(key).remove(QStringLiteral("encode"));
      if (plainKey != key) values.insert(plainKey, PasswordCodec::Decode(v));
    }
  }
  for (const QString& key : passwordKeys()) registerPassword(key, values.value(key));
}

// Takes the lock of the `path` folder for the rest of the process. A folder this user
// cannot write goes on unlocked: the command fails there as before, having written
// nothing. Answers 0, or 1 after an error line when another command holds the folder
// or its lock file cannot be used.
int SISConfig::lockTargetFolder(const QString& command) {
  const QString path = values.value(QStringLiteral("path"));
  // The same folders the status file is written to; `defaults` may name a file instead.
  const QFileInfo target(path);
  if (path.isEmpty() || (target.exists() && !target.isDir())) return 0;
  const QString method = QStringLiteral("SISConfig::lockTargetFolder");
  QString detail;
  switch (folderLock_.TryAcquire(path, command, XClock::Now(), &detail)) {
    case FolderLock::Outcome::kHeld:
      logEntry(8, QStringLiteral("Locked the folder ") + path, method);
      return 0;
    case FolderLock::Outcome::kUnwritable:
      logEntry(8, QStringLiteral("The folder cannot be written, not locked: ") + path, method);
      return 0;
    case FolderLock::Outcome::kBusy:
      emit writeError(kFolderLockError,
                      QStringLiteral("The folder ") + path + QStringLiteral(" is in use by ") +
                          (detail.isEmpty() ? QStringLiteral("another command of the bridge") : detail) +
                          QStringLiteral("; nothing was written. Try again when it has ended."));
      return 1;
    case FolderLock::Outcome::kFailed:
      break;
  }
  emit writeError(kFolderLockError, QStringLiteral("The folder ") + path +
                                        QStringLiteral(" cannot be locked for this command: ") + detail);
  return 1;
}

int SISConfig::dispatch(const QString& command, bool validation, int n) {
  const QString path = values.value(QStringLiteral("path"));
  if (command == QLatin1String("params")) {
    QString message;
    int result = 0;
    if (validation) {
      result = finishCommand(validateParams(n, message), QString(), QString());
    } else {
      result = commandParams(message);
    }
    if (result == 1) message = QStringLiteral("Failed retrieving parameters.");
    return finishCommand(result, path, message);
  }
  if (command == QLatin1String("defaults")) {
    return finishCommand(validation ? validateDefaults(n) : commandDefaults(), path,
                         QStringLiteral("Failed retrieving default settings."));
  }
  if (command == QLatin1String("test")) {
    LogHeader(QString());
    QString message = QStringLiteral("Failed testing parameters.");
    const QString group = values.value(QStringLiteral("group"));
    const int result = validation ? validateTest(n, group, message) : commandTest(group, message);
    return finishCommand(result, path, message);
  }
  if (command == QLatin1String("run")) {
    prepareRun();
    const int mode =
        ExtractMode(switchValues.value(QStringLiteral("demo")), switchValues.value(QStringLiteral("att")));
    return finishCommand(validation ? RunValidation(n) : commandExtract(mode), path,
                         QStringLiteral("Failed on extraction."));
  }
  if (command == QLatin1String("version")) {
    return finishCommand(validation ? validateVersion(n) : commandVersion(), path,
                         QStringLiteral("Failed retrieving version."));
  }
  reportProblem("This command has not been defined: " + command);
  return finishCommand(1, path, QStringLiteral("Command not defined."));
}

void SISConfig::prepareRun() {
  const QString path = values.value(QStringLiteral("path"));
  QString logFolder = values.value(QStringLiteral("logpath"));
  if (logFolder.isEmpty()) logFolder = path;
  const QString name = LogFileName(appShortName_, SiteName(), values.value(QStringLiteral("school")));

  logManager_->setLogFolder(logFolder);
  if (!logManager_->setBaseName(name)) {
    const QString documents = LogManager::DocumentsFolder();
    emit writeError(QStringLiteral("Log File Error"),
                    "Could not write to: " + joinPath(logFolder, name) +
                        ". Will now write to: " + joinPath(documents, name));
    logManager_->setLogFolder(documents);
    logManager_->setBaseName(name);
  }

  LogManager::removeFolderFile(path, QStringLiteral("finished.tmp"));
  LogManager::removeFolderFile(path, appFinishedFile_);
  values.insert(QStringLiteral("logSchema"), LogManager::folderFileSucceeded(path, kBridgeStatus)
                                                 ? QStringLiteral("false")
                                                 : QStringLiteral("true"));
  runFolderWritable_ =
      LogManager::writeFolderFile(path, kBridgeStatus, nowStamp() + QStringLiteral("\tExtract Running"));
  if (!runFolderWritable_)
    emit writeError(QStringLiteral("Status File Error"),
                    "Could not write to: " + joinPath(path, kBridgeStatus));

  LogHeader(QString());
  if (values.value(QStringLiteral("log")) == QLatin1String("extract")) logManager_->setSinkMask(-2);
}

int SISConfig::commandExtract(int extractMode) {
  if (logStyle_ == QLatin1String("extract")) logManager_->setSinkMask(-2);
  if (!runFolderWritable_) {
    // The import folder takes no file: the run would only fail at its first one.
    emit writeLog(3, "Could not write to: " + joinPath(values.value(QStringLiteral("path")), kBridgeStatus),
                  QStringLiteral("SISConfig::commandExtract"));
    emptyProgressPair();
    return 1;
  }
  const QString logFile = logManager_->logFilePath();
  // The import index names the application that wrote it.
  PDEAppInfo& info = engine_->AppInfo();
  info.appShortName_ = XString::FromQString(appShortName_);
  info.appTitle_ = XString::FromQString(appTitle_);
  info.appType_ = XString::FromQString(appType_);
  info.appVersion_ = XString::FromQString(appVersion_);
  info.appBuildDate_ = XString::FromQString(appBuildDate_);
  info.appAlias_ = XString::FromQString(appAlias_);
  const bool ok = engine_->Execute(values, extractMode);

  if (!logFile.isEmpty()) {
    const QString target = joinPath(values.value(QStringLiteral("path")), QFileInfo(logFile).fileName());
    const QFileInfo source(logFile);
    const QFileInfo copy(target);
    // With no separate log folder the log already lives in the path folder:
    // replacing the copy would delete the log itself.
    if (!copy.exists() || copy.canonicalFilePath() != source.canonicalFilePath()) {
      // The copy is part of what the front end collects: a run without it has failed.
      if (!copyLogFile(logFile, target)) {
        emit writeError(QStringLiteral("Log File Error"), "Could not copy the log file to: " + target);
        return 1;
      }
    }
  }
  return ok ? 0 : 1;
}

int SISConfig::loadList(const QString& paramkey) {
  for (int i = 1; i <= 3; ++i)
    emit writeList(QStringLiteral("list"), paramkey, QString::number(i), QStringLiteral("List %1").arg(i),
                   QString());
  int n = 0;
  return validationCase(&n) ? n : 0;
}

int SISConfig::RunValidation(int n) {
  return engine_->RunValidation(n);
}
