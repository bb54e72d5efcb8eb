/*
 * Fills the set-up pages' choice lists, each a PairList of (key, display text) pairs, for schools,
 * school years and teachers or staff. Each loader stores the connection values it is given before
 * it connects. Outcomes come back through the bool result and the message text. Schools come from
 * one distinct SQL Server query over LOC joined to STU, or on Access from a scan of the master
 * folder's school files, each queried in turn. The bridge list adds staff, then teachers, through
 * the shared AppendPeople, then sorts everything by display name.
 */
#include <algorithm>

#include "dataaccess/formatters/join_non_empty.h"
#include "engine/exp_engine.h"
#include "engine/mdb_file_name.h"
#include "engine/school_year.h"
#include "engine/sql_value_guard.h"
#include "foundation/x_clock.h"
#include "foundation/x_exception.h"
#include "foundation/x_folder_iterator.h"

// The choice lists of the front end's set-up pages.

namespace {
// Passed as the method tag on the bridge list's log lines, including those of its helpers.
const char* const kBridgeListMethod = "ExpEngine::LoadBridgeList";
}  // namespace

bool ExpEngine::LoadSchoolList(const QMap<QString, QString>& values, PairList& list, QString& message) {
  Log(7, "Loading school list");
  // On failure the list is left as it was, because it is cleared only after this test passes.
  if (!DetectDatabaseType(values)) {
    message = QStringLiteral("Could not set database type");
    Log(7, XString::FromQString(message));
    return false;
  }
  StoreConnectionParameters(values);
  list.clear();
  if (DatabaseTypeValue() == kAccess) {
    Log(7, "Loading school list from M$ Access");
    try {
      // On Access each school is a file of its own, matched by "SCH", the current school year and
      // "*.mdb"; folders and names that MdbFileName::IsSchoolFile rejects are skipped.
      XFolderIterator files(m_MasterFolder, XString("SCH") + SchoolYear::Current() + "*.mdb");
      XFileSpec file;
      for (bool more = files.First(file); more; more = files.Next(file)) {
        if (file.IsFolder() || !MdbFileName::IsSchoolFile(file.Name())) continue;
        Log(7, XString("School File Name: ") + file.Path());
        AppendSchoolsOfFile(file, list);
      }
      return true;
    } catch (...) {
      message = QStringLiteral("Could not load MSAccess School List");
      return false;
    }
  }
  Log(7, "Loading school list from SQL Server");
  try {
    // An empty school and year give a connection that is not tied to one school.
    const XString connection = MakeConnectionString(XString(), XString());
    Connect(connection);
    ResetQuery();
    ODBCTable* loc = AddTable("LOC", XString(), true);
    ODBCTable* stu = AddTable("STU", XString(), true);
    // Distinct is needed because the join with STU yields one row per student, not per school.
    SetDistinct(true);
    ODBCField* name = AddField(loc, "NM", true);
    ODBCField* code = AddField(loc, "CD", true);
    AddCondition(XString(), ConditionField(stu, "SC"), "=", code);
    // School code "0" is never offered.
    AddCondition("AND", code, "<>", XString("0"));
    // Only schools that have students are offered.
    AddNotDeletedCondition(loc, "LOC");
    AddNotDeletedCondition(stu, "STU");
    RunTableQuery();
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      list.append({FieldText(code).ToQString(), FieldText(name).ToQString()});
    }
    Log(7, "Done loading school list");
    // Distinct is switched off on both paths so that later queries on this engine are not made
    // distinct.
    SetDistinct(false);
    return true;
  } catch (...) {
    SetDistinct(false);
    message = QStringLiteral("Could not load SQL School List");
    return false;
  }
}

