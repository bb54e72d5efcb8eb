#pragma once

#include <cstdint>
#include <vector>

#include "foundation/x_date.h"
#include "foundation/x_date_time.h"
#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

class LogSink;

//! One setting of the run configuration file: element, attribute, value.
struct SchoolConfigItem {
  //! Element name, e.g. "LastDSN".
  XString element;
  //! Its one attribute, e.g. "LastDSNValue".
  XString attribute;
  //! The value as stored.
  XString value;
};

//! The values of the current run that the run configuration file records.
struct BridgeConfigValues {
  //! District text (empty in this bridge).
  XString district;
  //! The school id.
  XString schoolNumber;
  //! The creator name of the pragmas.
  XString sis;
  //! Two-digit school year.
  XString schoolYear;
  //! Master file path (empty in this bridge).
  XString masterFile;
  //! Master folder path, ending in "/".
  XString masterFolder;
  //! Workgroup security file path.
  XString securityFile;
  //! Data source name of the connection.
  XString dsn;
  //! The application version.
  XString bridgeVersion;
  XString globalFolder;
  //! Overlap in days as text; empty when the cache mode never read it.
  XString overlapInDays;
  //! Date of the last attendance export (may be null).
  XDate updateDate;
  //! Date and time of the last attendance export (may be null).
  XDateTime updateDateTime;
};

//! "SchoolConfig.xml" in the import folder: what the last run exported from and up to
//! when. A missing, unreadable or malformed file reads as no settings, never an error.
class SchoolConfig {
 public:
  //! The file name inside the import folder.
  static constexpr const char* kFileName = "SchoolConfig.xml";
  //! Ending of the file's name while Save writes it; the complete file then takes its name.
  static constexpr const char* kPartSuffix = ".part";
  //! Number of settings a complete file holds.
  static constexpr int32_t kSettingCount = 14;

  //! "UpdateDateValue" parsed with "dd-mmm-yyyy"; null when missing or not a date.
  static XDate ReadUpdateDate(XFileSpec importFolder);
  //! "UpdateDateTimeValue" parsed with "dd-mmm-yyyy hh:nn:ss"; null when missing or unparsable.
  static XDateTime ReadUpdateDateTime(XFileSpec importFolder);
  //! "OverlapValue" as stored; empty when missing.
  static XString ReadOverlapInDays(XFileSpec importFolder);
  //! Folder spec of "GlobalFolderValue"; an empty spec when missing or empty.
  static XFileSpec ReadGlobalFolder(XFileSpec importFolder);

  //! Reads the whole file into the items (known settings only; empty when unreadable).
  void Read(XFileSpec importFolder);
  //! Reads the file and compares it with current: true when it lacks a setting or a
  //! compared value differs (ignoring case). Each difference is logged at level 7.
  bool Changed(XFileSpec importFolder, const BridgeConfigValues& current, LogSink& log);
  //! Puts the current values (dates one day back) and writes the file; empties the items.
  //! The file is replaced in one step, so it is always the old or the new one in whole.
  //! Throws XException on file errors.
  void Save(XFileSpec importFolder, const BridgeConfigValues& current);

  //! Replaces the item with the same element, or inserts it in element order.
  void Put(const XString& element, const XString& attribute, const XString& value);
  //! The items in element order.
  const std::vector<SchoolConfigItem>& Items() const { return m_Items; }

 private:
  std::vector<SchoolConfigItem> m_Items;
};
