/*
 * Configures the application object for one database extractor: its identity texts, the connection
 * and school parameter groups, and the requirements that link them. The constructor sets the
 * identity fields, registers both groups' rows, and then adds the requirement sets and the
 * prerequisite. The group tests and the school, school-year and bridge-list loaders pass the
 * current values map to the engine. Each turns the result into test or list messages, and a failed
 * engine call gives a warning and result 1. writeSchoolConfDefaults turns attributes of a
 * configuration element into setting messages.
 */
#include "app/bridge_base.h"

#include "dataaccess/formatters/school_year_text.h"
#include "engine/exp_engine.h"

namespace {

// Used as the build date of the log banner: "Mmm dd yyyy hh:mm:ss".
QString buildDate() {
  // Adjacent string literals are joined, so the text is fixed when this file is compiled.
  return QStringLiteral(__DATE__ " " __TIME__);
}

}  // namespace

// The school params are logged once both groups are registered. The requirement sets, added last,
// name those groups and their keys.
BridgeBase::BridgeBase(QObject* parent) : SISConfig(parent) {
  appTitle_ = QStringLiteral("Kestrelle Data Extractor for Ilvane");
  appType_ = QStringLiteral("Data Extractor");
  appShortName_ = QStringLiteral("Ilvane");
  oldShortName_ = QStringLiteral("Ilvane");
  appVersion_ = QStringLiteral("4.1.1.1");
  appMinimumVersion_ = QStringLiteral("2.00.0033");
  appAlias_ = QStringLiteral("ilvane");
  appUserGuideFileName_ = QStringLiteral("IlvaneGuide.pdf");
  appCopyright_ = QStringLiteral("2008-2026");
  appFinishedFile_ = QStringLiteral("finished_bridge.tmp");
  appBuildDate_ = buildDate();
  registerAppInfo();
  registerConnectionParams();
  registerSchoolParams();
  logEntry(8, QStringLiteral("School Params set."), QStringLiteral("BridgeBase::BridgeBase"));
  registerRequirements();
}

BridgeBase::~BridgeBase() = default;

void BridgeBase::registerConnectionParams() {
  static const ParamRow kRows[] = {
      {"rdHeader", "Ilvane Remote Database Setup", "header", ""},
      {"rdlabel",
       "Fill in the edit box below to tell the bridge which DSN to use.  If you are not using SQL Server, "
       "leave "
       "this field blank.  Please refer to the user guide on how to setup a DSN.",
       "label", ""},
      {"dsn", "DSN", "edit", "Name of MS SQL Server DSN from existing Data Source"},
      {"ldheader", "Ilvane Local Database Setup", "header", ""},
      {"ldlabel",
       "Click on the top browse button and navigate to your schools Ilvane folder then click on the next "
       "browse "
       "button and navigate to your mdw file that contains your security settings.",
       "label", ""},
      {"masterfolder", "Ilvane Folder", "folder", "Folder where Ilvane mdb files are stored."},
      {"securityfile", "Security File", "file", "Folder where Ilvane mdb files are stored."},
      {"lheader", "Ilvane Login", "header", ""},
      {"llabel", "Please enter the username and password you use to log into Ilvane.", "label", ""},
      {"user", "Username", "edit", "Username corresponding to Ilvane/Database login"},
      {"pwdencode", "Password", "password", "Password  corresponding to Ilvane/Database login"},
  };
  // "pwdencode" has type password and contains "encode", so the plain key "pwd" is accepted as an
  // option too. The connection requirements use both spellings.
  addParamRows(QStringLiteral("connection"), kRows);
  // For scheduled runs: a password on the command line can be read by any local user.
  addPasswordFileOption(QStringLiteral("pwdfile"), QStringLiteral("pwd"));
  // The pre-flight report's form: plain lines for people, JSON for monitoring.
  addCommandOption(QStringLiteral("format"));
  // The values of a file-type record become the extension filters that writeParamValues sends;
  // here that is one filter for security files. A missing record is only logged.
  if (AppParam* security = paramRecord(QStringLiteral("securityfile"))) {
    security->values = {QStringLiteral("*.MDW")};
  } else {
    logEntry(3, QStringLiteral("Tried to set values on a non-existent item: Master File"),
             QStringLiteral("SISConfig"));
  }
}

void BridgeBase::registerSchoolParams() {
  static const ParamRow kRows[] = {
      {"schoolheader", "School Information", "header", ""},
      {"schoollabel", "Please select the School Number of this school:", "label", ""},
      {"school", "School Number", "school_list", "Choose the School or Building number for your school"},
      {"configheader", "Ilvane Configuration", "header", ""},
      {"configlabel",
       "Select \"No Staff Export\", if you do not wish your staff information to be exported.  Select \"No "
       "Linked "
       "Staff\" if your Staff ID and Teacher ID do not refer to the same person.",
       "label", ""},
      {"allstaff", "No Staff Export", "flag",
       "Uncheck this if you want staff in addition to teachers.  See User Guide for more info"},
      {"linkstaff", "No Linked Staff", "flag",
       "Uncheck if staff and teacher ID correspond to same person. See User Guide for more info"},
      {"filterphotos", "Filter Photos", "flag",
       "Check to exclude photo export from Ilvane Database.  See User Guide for more info"},
  };
  // The school number is a school_list, so its entries come from loadSchools. The three flag
  // labels are 15 characters or fewer, so none is cut.
  addParamRows(QStringLiteral("school"), kRows);
}

