#include "engine/odbc_exp_engine_base.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dataaccess/query/connection_string_builder.h"
#include "dataaccess/query/database_type.h"
#include "engine/mdb_file_name.h"
#include "engine/sql_value_guard.h"
#include "foundation/x_exception.h"
#include "foundation/x_folder_iterator.h"

namespace {
XString Value(const QMap<QString, QString>& values, const char* key) {
  return XString::FromQString(values.value(QString::fromLatin1(key)));
}

// Why a folder cannot be listed, as the system words it; empty when it can.
XString FolderProblem(const XString& path) {
  struct stat info {};
  if (stat(path.CStr(), &info) != 0) return XString(std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return XString(std::strerror(ENOTDIR));
  if (access(path.CStr(), R_OK | X_OK) != 0) return XString(std::strerror(errno));
  return XString();
}
}  // namespace

ODBCExpEngineBase::ODBCExpEngineBase(QObject* parent)
    : ODBCDataAccess(true, 0, parent), m_StudentFilter(m_IncludedStudents, m_StudentNumbers, *this) {}

ODBCExpEngineBase::~ODBCExpEngineBase() = default;

void ODBCExpEngineBase::StoreConnectionParameters(const QMap<QString, QString>& values) {
  m_User = Value(values, "user");
  m_Password = Value(values, "pwd");
  m_Dsn = Value(values, "dsn");
  m_MasterFolder = PathSpec(Value(values, "masterfolder"), true);
  m_SecurityFile = PathSpec(Value(values, "securityfile"), false);
}

XFileSpec ODBCExpEngineBase::PathSpec(const XString& path, bool folder) {
  XFileSpec spec;
  if (path.IsEmpty()) return spec;
  try {
    spec.SetPath(path);
    if (folder) spec.MakeFolderSpec();
  } catch (const XException& e) {
    // A relative or over-long path names no usable file; the connection then fails
    // the way it does for a missing one.
    Log(4, e.Message());
    spec = XFileSpec();
  }
  return spec;
}

bool ODBCExpEngineBase::DetectDatabaseType(const QMap<QString, QString>& values) {
  Log(7, "Detecting Database Type");
  StoreConnectionParameters(values);
  if (m_Dsn.IsEmpty() && Value(values, "masterfolder").IsEmpty()) {
    emit writeMissing(QStringLiteral("dsn"), QStringLiteral("dsn missing or blank."));
    emit writeMissing(QStringLiteral("masterfolder"), QStringLiteral("masterfolder missing or blank."));
    Log(7, "Cannot set database type because dsn and masterfolder are not set!");
    return false;
  }
  if (!m_Dsn.IsEmpty()) {
    try {
      SetDatabaseType(kSqlServer);
      Connect(MakeConnectionString(XString(), XString()));
      // A data source may lead to another DBMS than SQL Server; its dialect then
      // writes the SQL, while the connection stays the data source's.
      const int32_t type = DatabaseType::FromDbmsName(DbmsName());
      if (type == kSqlServer) {
        Log(7, "Set Database type : M$ SQL Server");
      } else {
        SetDatabaseType(type);
        Log(7, XString("Set Database type : ") + DatabaseTypeName());
      }
      return true;
    } catch (...) {
      // Falls back to the master folder, as when no data source was given.
    }
  }
  try {
    SetDatabaseType(kAccess);
    // Without a master folder there is no school file to open; the data source's failure
    // logged above is the whole reason, and an Access attempt would only add a misleading one.
    if (Value(values, "masterfolder").IsEmpty()) throw XException("No master folder given.");
    Connect(MakeConnectionString(XString(), XString()));
    Log(7, "Set Database Type : M$ Access");
    return true;
  } catch (...) {
    Log(7, "Could not set database type since neither SQL Server or Access worked.");
    return false;
  }
}

XString ODBCExpEngineBase::MakeConnectionString(const XString& school, const XString& year) {
  const int32_t type = DatabaseTypeValue();
  if (type == kAccess) {
    return BuildConnectionStringFromFile(FindSchoolFile(m_MasterFolder, school, year), m_SecurityFile, m_User,
                                         m_Password);
  }
  if (type == 0) LogAndThrow(2, "Do not use MakeConnectionString until the db has been set!");
  // Every data source connects the same way, whatever dialect its DBMS speaks.
  return ConnectionStringBuilder::Build(kSqlServer, m_Dsn, m_User, m_Password, DataSource(), *this);
}

XString ODBCExpEngineBase::GetMDBFileFilter(const XString& school, const XString& year) {
  const XString filter = MdbFileName::Filter(school, year);
  Log(7, XString("Using MDBFilter: ") + filter);
  return filter;
}

XFileSpec ODBCExpEngineBase::FindSchoolFile(const XFileSpec& folder, const XString& school,
                                            const XString& year) {
  const XString filter = GetMDBFileFilter(school, year);
  if (folder.Path().IsEmpty()) return XFileSpec();
  XFolderIterator files(folder, filter);
  XFileSpec file;
  for (bool more = files.First(file); more; more = files.Next(file)) {
    if (!file.IsFolder() && MdbFileName::IsSchoolFile(file.Name())) return file;
  }
  // The connection that follows fails on an empty file name, which says nothing about
  // the folder; a wrong path, missing rights and a folder without the school's file each
  // need another remedy.
  const XString problem = FolderProblem(folder.Path());
  Log(3, XString("No school file ") + filter + " in master folder " + folder.Path() +
             (problem.IsEmpty() ? XString() : XString(": ") + problem));
  return XFileSpec();
}

XString ODBCExpEngineBase::GetSchoolNumberFromFile(const XFileSpec& file) {
  Log(7, XString("Getting School Number from File: ") + file.Name());
  const XString number = MdbFileName::SchoolNumber(file.Name());
  Log(7, XString("School Number Found is: ") + number);
  return number;
}

XString ODBCExpEngineBase::GetYearFromFile(const XFileSpec& file) {
  Log(7, XString("Getting Year from File: ") + file.Name());
  const XString year = MdbFileName::Year(file.Name());
  Log(7, XString("Year Found is: ") + year);
  return year;
}

bool ODBCExpEngineBase::GetSchoolType(const XString& school, const XString& year) {
  try {
    Log(7, "Checking School Type");
    Connect(MakeConnectionString(school, year));
    ODBCField* elementary = DescribeSchoolLocation("E");
    RunTableQuery();
    bool highSchool = true;
    if (GetFirstRecord()) highSchool = !GetBool(elementary);
    CloseQuery();
    Log(7, XString("School Type is a ") + (highSchool ? "High School" : "Elementary School"));
    return highSchool;
  } catch (...) {
    Log(7, "GetSchoolType : Exception occured");
    return false;
  }
}

ODBCField* ODBCExpEngineBase::DescribeSchoolLocation(const XString& column) {
  ResetQuery();
  ODBCTable* loc = AddTable("LOC", XString(), true);
  ODBCField* field = AddField(loc, column, true);
  AddCondition(XString(), ConditionField(loc, "CD"), "=", m_SchoolId, 0);
  if (HasField("LOC", "DEL")) AddCondition("AND", ConditionField(loc, "DEL"), "=", XString("0"), 0);
  return field;
}

bool ODBCExpEngineBase::IsIncludedStudent() {
  return m_StudentFilter.IsIncludedStudent(FieldText(m_FilterKeyField));
}

bool ODBCExpEngineBase::IsFilteredStudent() {
  return m_StudentFilter.AcceptStudent(FieldText(m_FilterKeyField));
}

bool ODBCExpEngineBase::IsFilteredContact() {
  return m_StudentFilter.AcceptContact(
      FieldText(m_FilterKeyField), {FieldText(m_ContactNameFields[0]), FieldText(m_ContactNameFields[1]),
                                    FieldText(m_ContactNameFields[2]), FieldText(m_ContactNameFields[3])});
}

XString ODBCExpEngineBase::FormatZeroAsBlank() {
  return ZeroBlank(FormatText());
}

XString ODBCExpEngineBase::SchoolIdRefusal(const XString& school) {
  return XString("School Number must be a number: ") + school;
}

bool ODBCExpEngineBase::CheckSchoolId(const XString& school, bool log) {
  if (SqlValueGuard::IsPlainNumber(school)) return true;
  const XString message = SchoolIdRefusal(school);
  if (log) Log(3, message);
  emit writeError(QStringLiteral("School Number Error"), message.ToQString());
  return false;
}

void ODBCExpEngineBase::ResetTableState() {
  m_FilterKeyField = nullptr;
  for (ODBCField*& field : m_ContactNameFields) field = nullptr;
}

bool ODBCExpEngineBase::HasField(const XString& table, const XString& column) {
  return FieldExistsWithConnect(MakeConnectionString(m_SchoolId, m_SchoolYear), table, column, true);
}

XString ODBCExpEngineBase::FieldText(ODBCField* field) {
  return field ? GetTrimmedString(field) : XString();
}
