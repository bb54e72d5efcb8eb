#include "export/school_config.h"

#include <algorithm>

#include "foundation/x_xml_file.h"
#include "log/log_sink.h"

namespace {
const char* const kRoot = "SchoolConfig";
const char* const kDateFormat = "dd-mmm-yyyy";
const char* const kDateTimeFormat = "dd-mmm-yyyy hh:nn:ss";

struct Setting {
  const char* element;
  const char* attribute;
};

// Every setting the file holds, in element order (which is also the file order).
const Setting kSettings[] = {
    {"GlobalFolder", "GlobalFolderValue"},
    {"LastBridgeLogLevel", "LastBridgeLogLevelValue"},
    {"LastBridgeVersion", "LastBridgeVersionValue"},
    {"LastDSN", "LastDSNValue"},
    {"LastDistrict", "LastDistrictValue"},
    {"LastMasterFile", "LastMasterFileValue"},
    {"LastMasterFolder", "LastMasterFolderValue"},
    {"LastSchoolNumber", "LastSchoolNumberValue"},
    {"LastSchoolYear", "LastSchoolYearValue"},
    {"LastSecurityFile", "LastSecurityFileValue"},
    {"OverlapInDays", "OverlapValue"},
    {"SIS", "SISValue"},
    {"UpdateDate", "UpdateDateValue"},
    {"UpdateDateTime", "UpdateDateTimeValue"},
};

// The settings that tell whether the cached attendance still belongs to this school,
// year and source; the dates, the overlap and the global folder do not.
struct ComparedSetting {
  const char* element;
  const char* attribute;
  const char* message;
  XString BridgeConfigValues::*current;
};
const ComparedSetting kCompared[] = {
    {"LastDistrict", "LastDistrictValue", "District Changed. Old=", &BridgeConfigValues::district},
    {"LastSchoolNumber", "LastSchoolNumberValue", "School Changed. Old=", &BridgeConfigValues::schoolNumber},
    {"SIS", "SISValue", "SIS Changed. Old=", &BridgeConfigValues::sis},
    {"LastSchoolYear", "LastSchoolYearValue", "Year Changed. Old=", &BridgeConfigValues::schoolYear},
    {"LastMasterFile", "LastMasterFileValue", "MasterFile Changed. Old=", &BridgeConfigValues::masterFile},
    {"LastMasterFolder", "LastMasterFolderValue",
     "MasterFolder Changed. Old=", &BridgeConfigValues::masterFolder},
    {"LastSecurityFile", "LastSecurityFileValue",
     "Security File Changed. Old=", &BridgeConfigValues::securityFile},
    {"LastDSN", "LastDSNValue", "DSN Changed. Old=", &BridgeConfigValues::dsn},
    {"LastBridgeVersion", "LastBridgeVersionValue",
     "Version Changed. Old=", &BridgeConfigValues::bridgeVersion},
};

const Setting* FindSetting(const XString& element) {
  for (const Setting& setting : kSettings) {
    if (element == setting.element) {
      return &setting;
    }
  }
  return nullptr;
}

// Calls visit(element, attribute, value) for the first attribute of every element of the
// file. A missing or unreadable file, or one with another root, visits nothing.
template <typename Visit>
void VisitElements(XFileSpec importFolder, Visit visit) {
  importFolder.SetName(SchoolConfig::kFileName);
  // Opening for reading creates a missing file; a run that has never saved its
  // configuration must not leave an empty one behind.
  if (!importFolder.Exists()) return;
  try {
    XXmlFile xml;
    if (!xml.OpenAndCheckRoot(importFolder, kRoot)) {
      xml.CloseReading();
      return;
    }
    XString element;
    while (xml.NextElement(element)) {
      XString attribute;
      XString value;
      if (xml.Attribute(attribute, value)) {
        visit(element, attribute, value);
      }
      xml.SkipLine();
    }
    xml.CloseReading();
  } catch (const std::exception&) {
    // An unreadable file is a file without settings: the run starts afresh.
  }
}

XString ReadValue(const XFileSpec& importFolder, const char* element, const char* attribute) {
  XString result;
  VisitElements(importFolder, [&](const XString& name, const XString& attributeName, const XString& value) {
    if (name == element && attributeName == attribute) {
      result = value;
    }
  });
  return result;
}
}  // namespace

XDate SchoolConfig::ReadUpdateDate(XFileSpec importFolder) {
  XDate date;
  date.Parse(kDateFormat, ReadValue(importFolder, "UpdateDate", "UpdateDateValue"));
  return date;
}

XDateTime SchoolConfig::ReadUpdateDateTime(XFileSpec importFolder) {
  XDateTime dateTime;
  if (!dateTime.Parse(kDateTimeFormat, ReadValue(importFolder, "UpdateDateTime", "UpdateDateTimeValue"))) {
    return XDateTime();
  }
  return dateTime;
}