void BridgeBase::registerRequirements() {
  // The school group needs the school key, and checkRequirements checks its connection
  // prerequisite first.
  addRequirement(QStringLiteral("school"), {QStringLiteral("school")});
  addPrerequisite(QStringLiteral("school"), QStringLiteral("connection"));
  const QString connection = QStringLiteral("connection");
  // Four alternatives, any one of which lets the group pass: a DSN, or a folder with a security
  // file, each with user and either the plain or the encoded password. For example, with dsn blank
  // but masterfolder, securityfile, user and pwd filled, the first two fail and the third passes.
  addRequirement(connection, {"dsn", "user", "pwd"});
  addRequirement(connection, {"dsn", "user", "pwdencode"});
  addRequirement(connection, {"masterfolder", "securityfile", "user", "pwd"});
  addRequirement(connection, {"masterfolder", "securityfile", "user", "pwdencode"});
}

// Only the connection and school groups are known. The engine may set message, but a fixed pass or
// fail text then replaces it. The test line carries that text, and the result is 0 on pass and 1
// on fail. An unknown group sends an error and no test line.
int BridgeBase::testGroup(const QString& group, QString& message) {
  emit writeProgressIncrement(QStringLiteral("Beginning test..."));
  bool passed = false;
  if (group == QLatin1String("connection")) {
    passed = engine()->ValidateConnection(values, message);
    message = passed ? QStringLiteral("Connection Successful.") : QStringLiteral("Connection Failed.");
  } else if (group == QLatin1String("school")) {
    passed = engine()->ValidateSchoolNumber(values, message);
    message = passed ? QStringLiteral("School Validated.") : QStringLiteral("School Not Valid.");
  } else {
    message = QStringLiteral(
        "Group is undefined, there is a problem with the bridge, please report this problem to Kestrelle "
        "Support.");
    emit writeError(QStringLiteral("Group Undefined"), message);
    return 1;
  }
  emit writeTest(passed ? QStringLiteral("success") : QStringLiteral("fail"), group, message);
  return passed ? 0 : 1;
}

int BridgeBase::loadSchools(const QString& paramkey) {
  ExpEngine::PairList list;
  QString message;
  if (!engine()->LoadSchoolList(values, list, message)) {
    emit writeWarning(
        QStringLiteral("Loading Schools Failed"),
        QStringLiteral("Loading Schools failed.  Consult the logs to discover what the problem is."));
    return 1;
  }
  for (const auto& [code, name] : list) {
    // Shows the name with the code in brackets, or only the code when the name is empty or equal
    // to it. For example, code "3" with name "High School" gives "High School (3)".
    const QString display = name.isEmpty() || name == code ? code : name + " (" + code + ")";
    emit writeList(QStringLiteral("school_list"), paramkey, code, display, QString());
  }
  return 0;
}

int BridgeBase::loadSchoolYears(const QString& paramkey) {
  ExpEngine::PairList list;
  QString message;
  if (!engine()->LoadSchoolYearList(values, list, message)) {
    emit writeWarning(
        QStringLiteral("Loading School Years Failed"),
        QStringLiteral("Loading School Years failed.  Consult the logs to discover what the problem is."));
    return 1;
  }
  for (const auto& [key, text] : list) {
    // An empty text is replaced by one that SchoolYearText builds from the year key.
    const QString shown = text.isEmpty() ? SchoolYearText(XString::FromQString(key)).ToQString() : text;
    emit writeList(QStringLiteral("year_list"), paramkey, key, shown, QString());
  }
  return 0;
}

int BridgeBase::loadBridgelist(const QString& paramkey) {
  ExpEngine::PairList list;
  QString message;
  if (!engine()->LoadBridgeList(paramkey, values, list, message)) {
    // Unlike the other loaders, this warning is keyed by the parameter itself.
    emit writeWarning(
        paramkey,
        QStringLiteral("Loading Bridgelist failed.  Consult the logs to discover what the problem is."));
    return 1;
  }
  for (const auto& [key, name] : list)
    emit writeList(QStringLiteral("bridgelist"), paramkey, key, name, QString());
  return 0;
}

// No engine call is made, so district lists always warn and fail.
int BridgeBase::loadDistricts(const QString&) {
  emit writeWarning(
      QStringLiteral("Loading District Failed"),
      QStringLiteral("Loading Districts failed.  Consult the logs to discover what the problem is."));
  return 1;
}

// Each row names the group, the parameter key and the element attribute. Six settings are sent in
// this order, with an empty value for any attribute the element lacks.
void BridgeBase::writeSchoolConfDefaults(const QDomElement& element) {
  static const char* const kSettings[][3] = {
      {"default", "path", "SISImportFolder"},
      {"connection", "dsn", "SISDSN"},
      {"connection", "masterfolder", "SISMasterFolder"},
      {"connection", "user", "SISUserName"},
      {"connection", "pwdencode", "SISPassword"},
      {"school", "school", "SchoolNumber"},
  };
  for (const auto& s : kSettings)
    emit writeSettingIncrement(QStringLiteral("setting"), QString::fromLatin1(s[0]),
                               QString::fromLatin1(s[1]), element.attribute(QString::fromLatin1(s[2])));
}
