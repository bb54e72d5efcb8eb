#include "app/app_base.h"

#include "log/secret_mask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/av_config_reader.h"

#include "foundation/x_clock.h"
#include "log/log_manager.h"
#include "messages/message_connections.h"
#include "messages/sis_message_writer.h"

namespace {

const QString kStart = QStringLiteral("start_progress");
const QString kEnd = QStringLiteral("end_progress");

}  // namespace

AppBase::AppBase(QObject* parent) : QObject(parent), appFinishedFile_(QStringLiteral("finished.tmp")) {
  addGroup(QStringLiteral("global"));
  logManager_ = LogManager::Instance();
  ConnectAppSignals(this, SISMessageWriter::Instance(), logManager_);
}

AppBase::~AppBase() = default;

void AppBase::logEntry(int level, const QString& message, const QString& method) {
  emit writeLog(level, message, method);
}

void AppBase::emptyProgressPair() {
  emit writeProgress(kStart, 0);
  emit writeProgress(kEnd, -1);
}

// ---------------------------------------------------------------------------------
// Registry

void AppBase::addGroup(const QString& name) {
  if (!groups_.contains(name)) groups_.insert(name, {});
}

AppParam* AppBase::addParam(const QString& group, const QString& paramkey, const QString& paramname,
                            const QString& type, const QString& help, const QString& defaultValue) {
  return registerParam(group, paramkey, paramname, type, help, defaultValue, QStringLiteral("AppBase::addParam"), 4);
}

void AppBase::addParamRows(const QString& group, std::span<const ParamRow> rows) {
  for (const ParamRow& r : rows)
    addParam(group, QString::fromUtf8(r.key), QString::fromUtf8(r.name), QString::fromUtf8(r.type),
             QString::fromUtf8(r.help), QString());
}

AppParam* AppBase::registerParam(const QString& group, const QString& paramkey, const QString& paramname,
                                 const QString& type, const QString& help, const QString& defaultValue,
                                 const QString& method, int tooLongLevel) {
  if (type == QLatin1String("switch")) {
    switchNames_.append(paramkey);
  } else {
    optionNames_.append(paramkey);
  }
  if (type == QLatin1String("password")) {
    const QString plainKey = QString(paramkey).remove(QStringLiteral("encode"));
    if (plainKey == paramkey) {
      logEntry(4,
               "Parameter: " + paramkey +
                   " is a Password style parameter, but does not use 'encode' this means it will not be encoded.",
               method);
    } else {
      // The password may also be given unencoded, under the plain key.
      optionNames_.append(plainKey);
    }
  }
  QString name = paramname;
  if (type == QLatin1String("flag") && name.length() > 15) {
    logEntry(tooLongLevel, "Parameter: " + paramkey + " has a paramname that is too long: " + name, method);
    name.truncate(15);
  }
  return setParam(group, paramkey, name, type, help, defaultValue);
}

AppParam* AppBase::setParam(const QString& group, const QString& paramkey, const QString& paramname,
                            const QString& type, const QString& help, const QString& defaultValue) {
  auto groupIt = groups_.find(group);
  if (groupIt == groups_.end()) {
    logEntry(3, QStringLiteral("Tried to set a parameter for a non-existant group, please contact Kestrelle Support."),
             QStringLiteral("SISConfig::setParam"));
    return nullptr;
  }
  for (AppParam* record : *groupIt) {
    if (record->paramkey == paramkey) {
      record->paramname = paramname;
      record->group = group;
      record->type = type;
      record->help = help;
      return record;
    }
  }
  paramStore_.push_back(std::make_unique<AppParam>(paramkey, paramname, group, type, help, defaultValue));
  AppParam* record = paramStore_.back().get();
  groupIt->append(record);
  params_.insert(paramkey, record);
  return record;
}

AppParam* AppBase::findParam(const QString& key) const {
  if (AppParam* r = params_.value(key, nullptr)) return r;
  if (AppParam* r = params_.value(key + QStringLiteral("encode"), nullptr)) return r;
  return params_.value(QString(key).remove(QStringLiteral("encode")), nullptr);
}

void AppBase::addRequirement(const QString& name, const QStringList& keys) { requirementSets_[name].append(keys); }

void AppBase::addPrerequisite(const QString& name, const QString& group) { prerequisites_[name].append(group); }

