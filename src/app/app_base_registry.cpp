// The parameter registry: groups, parameters and requirement checks.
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

// ---------------------------------------------------------------------------------
// Registry

void AppBase::addGroup(const QString& name) {
  // An existing group keeps its records; only a new name gets an empty list.
  if (!groups_.contains(name)) groups_.insert(name, {});
}

AppParam* AppBase::addParam(const QString& group, const QString& paramkey, const QString& paramname,
                            const QString& type, const QString& help, const QString& defaultValue) {
  // For this entry point, a flag label that is too long is logged at level 4.
  return registerParam(group, paramkey, paramname, type, help, defaultValue, QStringLiteral("AppBase::addParam"), 4);
}

void AppBase::addParamRows(const QString& group, std::span<const ParamRow> rows) {
  // Row texts are read as UTF-8, and every row gets an empty default value.
  for (const ParamRow& r : rows)
    addParam(group, QString::fromUtf8(r.key), QString::fromUtf8(r.name), QString::fromUtf8(r.type),
             QString::fromUtf8(r.help), QString());
}

AppParam* AppBase::registerParam(const QString& group, const QString& paramkey, const QString& paramname,
                                 const QString& type, const QString& help, const QString& defaultValue,
                                 const QString& method, int tooLongLevel) {
  // Every key goes into exactly one of the switch and option name lists, chosen by type.
  if (type == QLatin1String("switch")) {
    switchNames_.append(paramkey);
  } else {
    optionNames_.append(paramkey);
  }
  if (type == QLatin1String("password")) {
    // For example, "pwdencode" gives the plain key "pwd", which is then accepted as an option too.
    // A key without "encode" comes out unchanged and is only logged.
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
  // Flag labels are cut to 15 characters after logging, so "No Staff Export" (15 characters)
  // passes unchanged.
  if (type == QLatin1String("flag") && name.length() > 15) {
    logEntry(tooLongLevel, "Parameter: " + paramkey + " has a paramname that is too long: " + name, method);
    name.truncate(15);
  }
  return setParam(group, paramkey, name, type, help, defaultValue);
}

// Returns nullptr when the group was never added. A key already in that group is updated in place,
// keeping its stored default value and required keys. Otherwise paramStore_ owns the new record,
// which is indexed both in the group's list and in params_ by key.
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

// Tries the exact key, then the key with "encode" appended, then the key with every "encode"
// removed. For example, "pwd" finds the "pwdencode" record.
AppParam* AppBase::findParam(const QString& key) const {
  if (AppParam* r = params_.value(key, nullptr)) return r;
  if (AppParam* r = params_.value(key + QStringLiteral("encode"), nullptr)) return r;
  return params_.value(QString(key).remove(QStringLiteral("encode")), nullptr);
}

void AppBase::addRequirement(const QString& name, const QStringList& keys) { requirementSets_[name].append(keys); }

void AppBase::addPrerequisite(const QString& name, const QString& group) { prerequisites_[name].append(group); }

// Prerequisite groups are checked first, recursively. The group then passes if it has no
// requirement sets, if it meets an empty set, or if every key of some set has a value; sets are
// tried in the order they were added. Only when all of them fail is the group itself reported
// missing and 1 returned.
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
    // The call comes before || failed, so checkRequiredValue runs for every key even after one has
    // failed.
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
  // An empty key always passes. A blank value is reported under the exact record if there is one,
  // else under a related record found by findParam, else with a generic text. For example, "pwd"
  // is reported as "pwdencode".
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

// True only when validate parses as a base-10 integer. n is written only then, so an absent or
// non-numeric value leaves it unchanged.
bool AppBase::validationCase(int* n) {
  bool ok = false;
  const int parsed = values.value(QStringLiteral("validate")).toInt(&ok, 10);
  if (ok && n != nullptr) *n = parsed;
  return ok;
}
