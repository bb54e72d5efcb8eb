#pragma once

#include <QMap>
#include <QString>
#include <cstdint>

#include "dataaccess/odbc_data_access.h"
#include "engine/calendar_day_list.h"
#include "engine/sorted_text_list.h"
#include "engine/student_filter.h"
#include "engine/student_number_map.h"
#include "foundation/x_date.h"
#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

//! The Ilvane side of the data-access layer: where the SIS data is (an ODBC data
//! source or the Access school files of a master folder), how to connect to one
//! school and year, what kind of school it is, and the record filters that keep
//! every export to the run's students.
class ODBCExpEngineBase : public ODBCDataAccess {
  Q_OBJECT
 public:
  //! Database types the detection sets.
  static constexpr int32_t kSqlServer = 5;
  static constexpr int32_t kAccess = 9;

  //! Creates the layer with the existence checks on and read-only connections.
  explicit ODBCExpEngineBase(QObject* parent = nullptr);
  ~ODBCExpEngineBase() override;

  //! Takes "user", "pwd", "dsn", "masterfolder" (made a folder spec) and "securityfile"
  //! from values; a missing key reads as the empty text.
  void StoreConnectionParameters(const QMap<QString, QString>& values);
  //! Decides between an ODBC data source (tried first when "dsn" is set; its DBMS picks
  //! the SQL dialect) and the Access files of "masterfolder", and connects. Answers false,
  //! after the missing-value lines or a log entry, when neither works. Never throws.
  bool DetectDatabaseType(const QMap<QString, QString>& values);
  //! The connection string for school and year (either may be empty); on an ODBC data
  //! source both play no part. Throws XException before the database type is set.
  XString MakeConnectionString(const XString& school, const XString& year);
  //! The school-file pattern of school and year (see MdbFileName::Filter); logs it.
  XString GetMDBFileFilter(const XString& school, const XString& year);
  //! The first school file of folder that matches school and year, or an empty spec.
  XFileSpec FindSchoolFile(const XFileSpec& folder, const XString& school, const XString& year);
  //! Characters 6 to 8 of the file's name: its school number; logs both.
  XString GetSchoolNumberFromFile(const XFileSpec& file);
  //! Characters 4 and 5 of the file's name: its school year; logs both.
  XString GetYearFromFile(const XFileSpec& file);
  //! True for a high school: LOC.E of the school is false, or the school has no LOC row.
  //! Any failure answers false (logged). Never throws.
  bool GetSchoolType(const XString& school, const XString& year);

  //! The included-student record filter: true when the filter key field's text is one of
  //! the run's students.
  bool IsIncludedStudent();
  //! The student record filter (by student number in PID mode).
  bool IsFilteredStudent();
  //! The contact record filter: the student filter, then at least one name.
  bool IsFilteredContact();

  //! The zero-blank text formatter of the engine: the text, but "0" gives the empty text.
  XString FormatZeroAsBlank() override;

  //! School id of the run or list, as given ("school").
  const XString& SchoolId() const { return m_SchoolId; }
  //! Two-digit school year of the run or list.
  const XString& SchoolYearText() const { return m_SchoolYear; }
  //! The run's students, filled by the included student list step.
  const SortedTextList& IncludedStudents() const { return m_IncludedStudents; }
  //! The school's working days, filled by the included calendar list step.
  const CalendarDayList& CalendarDays() const { return m_CalendarDays; }

 protected:
  //! Refuses a school id that is not a plain number, since it is written into the SQL
  //! text of every query: writes the "School Number Error" line, logs the refusal at
  //! level 3 unless log is false (a caller that throws it has it logged once by Execute)
  //! and answers false.
  bool CheckSchoolId(const XString& school, bool log = true);
  //! The refusal text of a school id that is not a plain number.
  static XString SchoolIdRefusal(const XString& school);
  //! Clears the filter key field and the contact name fields at the end of every table.
  void ResetTableState() override;
  //! True when table has column, asked on the connection for the run's school and year.
  bool HasField(const XString& table, const XString& column);
  //! Describes the query of the run school's location rows (LOC.CD = school id, not
  //! deleted when LOC has DEL) selecting column; both LOC and column are required
  //! (missing: XException). Answers the selected field.
  ODBCField* DescribeSchoolLocation(const XString& column);

  // The conditions every export shares. Each is added only when the fields it names
  // exist; a first condition's "AND" is never written, so any of them may come first.
  //! Adds "AND" table.DEL = 0 when table has DEL.
  void AddNotDeletedCondition(ODBCTable* table, const char* tableName);
  //! Adds "AND" table.DEL = 0 when the table (by its check name) has DEL.
  void AddNotDeletedCondition(ODBCTable* table);
  //! Adds "AND" table.SC = the school id when table has SC.
  void AddSchoolCondition(ODBCTable* table);
  //! Adds "AND" table.column <> 0 when table has column.
  void AddNonZeroCondition(ODBCTable* table, const char* column);
  //! Adds "AND" left.leftColumn = right.rightColumn when both fields exist.
  void AddJoinCondition(ODBCTable* left, const char* leftColumn, ODBCTable* right, const char* rightColumn);
  //! The leave-date window on leaveDate (a selected field): "AND (" LD IS NULL "OR" LD > the
  //! cutoff + ")", the cutoff being the inactive cutoff date or today. As the first condition
  //! it reads LD IS NULL OR LD > cutoff, without the parentheses. A null field adds nothing.
  void AddLeaveDateWindow(ODBCField* leaveDate);
  //! The inactive cutoff date, or today when none was given.
  XDate LeaveCutoff() const;
  //! A file or folder spec of path; an empty spec (logged) when the path is not usable.
  XFileSpec PathSpec(const XString& path, bool folder);
  //! The trimmed text of field in the current record; empty for a null field.
  XString FieldText(ODBCField* field);

  XString m_User;
  XString m_Password;
  XString m_Dsn;
  XFileSpec m_MasterFolder;
  XFileSpec m_SecurityFile;
  XString m_SchoolId;
  XString m_SchoolYear;
  XDate m_InactiveDate;

  SortedTextList m_IncludedStudents;
  CalendarDayList m_CalendarDays;
  StudentNumberMap m_StudentNumbers;
  StudentFilter m_StudentFilter;
  //! The query field holding the current record's student key; set by each step.
  ODBCField* m_FilterKeyField = nullptr;
  //! CON.NM, CON.LN, CON.MN, CON.FN of the contacts step (any may be null).
  ODBCField* m_ContactNameFields[4] = {nullptr, nullptr, nullptr, nullptr};
};