XString SchoolConfig::ReadOverlapInDays(XFileSpec importFolder) {
  return ReadValue(importFolder, "OverlapInDays", "OverlapValue");
}

XFileSpec SchoolConfig::ReadGlobalFolder(XFileSpec importFolder) {
  const XString path = ReadValue(importFolder, "GlobalFolder", "GlobalFolderValue");
  XFileSpec folder;
  if (path.IsEmpty()) {
    return folder;
  }
  try {
    folder.SetPath(path);
    folder.MakeFolderSpec();
  } catch (const std::exception&) {
    return XFileSpec();  // a relative or overlong path names no usable folder
  }
  return folder;
}

void SchoolConfig::Read(XFileSpec importFolder) {
  m_Items.clear();
  VisitElements(importFolder, [this](const XString& element, const XString& attribute, const XString& value) {
    const Setting* setting = FindSetting(element);
    if (setting != nullptr && attribute == setting->attribute) {
      Put(element, attribute, value);
    }
  });
}

bool SchoolConfig::Changed(XFileSpec importFolder, const BridgeConfigValues& current, LogSink& log) {
  Read(importFolder);
  if (static_cast<int32_t>(m_Items.size()) != kSettingCount) {
    return true;
  }
  bool changed = false;
  for (const SchoolConfigItem& item : m_Items) {
    for (const ComparedSetting& setting : kCompared) {
      if (item.element.CompareNoCase(setting.element) != 0 ||
          item.attribute.CompareNoCase(setting.attribute) != 0) {
        continue;
      }
      const XString& now = current.*setting.current;
      if (item.value.ToLower() != now.ToLower()) {
        log.Log(7, setting.message + item.value + " new=" + now, XString());
        changed = true;
      }
    }
  }
  return changed;
}

void SchoolConfig::Save(XFileSpec importFolder, const BridgeConfigValues& current) {
  Put("SIS", "SISValue", current.sis);
  Put("LastBridgeVersion", "LastBridgeVersionValue", current.bridgeVersion);
  Put("LastSchoolNumber", "LastSchoolNumberValue", current.schoolNumber);
  Put("LastDistrict", "LastDistrictValue", current.district);
  Put("LastSchoolYear", "LastSchoolYearValue", current.schoolYear);
  Put("LastDSN", "LastDSNValue", current.dsn);
  Put("LastMasterFile", "LastMasterFileValue", current.masterFile);
  Put("LastMasterFolder", "LastMasterFolderValue", current.masterFolder);
  Put("LastSecurityFile", "LastSecurityFileValue", current.securityFile);
  Put("GlobalFolder", "GlobalFolderValue", current.globalFolder);

  // The next run reads attendance again from one day before the last export.
  XDate updateDate = current.updateDate;
  if (updateDate.IsNull() || updateDate.DayNumber() == 0) {
    updateDate = current.updateDateTime.Date();
  }
  if (!updateDate.IsNull()) {
    updateDate.SubtractDays(1);
  }
  Put("UpdateDate", "UpdateDateValue", updateDate.Format(kDateFormat));

  XDateTime updateDateTime = current.updateDateTime;
  if (!updateDateTime.IsNull()) {
    updateDateTime.Subtract(1);
  }
  // Without a time of day the value is written empty: the format's time letters would
  // otherwise stay in the file as "hh:nn:ss" and read back as a date-time.
  const XString updateDateTimeText =
      updateDateTime.Time().IsNull() ? XString() : updateDateTime.Format(kDateTimeFormat);
  Put("UpdateDateTime", "UpdateDateTimeValue", updateDateTimeText);

  Put("OverlapInDays", "OverlapValue", current.overlapInDays);
  Put("LastBridgeLogLevel", "LastBridgeLogLevelValue", "7");

  // Written beside the file and put in its place when complete: a run stopped half-way
  // would otherwise leave a file that reads as a changed configuration, and the next run
  // would delete the update files the importer has not read yet.
  XFileSpec file = importFolder;
  file.SetName(kFileName);
  XFileSpec part = importFolder;
  part.SetName(XString(kFileName) + kPartSuffix);
  XXmlFile xml;
  xml.Open(part, kRoot);
  for (const SchoolConfigItem& item : m_Items) {
    xml.StartElement(item.element);
    xml.Attribute(item.attribute, item.value);
    xml.EndStartTag(true);
  }
  xml.Close(kRoot, true);
  part.RenameTo(file, true);
  file.SyncFolder();
  m_Items.clear();
}

void SchoolConfig::Put(const XString& element, const XString& attribute, const XString& value) {
  auto position =
      std::lower_bound(m_Items.begin(), m_Items.end(), element,
                       [](const SchoolConfigItem& item, const XString& name) { return item.element < name; });
  if (position != m_Items.end() && position->element == element) {
    position->attribute = attribute;
    position->value = value;
    return;
  }
  m_Items.insert(position, SchoolConfigItem{element, attribute, value});
}
