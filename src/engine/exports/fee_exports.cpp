#include "engine/exp_engine.h"

// The students' school fees and payments, both from FEE (one row is a charge and its
// payment), and the two fee accounts they are booked to. Every fee goes to the school
// account "schl". FEE is required; fees are kept by student, not by school, so the
// school of a fee is its student's school.

namespace {
const std::vector<const char*> kAccountHeader = {"FeeAccountKey", "FeeAccountCode", "FeeAccountName"};
const std::vector<std::vector<const char*>> kAccounts = {{"schl", "SCHL", "School Fees"},
                                                         {"lunch", "LUNCH", "Lunch Fees"}};

}  // namespace

void ExpEngine::ExportFeeAccounts() {
  BeginTable("Fee Accounts", "FeeAccounts.pef", 0);
  WriteFixedLines(kAccountHeader, kAccounts);
  EndTable();
}

void ExpEngine::ExportStudentFees() {
  ExportLinkedStudentTable(
      {"Student School Fees", "StudentFees.pef", "FEE", nullptr,
       "Missing SN/PID Field in FEE table, so skipping Student School Fees export.", true},
      [](const StudentLink& link) {
        return std::vector<ExportColumn>{
            StudentReference("FeeStdRef", link),
            Column("FeeAccountRef", "CD", &ExpEngine::RuleConstant).Constant("schl"),
            Column("FeeKey", "SQ", &ExpEngine::RuleStudentRowKey).Constant("F").With(link.field),
            Column("FeeName", "CD", &ExpEngine::RuleFeeDescription),
            Column("FeeDebit", "AM", &ExpEngine::RuleText),
            Column("FeeDateTime", "DT", &ExpEngine::RuleDateTime),
            Column("FeeNote", "CO", &ExpEngine::RuleText),
            Hidden("LD").In("STU"),
        };
      });
}

void ExpEngine::ExportStudentPayments() {
  ExportLinkedStudentTable(
      {"Student School Payments", "StuFeesPay.pef", "FEE", nullptr,
       "Missing SN/PID Field in FEE table, so skipping Student School Payments export.", true},
      [](const StudentLink& link) {
        return std::vector<ExportColumn>{
            StudentReference("FeeStdRef", link),
            // Read from the student link so that a table without SN keeps the account too.
            Column("FeeAccountRef", link.field, &ExpEngine::RuleConstant).Constant("schl"),
            Column("FeeKey", "SQ", &ExpEngine::RuleStudentRowKey).Constant("P").With(link.field),
            Column("FeeName", "CD", &ExpEngine::RuleFeeDescription),
            Column("FeeCredit", "AM", &ExpEngine::RuleText),
            Column("FeeDateTime", "DP", &ExpEngine::RuleDateTime),
            Column("FeeNote", "CO", &ExpEngine::RuleText),
            Column("FeeReceipt", "RN", &ExpEngine::RuleText),
            Hidden("LD").In("STU"),
        };
      });
}

XString ExpEngine::RuleFeeDescription(const BoundColumn& column) {
  return m_FeeCodes.Describe(GetTrimmedString(column.field));
}