int AppBase::checkRequirements(const QString& name) {
  for (const QString& group : prerequisites_.value(name)) {
    if (group.isEmpty()) continue;
    if (const int code = checkRequirements(group); code != 0) return code;
  }
  const QList<QStringList> alternatives = requirementSets_.value(name);
  if (alternatives.isEmpty()) return 0;
  for (const QStringList& keys : alternatives) {
    if (keys.isEmpty()) return 0;
    // Every key is checked, so the front end learns all that is missing, not just the first.
    bool failed = false;
    for (const QString& key : keys) failed = checkRequiredValue(key) != 0 || failed;
    if (!failed) return 0;
  }
  emit writeMissing(name, QStringLiteral("Required parameter missing."));
  return 1;
}

int AppBase::checkRequiredValues(const QStringList& keys) {
  int result = 0;
  for (const QString& key : keys)
    if (checkRequiredValue(key) != 0) result = 1;
  return result;
}

int AppBase::checkRequiredValue(const QString& key) {
  if (key.isEmpty() || !values.value(key).isEmpty()) return 0;
  if (const AppParam* exact = params_.value(key, nullptr)) {
    emit writeMissing(key, exact->paramname + QStringLiteral(" missing or blank."));
  } else if (const AppParam* related = findParam(key)) {
    emit writeMissing(related->paramkey, related->paramname + QStringLiteral(" missing or blank."));
  } else {
    emit writeMissing(key, QStringLiteral("Missing or blank."));
  }
  return 1;
}

bool AppBase::validationCase(int* n) {
  bool ok = false;
  const int parsed = values.value(QStringLiteral("validate")).toInt(&ok, 10);
  if (ok && n != nullptr) *n = parsed;
  return ok;
}

// ---------------------------------------------------------------------------------
// Status file and the simple commands

int AppBase::finishCommand(int result, const QString& folder, const QString& message) {
  const bool written = writeStatusFile(result, folder, message);
  afterCommand();
  // A front end that waits for the status file would otherwise wait for ever on a
  // command reported as successful.
  return written || result != 0 ? result : 1;
}

bool AppBase::writeStatusFile(int result, const QString& folder, const QString& message) {
  // `defaults` takes `path` as the configuration file itself; there is no folder to write to.
  if (folder.isEmpty() || (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())) return true;
  const QString stamp = XClock::Now().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
  const QString line = stamp + (result != 0 ? QStringLiteral("\tFailed\t") + SecretMask::Apply(message)
                                            : QStringLiteral("\tSucceeded\tSucceeded"));
  const QString statusName = appType_ + QStringLiteral("Status.tmp");
  const bool statusWritten = LogManager::writeFolderFile(folder, statusName, line);
  const bool markerWritten =
      statusWritten && LogManager::writeFolderFile(folder, appFinishedFile_, QStringLiteral("finished"));
  if (markerWritten) return true;
  emit writeError(QStringLiteral("Status File Error"),
                  "Could not write to: " + folder + "/" + (statusWritten ? appFinishedFile_ : statusName));
  return false;
}

int AppBase::commandHelp() {
  emptyProgressPair();
  return 1;
}

int AppBase::validateHelp(int n) {
  emptyProgressPair();
  return n;
}

void AppBase::reportProblem(const QString& message) { emit writeError(QStringLiteral("App Problem"), message); }

int AppBase::commandParams(QString& message) {
  const QString paramkey = values.value(QStringLiteral("paramkey"));
  if (paramkey.isEmpty()) {
    const QString group = values.value(QStringLiteral("group"));
    if (!groups_.contains(group)) {
      message = QStringLiteral("No parameters for this group");
      emit writeWarning(QStringLiteral("group"), message);
      emptyProgressPair();
      return 1;
    }
    const QList<AppParam*> records = groups_.value(group);
    emit writeProgress(kStart, static_cast<int>(records.size()));
    for (const AppParam* r : records) emit writeParams(r->paramkey, r->type, r->paramname, r->help, r->defaultValue);
    emit writeProgress(kEnd, -1);
    return 0;
  }

  const AppParam* record = params_.value(paramkey, nullptr);
  if (record == nullptr) {
    message = paramkey + QStringLiteral(" does not exist in this Application.");
    emit writeWarning(QStringLiteral("paramkey"), message);
    emptyProgressPair();
    return 1;
  }
  for (const QString& group : prerequisites_.value(record->group)) {
    if (group.isEmpty()) continue;
    if (const int code = checkRequirements(group); code != 0) {
      emptyProgressPair();
      message = QStringLiteral("Requirements for group were not met, ie missing/incorrect parameters.");
      return code;
    }
  }
  if (const int code = checkRequiredValues(record->requiredKeys); code != 0) {
    message = QStringLiteral("Required params missing.");
    emit writeWarning(QStringLiteral("params"), message);
    emptyProgressPair();
    return code;
  }
  // The missing lines of alternatives that did not pass must not reach the front end.
  emit clearMessages();
  return writeParamValues(record, message);
}

