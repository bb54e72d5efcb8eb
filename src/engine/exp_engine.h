#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/code_list.h"
#include "engine/odbc_exp_engine_base.h"
#include "export/sis_exp_custom_field_list.h"
#include "foundation/x_string.h"

class XTextFile;

//! The Ilvane export engine: the extraction run with its fixed order of steps, the
//! connection and school tests, the choice lists, and the code tables the exports
//! describe their codes with.
class ExpEngine : public ODBCExpEngineBase {
  Q_OBJECT
 public:
  //! Parameter values by key, as the frame holds them.
  using ParamMap = QMap<QString, QString>;
  //! A choice list: (key, display text) pairs in the order the front end shows them.
  using PairList = QList<QPair<QString, QString>>;

  //! The version of the export engine itself (the run configuration records the application version).
  static constexpr const char* kEngineVersion = "7.5.0";

  //! Creates the engine with its progress totals and its student custom-field list.
  explicit ExpEngine(QObject* parent = nullptr);
  ~ExpEngine() override;

  //! The body of the run (see the step lists in run_order.cpp). Answers false when the
  //! database type cannot be set; throws XException when a step fails.
  bool ExecuteBridge(const QMap<QString, QString>& parameters, int32_t flags) override;
  //! The closing steps: disconnect, save the run configuration, end the progress.
  void ExportComplete() override;
  //! The interface-validation run: canned progress lines for kind 0; answers kind.
  int RunValidation(int kind);

  //! True when the database can be reached and holds STU; message says why not.
  bool ValidateConnection(const QMap<QString, QString>& values, QString& message);
  //! True when "school" names a school with students. Connection failures throw XException.
  bool ValidateSchoolNumber(const QMap<QString, QString>& values, QString& message);
  //! The schools that have students, as (code, name). Never throws.
  bool LoadSchoolList(const QMap<QString, QString>& values, PairList& list, QString& message);
  //! The school years to choose from, as (key, text). Never throws.
  bool LoadSchoolYearList(const QMap<QString, QString>& values, PairList& list, QString& message);
  //! Teachers and staff members for paramkey "teacher", as (key, display name) sorted by
  //! display name. Never throws.
  bool LoadBridgeList(const QString& paramkey, const QMap<QString, QString>& values, PairList& list,
                      QString& message);

  //! A code list of the run by kind, filled by the look-up steps.
  const CodeList& HomeLanguageCodes() const { return m_HomeLanguageCodes; }
  const CodeList& RelationshipCodes() const { return m_RelationshipCodes; }
  const CodeList& StaffPositionCodes() const { return m_StaffPositionCodes; }
  const CodeList& CommunicationKindCodes() const { return m_CommunicationKindCodes; }
  const CodeList& MedicalConditionCodes() const { return m_MedicalConditionCodes; }
  const CodeList& ConductPlacementCodes() const { return m_ConductPlacementCodes; }
  const CodeList& MedicalHistoryCodes() const { return m_MedicalHistoryCodes; }
  const CodeList& FeeCodes() const { return m_FeeCodes; }

  //! One step of the run: its title and the operation; a step without an operation is
  //! part of the order but exports nothing in this build.
  struct Step {
    //! The step's name; a table step announces itself with its own "Reading ..." title.
    const char* title;
    //! The operation, or null while the step exports nothing.
    void (ExpEngine::*run)();
    //! The step runs only when this flag of the engine is set; null: always.
    bool ExpEngine::*when;
  };
  //! The fixed order of the run, phase by phase.
  static const std::vector<Step>& SetupSteps();
  static const std::vector<Step>& LookupSteps();
  static const std::vector<Step>& DemographicSteps();
  static const std::vector<Step>& AttendanceSteps();

  //! Where a code table comes from in COD: its progress title and the TC and FC texts
  //! (quoted SQL texts) that select its rows.
  struct CodeTable {
    const char* title;  //!< progress title
    const char* tc;     //!< COD.TC value, quoted
    const char* fc;     //!< COD.FC value, quoted
  };

 protected:
  //! Reads the run parameters into the run state; throws for a school id that is not a number.
  void ReadRunParameters();
  //! Runs the steps in order, skipping those whose flag is off.
  void RunSteps(const std::vector<Step>& steps);
  //! Empties list and fills it with the (code, description) rows of table in COD.
  void LoadCodeTable(const CodeTable& table, CodeList& list);

  // Look-up steps.
  void LoadIncludedStudentList();
  void LoadIncludedCalendarList();
  void LoadHomeLanguageCodes();
  void LoadRelationshipCodes();
  void LoadStaffPositionCodes();
  void LoadCommunicationKindCodes();
  void LoadMedicalConditionCodes();
  void LoadConductPlacementCodes();
  void LoadMedicalHistoryCodes();
  void LoadFeeCodes();

  // Import and update bracket steps.
  void StartImportStep();
  void FinishImportStep();
  void StartUpdateStep();
  void EndUpdateStep();

  // Run state read from the parameters.
  XString m_StudentPhotoField;
  XString m_StaffPhotoField;
  bool m_StaffNotLinked = false;
  bool m_ExportStaff = false;
  bool m_ExportPhotos = true;
  bool m_HighSchool = false;
  bool m_ABDays = false;

 private:
  void ClearRunLists();
  void AppendSchoolsOfFile(const XFileSpec& file, PairList& list);
  void AppendStaffMembers(PairList& list, bool plainKeys);
  void AppendTeachers(PairList& list, bool plainKeys);
  int32_t AppendPeople(PairList& list, bool plainKeys, std::initializer_list<ODBCField*> fields,
                       const std::function<XString()>& displayName);

  CodeList m_HomeLanguageCodes;
  CodeList m_RelationshipCodes;
  CodeList m_StaffPositionCodes;
  CodeList m_CommunicationKindCodes;
  CodeList m_MedicalConditionCodes;
  CodeList m_ConductPlacementCodes;
  CodeList m_MedicalHistoryCodes;
  CodeList m_FeeCodes;

  SISExpCustomFieldList m_StudentCustomFields;
  std::unique_ptr<XTextFile> m_UpdateFile;
};
