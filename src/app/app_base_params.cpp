// The params command: a group's records or one parameter's values.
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

// Answers in two ways. With no paramkey it lists every record of the named group, between a start
// marker that carries the record count and an end marker. With a paramkey it checks that
// parameter's group prerequisites and required keys, then hands over to writeParamValues. Each
// failure sets message, sends a warning or missing lines, and returns non-zero.
int AppBase::commandParams(QString& message) {
  const QString paramkey = values.value(QStringLiteral("paramkey"));
  if (paramkey.isEmpty()) {
    const QString group = values.value(QStringLiteral("group"));
    // An absent group value reads as the empty string, which fails here unless a group with an
    // empty name was added.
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
  // Each prerequisite group of the record's group goes through checkRequirements, which also
  // recurses into that group's own prerequisites. The first non-zero code is returned as it is.
  for (const QString& group : prerequisites_.value(record->group)) {
    if (group.isEmpty()) continue;
    if (const int code = checkRequirements(group); code != 0) {
      emptyProgressPair();
      tellMissing(QStringLiteral("params"), group);
      message = QStringLiteral("Requirements for group were not met, ie missing/incorrect parameters.");
      return code;
    }
  }
  // requiredKeys always begins with the empty key, which checkRequiredValue passes, so a record
  // with no added keys passes. Every key is still checked, so each missing one gets its own line.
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

// Date records hold two or three fixed entries: start, end and an optional default. For example,
// values {"2009-09-08", "2010-06-18"} give writeDate with an empty default. Zero entries write
// nothing and still succeed, while one entry, or four or more, is reported as a settings error
// with result 1.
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

// In validation mode, fixed entries stand in for real lookups and the parsed validate number is
// returned; no progress markers are sent unless the type is unknown. Otherwise the type selects a
// loader or the record's fixed entries, between start and end markers. The end marker follows the
// start marker exactly once on every path.
int AppBase::writeParamValues(const AppParam* record, QString& message) {
  const QString& key = record->paramkey;
  const QString& type = record->type;
  const QString noReturn = QStringLiteral("No parameter return set for type: ") + type;
  // Stays 0 unless validationCase parses a number; with validate=0 the canned entries are written
  // and 0 is returned.
  int n = 0;
  if (validationCase(&n)) {
    // Canned entries let a front end test its handling of every parameter type.
    const QString listKind = QStringLiteral("year_list");
    auto cannedList = [&](const QString& kind, const QStringList& keys, const QStringList& names) {
      // names is indexed by position in keys, so both lists must be the same length.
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
  // Loaders may throw. Any exception becomes an error message and result 1, and the shared end
  // marker below still follows.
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
      // Returns here with its own end marker, so the shared end marker below is not sent a second
      // time.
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

// Default loader: it warns that no list is defined for this key and fails.
int AppBase::loadList(const QString& paramkey) {
  emit writeWarning(QStringLiteral("Not defined"), "Tried to call undefined method: " + paramkey);
  return 1;
}

// The qualified calls bind to AppBase::loadList directly, without virtual dispatch. Each default
// loader therefore warns and fails even where loadList itself is overridden.
int AppBase::loadBridgelist(const QString& paramkey) { return AppBase::loadList(paramkey); }
int AppBase::loadDistricts(const QString& paramkey) { return AppBase::loadList(paramkey); }
int AppBase::loadSchools(const QString& paramkey) { return AppBase::loadList(paramkey); }
int AppBase::loadSchoolYears(const QString& paramkey) { return AppBase::loadList(paramkey); }