int AppBase::writeDateEntries(const AppParam* record) {
  const QStringList& entries = record->values;
  switch (entries.size()) {
    case 0:
      return 0;
    case 2:
      emit writeDate(record->paramkey, entries.at(0), entries.at(1), QString());
      return 0;
    case 3:
      emit writeDate(record->paramkey, entries.at(0), entries.at(1), entries.at(2));
      return 0;
    default:
      emit writeError(QStringLiteral("Date Settings Incorrect"),
                      "Incorrect application settings for this date parameter: " + record->paramkey);
      return 1;
  }
}

int AppBase::writeParamValues(const AppParam* record, QString& message) {
  const QString& key = record->paramkey;
  const QString& type = record->type;
  const QString noReturn = QStringLiteral("No parameter return set for type: ") + type;
  int n = 0;
  if (validationCase(&n)) {
    // Canned entries let a front end test its handling of every parameter type.
    const QString listKind = QStringLiteral("year_list");
    auto cannedList = [&](const QString& kind, const QStringList& keys, const QStringList& names) {
      for (qsizetype i = 0; i < keys.size(); ++i) emit writeList(kind, key, keys.at(i), names.at(i), QString());
    };
    if (type == QLatin1String("list")) {
      cannedList(listKind, {"1", "2", "3"}, {"List 1", "List 2", "List 3"});
    } else if (type == QLatin1String("bridgelist")) {
      cannedList(QStringLiteral("bridgelist"), {"1", "2", "3"}, {"Abbott, Mary", "Baker, John", "Clarke, Ruth"});
    } else if (type == QLatin1String("district_list")) {
      cannedList(listKind, {"1", "2", "3"}, {"First District (1)", "Second District (2)", "Third District (3)"});
    } else if (type == QLatin1String("school_list")) {
      cannedList(listKind, {"1", "2", "3"}, {"Elementary (1)", "Middle (2)", "High School (3)"});
    } else if (type == QLatin1String("year_list")) {
      cannedList(listKind, {"2008", "2009", "2010"}, {"2008-2009", "2009-2010", "2010-2011"});
    } else if (type == QLatin1String("file")) {
      for (const char* ext : {"*.dat", "*.exe", "*.*"}) emit writeFile(key, QString::fromLatin1(ext), QString());
    } else if (type == QLatin1String("number")) {
      for (const char* entry : {"min=3", "max=9"}) emit writeNumber(key, QString::fromLatin1(entry), QString());
    } else if (type == QLatin1String("date")) {
      emit writeDate(key, QStringLiteral("2009-09-08"), QStringLiteral("2010-06-18"), QString());
    } else {
      message = noReturn;
      emit writeError(QStringLiteral("No Parameter Return Type Set"), noReturn);
      emit writeProgress(kEnd, -1);
      return 1;
    }
    return n;
  }

  emit writeProgress(kStart, 0);
  int result = 0;
  try {
    if (type == QLatin1String("list")) {
      result = loadList(key);
    } else if (type == QLatin1String("bridgelist")) {
      result = loadBridgelist(key);
    } else if (type == QLatin1String("district_list")) {
      result = loadDistricts(key);
    } else if (type == QLatin1String("school_list")) {
      result = loadSchools(key);
    } else if (type == QLatin1String("year_list")) {
      result = loadSchoolYears(key);
    } else if (type == QLatin1String("file")) {
      for (const QString& ext : record->values) emit writeFile(key, ext, QString());
    } else if (type == QLatin1String("number")) {
      for (const QString& entry : record->values) emit writeNumber(key, entry, QString());
    } else if (type == QLatin1String("date")) {
      result = writeDateEntries(record);
    } else {
      message = noReturn;
      emit writeError(QStringLiteral("No Parameter Return Type Set"), noReturn);
      emit writeProgress(kEnd, -1);
      return 1;
    }
  } catch (...) {
    message = QStringLiteral(
        "Application threw an uncaught exception, please contact Kestrelle Software Support to fix this issue.");
    emit writeError(QStringLiteral("App Problem"), message);
    result = 1;
  }
  emit writeProgress(kEnd, -1);
  return result;
}

int AppBase::loadList(const QString& paramkey) {
  emit writeWarning(QStringLiteral("Not defined"), "Tried to call undefined method: " + paramkey);
  return 1;
}

