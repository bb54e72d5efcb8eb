/*
 * Runs the set-up pages' tests: whether a connection finds STU, and whether a school number
 * exists. Also reads the school name, the calendar, how attendance is read and the photo folder.
 * Results come back through the bool result and message. A blank school is reported through the
 * writeMissing signal instead of the message, and an unknown school also through writeError.
 */
#include "engine/exp_engine.h"
#include "foundation/x_exception.h"

// The group tests of the front end's set-up pages.

bool ExpEngine::ValidateConnection(const QMap<QString, QString>& values, QString& message) {
  // Only XException is caught here; any other exception reaches the caller.
  Log(7, "Validating Connection...");
  try {
    if (!DetectDatabaseType(values)) {
      message = QStringLiteral("Could not set database type.");
      Log(7, XString::FromQString(message));
      return false;
    }
    // STU is looked for through a connection tied to no school and no year.
    if (TableExistsWithConnect(MakeConnectionString(XString(), XString()), "STU", false)) {
      message = QStringLiteral("Connection Successful");
      return true;
    }
    message = QStringLiteral("Could not find Student table");
  } catch (const XException& e) {
    message = QStringLiteral("Could not validate connection: ") + e.Message().ToQString();
  }
  // Both failure paths end here, so each one is logged.
  Log(7, XString::FromQString(message));
  return false;
}

bool ExpEngine::ValidateSchoolNumber(const QMap<QString, QString>& values, QString& message) {
  StoreConnectionParameters(values);
  m_SchoolId = XString::FromQString(values.value(QStringLiteral("school")));
  // The year is cleared so that the connection below is made by school alone.
  m_SchoolYear = XString();
  if (m_SchoolId.IsEmpty()) {
    emit writeMissing(QStringLiteral("school"), QStringLiteral("school missing or blank."));
    return false;
  }
  if (!CheckSchoolId(m_SchoolId)) {
    message = SchoolIdRefusal(m_SchoolId).ToQString();
    return false;
  }
  if (!DetectDatabaseType(values)) {
    message = QStringLiteral("Could not set database type.");
    Log(7, XString::FromQString(message));
    return false;
  }
  // The connection is made before the database-type branch, because on Access connecting is itself
  // the test.
  Connect(MakeConnectionString(m_SchoolId, XString()));
  Log(7, "ValidateSchoolNumber : Connected");
  if (DatabaseTypeValue() == kAccess) {
    // Connecting found the school's own file, which is the test on Access.
    message = QStringLiteral("Student table exists");
    Log(7, XString::FromQString(message));
    return true;
  }
  ResetQuery();
  ODBCTable* stu = AddTable("STU", XString(), true);
  // Any non-deleted student with this school code makes the number valid.
  AddCondition(XString(), AddField(stu, "SC", true), "=", m_SchoolId);
  AddNotDeletedCondition(stu, "STU");
  RunTableQuery();
  const bool found = GetRecordCount() > 0;
  CloseQuery();
  if (found) {
    message = QStringLiteral("School Number is valid.");
    Log(7, XString::FromQString(message));
    return true;
  }
  message = QStringLiteral("School Number does not exist: ") + m_SchoolId.ToQString();
  // This failure is not logged; it goes out through writeError as well as the message.
  emit writeError(QStringLiteral("School Number Error"), message);
  return false;
}

// Returns empty text when LOC or its NM column is missing, or when no row matches; otherwise the
// first row's name.
XString ExpEngine::SchoolName(const XString& school, const XString& year) {
  Connect(MakeConnectionString(school, year));
  ResetQuery();
  ODBCTable* loc = AddTable("LOC", XString(), false);
  if (loc == nullptr) return XString();
  ODBCField* name = AddField(loc, "NM", false);
  if (name == nullptr) return XString();
  AddCondition(XString(), AddField(loc, "CD", true), "=", school);
  AddNotDeletedCondition(loc, "LOC");
  RunTableQuery();
  const XString text = GetFirstRecord() ? FieldText(name) : XString();
  CloseQuery();
  return text;
}

void ExpEngine::ReadSchoolCalendar() {
  // The school dates are calculated before the AB-days step runs.
  CalculateSchoolDates();
  CheckABDaysStep();
}

ExpEngine::AttendanceReading ExpEngine::ReadingOfAttendance() {
  const XString connection = MakeConnectionString(m_SchoolId, m_SchoolYear);
  // There are three outcomes: no ATT table gives kNone, an ATT table with a DTS column gives
  // kTimeStamps, and any other ATT table gives kCache.
  if (!TableExistsWithConnect(connection, "ATT", true)) return AttendanceReading::kNone;
  return FieldExistsWithConnect(connection, "ATT", "DTS", true) ? AttendanceReading::kTimeStamps
                                                                : AttendanceReading::kCache;
}

XString ExpEngine::SchoolPhotoFolder() {
  return GetPhotoPath();
}