void ExpEngine::AppendSchoolsOfFile(const XFileSpec& file, PairList& list) {
  // Only one line is logged per file: the failure text, or "Loaded School List" once any row was
  // read.
  const XString number = GetSchoolNumberFromFile(file);
  XString message("Could not find any schools.");
  // The number goes into the query as it stands in the file name, so only digits may.
  if (SqlValueGuard::IsPlainNumber(number)) {
    const XString connection = BuildConnectionStringFromFile(file, m_SecurityFile, m_User, m_Password);
    Connect(connection);
    ResetQuery();
    ODBCTable* loc = AddTable("LOC", XString(), true);
    ODBCField* name = AddField(loc, "NM", true);
    ODBCField* code = AddField(loc, "CD", true);
    AddCondition(XString(), code, "=", number);
    AddCondition("AND", code, "<>", XString("0"));
    // DEL is tested first because a file may lack the column; without it every row counts.
    if (FieldExistsWithConnect(connection, "LOC", "DEL", true)) {
      AddCondition("AND", ConditionField(loc, "DEL"), "=", XString("0"));
    }
    RunTableQuery();
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      list.append({FieldText(code).ToQString(), FieldText(name).ToQString()});
      message = "Loaded School List";
    }
  }
  Log(7, message);
}

bool ExpEngine::LoadSchoolYearList(const QMap<QString, QString>& values, PairList& list, QString& message) {
  // The list is not cleared here; entries are appended to whatever it holds.
  StoreConnectionParameters(values);
  m_SchoolId = XString::FromQString(values.value(QStringLiteral("school")));
  if (DatabaseTypeValue() != kAccess) {
    Log(7, "Loading School Year List from M$SQL");
    // On SQL Server only the current year is offered, and its key doubles as its label.
    const QString key = SchoolYear::ListKey(XClock::Now().date()).ToQString();
    list.append({key, key});
    message = QStringLiteral("Set to current school year");
    return true;
  }
  Log(7, "Loading School Year List from M$Access");
  message = QStringLiteral("Did not find any school years.");
  // The school id becomes part of a file-name pattern: a wildcard or a path must not.
  if (!m_SchoolId.IsEmpty() && !CheckSchoolId(m_SchoolId)) return false;
  // An empty school id passes the check above and goes into the file filter as it is.
  XFolderIterator files(m_MasterFolder, GetMDBFileFilter(m_SchoolId, XString()));
  XFileSpec file;
  for (bool more = files.First(file); more; more = files.Next(file)) {
    Log(7, XString("Loading Year from filename: ") + file.Path());
    const int year = GetYearFromFile(file).ToInt();
    // The key is YearKey(year), and the label joins the keys of year and year + 1 with a hyphen.
    list.append({SchoolYear::YearKey(year).ToQString(),
                 (SchoolYear::YearKey(year) + "-" + SchoolYear::YearKey(year + 1)).ToQString()});
    message = QStringLiteral("Loaded School Years");
  }
  // True is returned even when no file matched; only the message tells the two cases apart.
  return true;
}

bool ExpEngine::LoadBridgeList(const QString& paramkey, const QMap<QString, QString>& values, PairList& list,
                               QString& message) {
  Log(7, "Loading list of teachers...");
  if (paramkey != QStringLiteral("teacher")) {
    message = QStringLiteral("This bridge is not set up for this type of paramkey:  ") + paramkey;
    Log(4, XString::FromQString(message));
    return false;
  }
  StoreConnectionParameters(values);
  m_SchoolId = XString::FromQString(values.value(QStringLiteral("school")));
  m_SchoolYear = SchoolYear::Current();
  if (!m_SchoolId.IsEmpty() && !CheckSchoolId(m_SchoolId)) return false;
  // A linkstaff value of "false" gives bare keys and forces staff into the list; an allstaff value
  // of "false" also lists staff. Any other value, or none, counts as not "false".
  const bool plainKeys = values.value(QStringLiteral("linkstaff")) == QStringLiteral("false");
  const bool listStaff = plainKeys || values.value(QStringLiteral("allstaff")) == QStringLiteral("false");
  try {
    Log(5, "Loading Teacher List", kBridgeListMethod);
    list.clear();
    SetDataSource(m_Dsn);
    if (!DetectDatabaseType(values)) {
      Log(7, "Failed: Could not set database type", kBridgeListMethod);
      return false;
    }
    const XString connection = MakeConnectionString(m_SchoolId, m_SchoolYear);
    // STF is probed only when staff are listed, and one table present is enough to go on.
    const bool hasStaff = listStaff && TableExistsWithConnect(connection, "STF", true);
    const bool hasTeachers = TableExistsWithConnect(connection, "TCH", true);
    if (!hasStaff && !hasTeachers) {
      Log(7, "Bridge Cannot access Staff or Teacher table", kBridgeListMethod);
      return false;
    }
    Connect(connection);
    ResetQuery();
    if (listStaff) AppendStaffMembers(list, plainKeys);
    AppendTeachers(list, plainKeys);
    Disconnect();
    // The sort is stable, so equal names keep the order they were added in, staff before teachers.
    std::stable_sort(
        list.begin(), list.end(),
        [](const PairList::value_type& a, const PairList::value_type& b) { return a.second < b.second; });
    return true;
  } catch (...) {
    Log(7, "Bridge List Failed", kBridgeListMethod);
    Log(4, "teacher", "Teacher List Failed, unknown reason");
    return false;
  }
}