int AppBase::loadBridgelist(const QString& paramkey) { return AppBase::loadList(paramkey); }
int AppBase::loadDistricts(const QString& paramkey) { return AppBase::loadList(paramkey); }
int AppBase::loadSchools(const QString& paramkey) { return AppBase::loadList(paramkey); }
int AppBase::loadSchoolYears(const QString& paramkey) { return AppBase::loadList(paramkey); }

int AppBase::commandTest(const QString& group, QString& message) {
  emit writeProgress(kStart, 0);
  int result = checkRequirements(group);
  if (result != 0) {
    message = QStringLiteral("Parameter not valid.");
    emit writeTest(QStringLiteral("fail"), group, message);
  } else {
    try {
      result = testGroup(group, message);
    } catch (...) {
      message = appType_ +
                " threw an uncaught exception, please contact Kestrelle Software Support to fix this issue.";
      emit writeError(appType_ + " Problem", message);
      result = 1;
    }
  }
  emit writeProgress(kEnd, -1);
  return result;
}

int AppBase::commandVersion() {
  emit writeProgress(kStart, 1);
  const QString displayName =
      appType_ == QLatin1String("Provider") ? appShortName_ : appShortName_ + " (" + appType_ + ")";
  // The program's own folder: argument 0 may be a bare name found on PATH.
  const QString programFolder = QCoreApplication::instance() != nullptr
                                    ? QCoreApplication::applicationDirPath()
                                    : QFileInfo(values.value(QStringLiteral("apppath"))).absolutePath();
  emit writeVersion(appAlias_, appVersion_, appMinimumVersion_, displayName,
                    programFolder + "/help/" + appUserGuideFileName_);
  emit writeProgress(kEnd, -1);
  return 0;
}

void AppBase::writeSchoolConfDefaults(const QDomElement&) {}

QString AppBase::AppDataPath() {
  const QString method = QStringLiteral("SISConfig::AppDataPath");
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty() || !QDir().mkpath(base)) {
    logEntry(4, "appPath: " + base + " doesn't exist or is blank", method);
    return base;
  }
  if (oldShortName_.isNull()) {
    logEntry(3,
             QStringLiteral("oldShortName_ not defined, please set in ApplicationBase, will try from base appPath "
                            "folder"),
             method);
    return base + QStringLiteral("/Ambervale/");
  }
  const QString path = base + QStringLiteral("/Ambervale/") + oldShortName_;
  logEntry(7, "appPath: " + path, method);
  return path;
}

int AppBase::commandDefaults() {
  const QString method = QStringLiteral("SISConfig::commandDefaults");
  auto fail = [&](const AVConfigReader::Result& r) {
    if (r.logBeforeProgress) logEntry(r.logLevel, r.logText, method);
    emit writeProgress(kStart, 0);
    if (!r.logBeforeProgress) logEntry(r.logLevel, r.logText, method);
    emit writeProgress(kEnd, -1);
    return 1;
  };

  QString path = values.value(QStringLiteral("path"));
  if (path.isEmpty()) {
    const AVConfigReader::Result found = AVConfigReader::Locate(AppDataPath(), configSubfolder());
    if (!found.ok) return fail(found);
    path = found.path;
  }
  logEntry(8, "Path to AVConfig.xml: " + path, method);
  if (path.isEmpty()) {
    AVConfigReader::Result none;
    none.logText = QStringLiteral("No default AVConfig.xml file found");
    none.logLevel = 4;
    none.logBeforeProgress = false;
    return fail(none);
  }

  QDomDocument document;
  const AVConfigReader::Result loaded = AVConfigReader::Load(path, &document);
  if (!loaded.ok) return fail(loaded);

  const QDomNodeList schools = document.documentElement().elementsByTagName(QStringLiteral("AVSchoolConf"));
  emit writeProgress(kStart, schools.count());
  for (int i = 0; i < schools.count(); ++i) {
    const QDomElement element = schools.at(i).toElement();
    if (element.isNull()) continue;
    emit writeSetting(QStringLiteral("start_setting"), -1);
    writeSchoolConfDefaults(element);
    afterSchoolConf();
    emit writeSetting(QStringLiteral("end_setting"), -1);
  }
  emit writeProgress(kEnd, -1);
  return 0;
}

