// Application information: version, defaults from AVConfig.xml, the log header.
#include "app/app_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/app_progress_p.h"
#include "app/av_config_reader.h"
#include "foundation/x_clock.h"
#include "log/log_manager.h"
#include "log/secret_mask.h"
#include "messages/message_connections.h"
#include "messages/sis_message_writer.h"

int AppBase::commandVersion() {
  // One progress step of total 1, closed before answering 0.
  emit writeProgress(kStart, 1);
  // A "Provider" shows its short name alone; otherwise the type follows, so short name "X" with
  // type "Tool" gives "X (Tool)".
  const QString displayName =
      appType_ == QLatin1String("Provider") ? appShortName_ : appShortName_ + " (" + appType_ + ")";
  // The program's own folder: argument 0 may be a bare name found on PATH.
  const QString programFolder = QCoreApplication::instance() != nullptr
                                    ? QCoreApplication::applicationDirPath()
                                    : QFileInfo(values.value(QStringLiteral("apppath"))).absolutePath();
  // The guide path is built from the program folder, so it points into that folder's "help"
  // subfolder.
  emit writeVersion(appAlias_, appVersion_, appMinimumVersion_, displayName,
                    programFolder + "/help/" + appUserGuideFileName_);
  emit writeProgress(kEnd, -1);
  return 0;
}

// The base class writes no setting lines; subclasses override this.
void AppBase::writeSchoolConfDefaults(const QDomElement&) {}

QString AppBase::AppDataPath() {
  const QString method = QStringLiteral("SISConfig::AppDataPath");
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // An empty base or one that cannot be created is returned as it is after a warning, so callers
  // may receive an empty path.
  if (base.isEmpty() || !QDir().mkpath(base)) {
    logEntry(4, "appPath: " + base + " doesn't exist or is blank", method);
    return base;
  }
  // Only a never-assigned name takes this branch; an assigned empty name yields the same folder
  // but logs at level 7 instead of 3.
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
  // logBeforeProgress decides whether the log line comes before the empty progress pair or inside
  // it; every failure answers 1.
  auto fail = [&](const AVConfigReader::Result& r) {
    if (r.logBeforeProgress) logEntry(r.logLevel, r.logText, method);
    emit writeProgress(kStart, 0);
    if (!r.logBeforeProgress) logEntry(r.logLevel, r.logText, method);
    emit writeProgress(kEnd, -1);
    return 1;
  };

  // An explicit path value wins; only without one is AVConfig.xml searched below AppDataPath and
  // the subfolder.
  QString path = values.value(QStringLiteral("path"));
  if (path.isEmpty()) {
    const AVConfigReader::Result found = AVConfigReader::Locate(AppDataPath(), configSubfolder());
    if (!found.ok) return fail(found);
    path = found.path;
  }
  logEntry(8, "Path to AVConfig.xml: " + path, method);
  // A successful search can still return an empty path, which fails here as no file found.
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

  // elementsByTagName matches at any depth, not only direct children; the progress total counts
  // every match.
  const QDomNodeList schools = document.documentElement().elementsByTagName(QStringLiteral("AVSchoolConf"));
  emit writeProgress(kStart, schools.count());
  for (int i = 0; i < schools.count(); ++i) {
    const QDomElement element = schools.at(i).toElement();
    if (element.isNull()) continue;
    // Each school's lines are framed by a setting start and end, with the afterSchoolConf hook run
    // before the end.
    emit writeSetting(QStringLiteral("start_setting"), -1);
    writeSchoolConfDefaults(element);
    afterSchoolConf();
    emit writeSetting(QStringLiteral("end_setting"), -1);
  }
  emit writeProgress(kEnd, -1);
  return 0;
}

void AppBase::registerAppInfo() {
  // The subclass's parameters are registered first, so the information below overwrites any value
  // stored under the same keys.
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
  // Keys are the member names themselves, e.g. values["appVersion_"]; oldShortName_ and
  // appMinimumVersion_ are not stored.
  for (const auto& [key, member] : info) values.insert(QString::fromLatin1(key), *member);
}

void AppBase::LogHeader(const QString& text) {
  LogManager* manager = LogManager::Instance(QString(), QString(), QString(), appTitle_, appVersion_, appBuildDate_);
  const QString method = QStringLiteral("AppBase::LogHeader");
  // Every header line goes to the file sink only, at level 8, never to the front end.
  auto toFile = [&](const QString& line) { manager->writeToSink(8, LogManager::kFileSink, line, method); };
  toFile("App Framework Version: " + appFrameworkVersion_);
  toFile(text);
  toFile("Command: " + values.value(QStringLiteral("command")));
  QStringList setSwitches;
  // Only switches that are on are listed, in registration order.
  for (const QString& key : switchNames_)
    if (switchValues.value(key)) setSwitches << key;
  toFile("Switches: " + setSwitches.join(QStringLiteral(", ")));
  for (const QString& key : optionNames_) {
    const QString v = values.value(key);
    // Options without a value are left out of the header entirely.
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
