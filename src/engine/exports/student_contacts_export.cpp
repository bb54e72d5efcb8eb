/*
 * Exports contacts from CON, joined to STU, using SN as the link when CON has that field and PID
 * otherwise. The chosen mode is kept in m_StudentFilter. The link and name fields are stored in
 * m_FilterKeyField and m_ContactNameFields just before WriteTable, whose per-record filter is
 * IsFilteredContact. In PID mode, RuleContactStudentKey turns the number into a key through
 * m_StudentNumbers. That map holds entries only once ExportStudentDemographics has run in the same
 * pass.
 */
#include "engine/exp_engine.h"

// "StudentCon.pef": the contacts of the run's students. Older SIS databases link a
// contact by the student's permanent number (CON.PID = STU.ID) instead of the student
// key; the student number map then turns the number into the key.

void ExpEngine::ExportStudentContacts() {
  // The PID mode is cleared before any table is attached. It is set for real only once CON's
  // fields are known.
  m_StudentFilter.SetPidMode(false);
  BeginTable("Student Contacts", "StudentCon.pef", 0);
  ODBCTable* con = AddTable("CON", XString(), true);
  ODBCTable* stu = AddTable("STU", XString(), true);
  // Number mode is chosen purely by CON lacking an SN field. It is not based on the field's
  // contents.
  const bool byNumber = !HasField("CON", "SN");
  m_StudentFilter.SetPidMode(byNumber);
  // The same field name serves as the ConStdRef source, the join field and the filter key.
  const XString link = byNumber ? "PID" : "SN";
  AddColumns(
      {{"CON", con}, {"STU", stu}},
      {
          Column("ConStdRef", link, &ExpEngine::RuleContactStudentKey).Required(),
          Column("ConKey", "SQ", &ExpEngine::RuleText).Required(),
          Column("ConFullName", "NM", &ExpEngine::RuleText),
          Column("ConLastName", "LN", &ExpEngine::RuleText),
          Column("ConFirstName", "FN", &ExpEngine::RuleText),
          Column("ConMiddleName", "MN", &ExpEngine::RuleText),
          Column("ConSalutation", "PF", &ExpEngine::RuleText),
          Column("ConRelationship", "RL", &ExpEngine::RuleRelationship),
          Column("ConAddress1", "AD", &ExpEngine::RuleText),
          Column("ConAddress2", "AD2", &ExpEngine::RuleText),
          Column("ConCity", "CY", &ExpEngine::RuleText),
          Column("ConState", "ST", &ExpEngine::RuleText),
          Column("ConZip", "ZC", &ExpEngine::RuleZipWithExtension).With("ZX"),
          Hidden("ZX"),
          Column("ConPhone", "TL", &ExpEngine::RuleText).Custom("Phone", "Phone", "#customcomfield", "phone"),
          Column("ConWorkPhone", "WP", &ExpEngine::RulePhoneWithExtension)
              .With("WX")
              .Custom("WorkPhone", "Work Phone", "#customcomfield", "phone"),
          Hidden("WX"),
          Column("ConEmail", "EM", &ExpEngine::RuleText).Custom("Email", "Email", "#customcomfield", "email"),
          Column("ConPager", "PA", &ExpEngine::RuleText).Custom("Pager", "Pager", "#customcomfield", "phone"),
          Column("ConComKind", "CT1", &ExpEngine::RuleCommunicationKind),
          Column("ConComValue", "CN1", &ExpEngine::RuleText),
          Column("ConComKind", "CT2", &ExpEngine::RuleCommunicationKind),
          Column("ConComValue", "CN2", &ExpEngine::RuleText),
          Column("ConComKind", "CT3", &ExpEngine::RuleCommunicationKind),
          Column("ConComValue", "CN3", &ExpEngine::RuleText),
          Column("ConComKind", "CT4", &ExpEngine::RuleCommunicationKind),
          Column("ConComValue", "CN4", &ExpEngine::RuleText),
          Column("ConType", "SQ", &ExpEngine::RuleConstant).Constant("Contact").Required(),
          Hidden("LD").In("STU"),
      });
  AddNotDeletedCondition(con);
  AddSchoolCondition(stu);
  if (byNumber) {
    // In number mode, the contact's PID is matched against the student's permanent number, STU.ID.
    AddJoinCondition(con, "PID", stu, "ID");
  } else {
    AddJoinCondition(con, "SN", stu, "SN");
  }
  // The leave-date window uses the student's LD, which is brought in through the hidden STU
  // column.
  AddLeaveDateWindow(StepField("STU", "LD"));
  // These members are set only here, right before WriteTable runs with IsFilteredContact.
  m_FilterKeyField = StepField("CON", link);
  const char* const names[] = {"NM", "LN", "MN", "FN"};
  // The four name fields are stored in the order NM, LN, MN, FN, and that index order is what the
  // array holds.
  for (int i = 0; i < 4; ++i) m_ContactNameFields[i] = StepField("CON", names[i]);
  WriteTable([this] { return IsFilteredContact(); }, XString());
  EndTable();
}

XString ExpEngine::RuleContactStudentKey(const BoundColumn& column) {
  const XString text = GetSingleLineString(column.field);
  // In SN mode, the field already holds the student key and is returned as read.
  if (!m_StudentFilter.PidMode()) return text;
  // The lookup uses the trimmed value. For example, a PID of " 1042" is looked up as "1042", which
  // finds "77" if demographics mapped ID 1042 to SN 77.
  const XString* key = m_StudentNumbers.Find(GetTrimmedString(column.field));
  // When no map entry is found, the untrimmed single-line text is written unchanged.
  return key != nullptr ? *key : text;
}

XString ExpEngine::RuleRelationship(const BoundColumn& column) {
  return m_RelationshipCodes.Describe(GetTrimmedString(column.field));
}

XString ExpEngine::RuleCommunicationKind(const BoundColumn& column) {
  return m_CommunicationKindCodes.Describe(GetTrimmedString(column.field));
}