void AppBase::registerAppInfo() {
  registerParams();
  const std::pair<const char*, const QString*> info[] = {
      {"appTitle_", &appTitle_},
      {"appType_", &appType_},
      {"appShortName_", &appShortName_},
      {"appVersion_", &appVersion_},
      {"appFrameworkVersion_", &appFrameworkVersion_},
      {"appAlias_", &appAlias_},
      {"appUserGuideFileName_", &appUserGuideFileName_},
      {"appCopyright_", &appCopyright_},
      {"appFinishedFile_", &appFinishedFile_},
      {"appBuildDate_", &appBuildDate_},
  };
  for (const auto& [key, member] : info) values.insert(QString::fromLatin1(key), *member);
}

void AppBase::LogHeader(const QString& text) {
  LogManager* manager = LogManager::Instance(QString(), QString(), QString(), appTitle_, appVersion_, appBuildDate_);
  const QString method = QStringLiteral("AppBase::LogHeader");
  auto toFile = [&](const QString& line) { manager->writeToSink(8, LogManager::kFileSink, line, method); };
  toFile("App Framework Version: " + appFrameworkVersion_);
  toFile(text);
  toFile("Command: " + values.value(QStringLiteral("command")));
  QStringList setSwitches;
  for (const QString& key : switchNames_)
    if (switchValues.value(key)) setSwitches << key;
  toFile("Switches: " + setSwitches.join(QStringLiteral(", ")));
  for (const QString& key : optionNames_) {
    const QString v = values.value(key);
    if (v.isEmpty()) continue;
    const AppParam* record = params_.value(key, nullptr);
    // Passwords and keys without a record (the plain key of an encoded password) never show a value.
    if (record == nullptr || record->type == QLatin1String("password")) {
      toFile(key + " is internal only.");
    } else {
      toFile(key + "=" + v);
    }
  }
  toFile("appath=" + values.value(QStringLiteral("apppath")));
}

// ---------------------------------------------------------------------------------
// Validation mode: canned outcomes so a front end can test its handling of each.

int AppBase::cannedOutcome(int n) {
  if (n == 3) {
    emit writeProgress(kStart, 0);  // a progress that never ends
  } else if (n != 2) {
    emptyProgressPair();
  }
  return n;
}

int AppBase::validateParams(int n, QString& message) {
  const QString paramkey = values.value(QStringLiteral("paramkey"));
  if (n == 0) return commandParams(message);
  if (n == 1 && !paramkey.isEmpty()) {
    emit writeWarning(QStringLiteral("connection"), QStringLiteral("Required parameter missing."));
    emit writeMissing(QStringLiteral("dsn"), QStringLiteral("DSN missing or blank."));
    message = QStringLiteral("Requirements for group were not met, ie missing/incorrect parameters.");
  } else if (n == 4 && paramkey.isEmpty()) {
    message = QStringLiteral("No parameters for this group");
    emit writeWarning(QStringLiteral("group"), message);
  } else if (n == 4) {
    message = paramkey + QStringLiteral(" does not exist in this App.");
    emit writeWarning(QStringLiteral("paramkey"), message);
  }
  return cannedOutcome(n);
}

int AppBase::validateTest(int n, const QString& group, QString& message) {
  if (n != 0 && n != 1) return cannedOutcome(n);
  emit writeProgress(kStart, 0);
  if (n == 0) {
    emit writeProgressIncrement(QStringLiteral("Beginning test..."));
    message = QStringLiteral("Connection Successful.");
    emit writeTest(QStringLiteral("success"), group, message);
  } else {
    message = QStringLiteral("Parameter not valid.");
    emit writeTest(QStringLiteral("fail"), group, message);
  }
  emit writeProgress(kEnd, -1);
  return n;
}

int AppBase::validateVersion(int n) {
  if (n == 0) {
    commandVersion();
  } else if (n == 1) {
    emit writeProgress(kStart, 1);
  } else if (n != 2) {
    emptyProgressPair();
  }
  return n;
}

int AppBase::validateDefaults(int n) { return cannedOutcome(n); }

int AppBase::validateReserved(int n) { return cannedOutcome(n); }

// ---------------------------------------------------------------------------------
// Toolkit messages

void AppBase::qMessageOutput(QtMsgType type, const QMessageLogContext&, const QString& text) {
  LogManager* log = LogManager::Instance();
  SISMessageWriter* writer = SISMessageWriter::Instance();
  const QString method = QStringLiteral("AppBase::qMessageOutput");
  const QString key = QStringLiteral("options");
  switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
      log->log(8, text, method);
      break;
    case QtWarningMsg:
      log->log(4, text, method);
      writer->outWarning(key, text);
      break;
    case QtCriticalMsg:
      log->log(3, text, method);
      writer->outError(key, text);
      break;
    case QtFatalMsg:
      log->log(2, text, method);
      writer->outError(key, text);
      break;
  }
}