void ExpEngine::AppendStaffMembers(PairList& list, bool plainKeys) {
  int32_t count = 0;
  // Without STF, AddTable returns null, nothing is queried, and the zero count is logged.
  if (ODBCTable* stf = AddTable("STF", XString(), false)) {
    ODBCField* id = AddField(stf, "ID", true);
    ODBCField* last = AddField(stf, "LN", true);
    ODBCField* first = AddField(stf, "FN", true);
    ODBCField* middle = AddField(stf, "MN", false);
    AddCondition(XString(), id, "<>", XString("0"));
    AddNotDeletedCondition(stf, "STF");
    // Display text takes the form "Last, First Middle".
    count = AppendPeople(list, plainKeys, {id, last, first, middle}, [&] {
      return JoinNonEmpty(FieldText(last), JoinNonEmpty(FieldText(first), FieldText(middle), " "), ", ");
    });
  }
  // The count is the query's row count, which includes rows later skipped for an empty key.
  if (count < 1) Log(7, "Bridge List Returned 0 Staff Members.", kBridgeListMethod);
  CloseQuery();
}

void ExpEngine::AppendTeachers(PairList& list, bool plainKeys) {
  if (ODBCTable* tch = AddTable("TCH", XString(), false)) {
    ODBCField* number = AddField(tch, "TN", true);
    ODBCField* last = AddField(tch, "TE", true);
    ODBCField* first = AddField(tch, "TF", true);
    AddCondition(XString(), number, "<>", XString("0"));
    AddNotDeletedCondition(tch, "TCH");
    const int32_t count = AppendPeople(list, plainKeys, {number, last, first},
                                       [&] { return JoinNonEmpty(FieldText(last), FieldText(first), ", "); });
    if (count < 1) Log(7, "Bridge List Returned 0 Teachers.", kBridgeListMethod);
  }
  // CloseQuery runs even when TCH was absent.
  CloseQuery();
}

int32_t ExpEngine::AppendPeople(PairList& list, bool plainKeys, std::initializer_list<ODBCField*> fields,
                                const std::function<XString()>& displayName) {
  // The fields must come key first, then last name, then the other name parts; at least two are
  // required.
  ODBCField* key = *fields.begin();
  ODBCField* last = *(fields.begin() + 1);
  // People without a last name go to the end, then by last, first (middle) name and key.
  AddOrder(AddFieldExpression("case", last, "when '' then 1 else 0 end", "order1"), 0);
  for (auto field = fields.begin() + 1; field != fields.end(); ++field) AddOrder(*field, 0);
  AddOrder(key, 0);
  RunTableQuery();
  const int32_t count = GetRecordCount();
  // On zero rows nothing is appended.
  if (count < 1) return count;
  Log(5, "Found Teachers...", kBridgeListMethod);
  for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
    const XString text = FieldText(key);
    // Rows with an empty key are skipped.
    if (text.IsEmpty()) continue;
    // Unless plainKeys is set, every key gets the "STF_" prefix, teachers' keys too. displayName
    // runs for each row, so it reads the current record.
    list.append({(plainKeys ? text : XString("STF_") + text).ToQString(), displayName().ToQString()});
  }
  return count;
}
