// The rewrite of the bridge's Access SQL into SQLite SQL for the copy of an Access file.
#include "dataaccess/access/access_sql_rewriter.h"

#include <gtest/gtest.h>

#include "dataaccess/dataaccess_test_support.h"

namespace {

using dataaccess_test::CaseName;

// One rewrite case: the Access input and the exact SQLite text expected back, spacing included.
struct RewriteCase {
  const char* name;
  const char* access;
  const char* sqlite;
};
// Prints only the case name in failure reports.
void PrintTo(const RewriteCase& c, std::ostream* os) {
  *os << c.name;
}

class AccessRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(AccessRewrite, WritesTheSQLiteForm) {
  // Compares whole strings, so any change in spacing or case of untouched text fails the case.
  EXPECT_EQ(AccessSqlRewriter::ToSQLite(GetParam().access), GetParam().sqlite);
}

// Date literals in #…# become quoted 'YYYY-MM-DD hh:mm:ss' text. Day-monthname-year, US
// month/day/year and ISO forms are accepted, with an optional time and AM/PM. A time alone falls
// on day zero, 1899-12-30. Two-digit year 29 maps to 2029 and 30 to 1930. Invalid or unclosed
// literals stay as written. Quoted text is never touched. True and False become -1 and 0 except
// after a dot or in brackets. Mod becomes %, and & becomes left-nested jet_concat calls that bind
// looser than +. TOP n moves to a trailing LIMIT n, and a final semicolon is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessRewrite,
    ::testing::Values(
        // What the bridge writes for type 9 passes unchanged, spacing included.
        RewriteCase{"SchoolListUnchanged",
                    "SELECT DISTINCT LOC.NM, LOC.CD FROM LOC, STU  WHERE STU.SC = LOC.CD AND LOC.CD <> 0 AND "
                    "LOC.DEL = 0",
                    "SELECT DISTINCT LOC.NM, LOC.CD FROM LOC, STU  WHERE STU.SC = LOC.CD AND LOC.CD <> 0 AND "
                    "LOC.DEL = 0"},
        RewriteCase{"CaseExpressionUnchanged",
                    "SELECT STF.ID, case STF.LN when '' then 1 else 0 end as order1 FROM STF  ORDER BY "
                    "order1, STF.ID",
                    "SELECT STF.ID, case STF.LN when '' then 1 else 0 end as order1 FROM STF  ORDER BY "
                    "order1, STF.ID"},
        RewriteCase{"BridgeDateLiteral",
                    "SELECT STU.SN FROM STU  WHERE STU.LD IS NULL OR STU.LD > #05-Mar-2024#",
                    "SELECT STU.SN FROM STU  WHERE STU.LD IS NULL OR STU.LD > '2024-03-05 00:00:00'"},
        RewriteCase{"UsDateLiteral", "WHERE D > #03/05/2024#", "WHERE D > '2024-03-05 00:00:00'"},
        RewriteCase{"UsDateWithTime", "WHERE D = #3/5/2024 14:30:15#", "WHERE D = '2024-03-05 14:30:15'"},
        RewriteCase{"IsoDateLiteral", "WHERE D >= #2024-03-05#", "WHERE D >= '2024-03-05 00:00:00'"},
        RewriteCase{"AfternoonTime", "WHERE D = #03/05/2024 2:30 PM#", "WHERE D = '2024-03-05 14:30:00'"},
        RewriteCase{"MidnightAm", "WHERE D = #12:00:00 AM#", "WHERE D = '1899-12-30 00:00:00'"},
        RewriteCase{"FullMonthName", "#5-March-2024#", "'2024-03-05 00:00:00'"},
        RewriteCase{"TwoDigitYears", "#1/2/29# #1/2/30#", "'2029-01-02 00:00:00' '1930-01-02 00:00:00'"},
        RewriteCase{"LeapDay", "#02/29/2024#", "'2024-02-29 00:00:00'"},
        // Not dates: left for SQLite to refuse, as Access refuses them.
        RewriteCase{"NotALeapDay", "#02/29/2023#", "#02/29/2023#"},
        RewriteCase{"EmptyDate", "WHERE D > ##", "WHERE D > ##"},
        RewriteCase{"UnknownMonth", "#05-Foo-2024#", "#05-Foo-2024#"},
        RewriteCase{"HourOutOfRange", "#03/05/2024 25:00#", "#03/05/2024 25:00#"},
        RewriteCase{"Unclosed", "WHERE D > #03/05/2024", "WHERE D > #03/05/2024"},
        RewriteCase{"HashInsideText", "WHERE N = '#03/05/2024#'", "WHERE N = '#03/05/2024#'"},
        RewriteCase{"DoubleQuotedText", "WHERE LN = \"O'Brien\"", "WHERE LN = 'O''Brien'"},
        RewriteCase{"DoubledDoubleQuote", "WHERE N = \"a\"\"b\"", "WHERE N = 'a\"b'"},
        RewriteCase{"TrueFalse", "WHERE A = True AND B = false", "WHERE A = -1 AND B = 0"},
        RewriteCase{"TrueAsColumnName", "SELECT T.True, True FROM T", "SELECT T.True, -1 FROM T"},
        RewriteCase{"TrueInBrackets", "SELECT [True] FROM T", "SELECT [True] FROM T"},
        RewriteCase{"Mod", "WHERE A Mod 2 = 1", "WHERE A % 2 = 1"},
        RewriteCase{"Concatenation", "SELECT T.LN & ', ' & T.FN AS N FROM T",
                    "SELECT jet_concat(jet_concat(T.LN, ', '), T.FN) AS N FROM T"},
        RewriteCase{"ConcatenationBindsWeakerThanPlus", "WHERE A + 1 & B = 'x'",
                    "WHERE jet_concat(A + 1, B) = 'x'"},
        RewriteCase{"ConcatenationInsideCall", "SELECT UCase(A & B), C FROM T",
                    "SELECT UCase(jet_concat(A, B)), C FROM T"},
        RewriteCase{"ConcatenationOfGroups", "WHERE (A) & (B & C) <> ''",
                    "WHERE jet_concat((A), (jet_concat(B, C))) <> ''"},
        RewriteCase{"AmpersandInText", "WHERE N = 'Mr. & Mrs.'", "WHERE N = 'Mr. & Mrs.'"},
        RewriteCase{"Top", "SELECT TOP 5 T.A FROM T ORDER BY T.A", "SELECT T.A FROM T ORDER BY T.A LIMIT 5"},
        RewriteCase{"DistinctTop", "SELECT DISTINCT TOP 2 T.A FROM T;", "SELECT DISTINCT T.A FROM T LIMIT 2"},
        RewriteCase{"BracketedNames", "SELECT [My Table].[Last Name] FROM [My Table]",
                    "SELECT [My Table].[Last Name] FROM [My Table]"},
        RewriteCase{"UnbalancedParentheses", "WHERE (A = 1", "WHERE (A = 1"},
        RewriteCase{"StrayCloseParenthesis", "WHERE A = 1) OR B = 2", "WHERE A = 1) OR B = 2"},
        RewriteCase{"Empty", "", ""}),
    CaseName());

}  // namespace
