/*
 * Tests the custom field declarations and configuration files written by SISExpCustomFieldList. A
 * single SISExpCustomField writes one declaration line, and the list collects header columns and
 * fields. WriteConfigFile then uses one of two layouts, chosen by the file name. The ".txt" list
 * layout always writes its instructions, while the ".pde" index layout writes nothing unless a
 * field has a kind. Both layouts end with the title, the tab-separated header, an include of the
 * data file and a "*" line, and an existing file is never overwritten.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/sis_exp_custom_field_list.h"
#include "export_test_support.h"
#include "foundation/x_text_file.h"

using export_test::ImportFolder;

namespace {

// One declaration input: key, label, kind tag and format become the four parts of the line, and
// commented prefixes the line with "//".
struct DeclarationCase {
  const char* name;
  const char* key;
  const char* label;
  const char* kind;
  const char* format;
  bool commented;
  std::string expected;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const DeclarationCase& c, std::ostream* os) { *os << c.name; }

// Every part loses its double quotes, the kind included ("#custom\"medfield" becomes
// "#custommedfield"). Each line ends with CRLF, and an empty format still appears as "".
const std::vector<DeclarationCase> kDeclarationCases = {
    {"plain", "HomePhone", "Home Phone", "#customcomfield", "phone", false,
     "#customcomfield \"HomePhone\" \"Home Phone\" \"phone\"\r\n"},
    {"commented", "HomePhone", "Home Phone", "#customcomfield", "phone", true,
     "//#customcomfield \"HomePhone\" \"Home Phone\" \"phone\"\r\n"},
    {"quotes_removed_from_label", "ParEmail", "Par. \"Email\"", "#customcomfield", "email", false,
     "#customcomfield \"ParEmail\" \"Par. Email\" \"email\"\r\n"},
    {"quotes_removed_everywhere", "K\"ey", "L", "#custom\"medfield", "f\"", false,
     "#custommedfield \"Key\" \"L\" \"f\"\r\n"},
    {"empty_format", "Locker", "Locker", "#customschoolfield", "", false,
     "#customschoolfield \"Locker\" \"Locker\" \"\"\r\n"},
};

class DeclarationTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationTest, LineIsExact) {
  const DeclarationCase& c = GetParam();
  ImportFolder folder;
  XFileSpec spec(folder.spec);
  spec.SetName("decl.txt");
  // The tab delimiter does not show in the output: the declaration separates its parts with single
  // spaces.
  XTextFile file('\t');
  file.Open(spec, XFile::kModeWrite);
  SISExpCustomField(c.key, c.label, c.kind, c.format, 0).WriteDeclaration(file, c.commented);
  file.Close();
  // The whole file must equal the one expected line.
  EXPECT_EQ(folder.Read("decl.txt"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeclarationTest, ::testing::ValuesIn(kDeclarationCases),
                         export_test::CaseName<DeclarationCase>);

TEST(CustomFieldList, RepeatedKeyRepeatsTheColumnButNotTheField) {
  SISExpCustomFieldList list("StudentCustomConfig.txt", "Student User-Defined Fields", "StudentCustom.pef", 1);
  list.AddHeaderColumn("HomePhone", "HomePhone", "Home Phone", "#customcomfield", "phone");
  // Same key with another label and kind: the header gains a second column, but no new field is
  // made.
  list.AddHeaderColumn("HomePhone", "HomePhone", "Other Label", "#custombasicfield", "");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0)->Label(), "Home Phone");  // the first declaration wins
  // Fields added through AddHeaderColumn report Commented() as 1, so they are written behind "//".
  EXPECT_EQ(list.At(0)->Commented(), 1);
  EXPECT_EQ(list.Header().ColumnCount(), 2);
}

// A rule of 96 slashes, the list title from the constructor's second argument, and the opening
// instructions; both layouts start with this text.
const std::string kConfigIntro =
    std::string(96, '/') +
    "\r\n// Student User-Defined Fields\r\n//\r\n// Instructions:\r\n//\r\n// To include a user-defined field in the "
    "export:\r\n";

// Text that only the list layout writes between the introduction and the declarations.
const std::string kListInstructions =
    "// Listed below are the list of custom fields exported by this bridge.  \r\n"
    "// You can control many aspects of the custom field:\r\n"
    "//\t1. If the field you want is listed as #customhiddenfield change it to another field type\r\n"
    "//\t   if you want it to be displayed.  Or you can change where it appears by changing the type of custom field "
    "as below:\r\n"
    "//\t\t#custombasicfield\t\tTo have it appear on the ID tab\r\n"
    "//\t\t#customschoolfield\t\tTo have it appear on the School tab\r\n"
    "//\t\t#customcomfield\t\tTo have it appear on the Contact tab\r\n"
    "//\t\t#custommedfield\t\tTo have it appear in the Medical Section\r\n"
    "//\t\t#customgradefield \t\tTo have it appear as a Grade column\r\n"
    "//\t\t#customcndoutfield\t\tTo have it appear in the Conduct Outcomes Section\r\n"
    "//\t\t#customcndinfield\t\tTo have it appear in the Conduct Incident Section\r\n"
    "//\t\t#customhiddenfield\t\tTo have it not appear in Ambervale\r\n"
    "//\t2. Change the second quoted field on the line to the title you wish the field to appear as.\r\n"
    "//\r\n\r\n";

// Covers each kind of entry. StdKey is a header column without a field, and StdUser1 is a
// commented hidden field whose label loses its quotes. StdUser2 is a column whose empty kind keeps
// it out of the declarations. Visible, added with 0, is written uncommented and adds no header
// column.
void FillStudentFields(SISExpCustomFieldList& list) {
  list.AddHeaderColumn("StdKey");
  list.AddHeaderColumn("StdUser1", "User1", "User \"One\"", "#customhiddenfield", "noformat");
  list.AddHeaderColumn("StdUser2", "User2", "User Two", "", "noformat");  // no kind: never listed
  list.AddCustomField("Visible", "Visible", "#custombasicfield", "", 0);  // not commented
}

TEST(CustomFieldConfig, ListLayoutIsExact) {
  ImportFolder folder;
  SISExpCustomFieldList list("StudentCustomConfig.txt", "Student User-Defined Fields", "StudentCustom.pef", 1);
  FillStudentFields(list);
  list.WriteConfigFile(folder.spec);
  // The order is: introduction, instructions, declarations, then the title as a comment, the
  // header columns joined by tabs, an include of the ".pef" name from the third constructor
  // argument, a "*" line and a blank line.
  EXPECT_EQ(folder.Read("StudentCustomConfig.txt"),
            kConfigIntro + kListInstructions + "//#customhiddenfield \"User1\" \"User One\" \"noformat\"\r\n" +
                "#custombasicfield \"Visible\" \"Visible\" \"\"\r\n" +
                "// Student User-Defined Fields\r\nStdKey\tStdUser1\tStdUser2\r\n#include \"StudentCustom.pef\"\r\n"
                "*\r\n\r\n");
}

TEST(CustomFieldConfig, ListLayoutWithoutFieldsHoldsTheInstructionsOnly) {
  ImportFolder folder;
  SISExpCustomFieldList list("StudentCustomConfig.txt", "Student User-Defined Fields", "StudentCustom.pef", 1);
  // With no field and no column, the list layout still writes its file, ending after the
  // instructions with no header block.
  list.WriteConfigFile(folder.spec);
  EXPECT_EQ(folder.Read("StudentCustomConfig.txt"), kConfigIntro + kListInstructions);
}

TEST(CustomFieldConfig, IndexLayoutIsExact) {
  ImportFolder folder;
  SISExpCustomFieldList list("CustomFieldConfig.pde", "Student User-Defined Fields", "StudentCustom.pef", 1);
  FillStudentFields(list);
  // Unlike the list layout, the index layout writes numbered steps built around a sample field,
  // and it adds an empty line between the declarations and the title.
  list.WriteConfigFile(folder.spec);
  // The example is the last field with a kind: Visible.
  EXPECT_EQ(folder.Read("CustomFieldConfig.pde"),
            kConfigIntro +
                "//\t1. Find the line representing the field you wish to define from the list below.  \r\n"
                "//       Consult your user guide for information on available fields.\r\n"
                "//\t2. Remove the \"//\" from the start of the line you wish to include.  This lets Connect\r\n"
                "//\t\t\"see\" the field during import.\r\n"
                "//\t3. Change the second quoted field on the line to the title you wish the field to appear\r\n"
                "//       beside in Ambervale.  For example, to include Visible as Health #, change the\r\n"
                "//       first field from: \r\n//\r\n"
                "//           //#custombasicfield \"Visible\" \"Visible\"\r\n"
                "//\r\n//       to\r\n//\r\n"
                "//           #custombasicfield \"Visible\" \"Health #\"\r\n"
                "//\r\n"
                "//  IMPORTANT: The titles you choose for custom fields must be unique or else the data will not\r\n"
                "//             import correctly.\r\n"
                "//\r\n\r\n"
                "//#customhiddenfield \"User1\" \"User One\" \"noformat\"\r\n"
                "#custombasicfield \"Visible\" \"Visible\" \"\"\r\n"
                "\r\n"
                "// Student User-Defined Fields\r\nStdKey\tStdUser1\tStdUser2\r\n#include \"StudentCustom.pef\"\r\n"
                "*\r\n\r\n");
}

// A layout that should write no file: its name, and whether a column without a kind is added.
struct NoFileCase {
  const char* name;
  const char* fileName;
  bool withKindlessField;
};
void PrintTo(const NoFileCase& c, std::ostream* os) { *os << c.name; }

// Both use the index layout; a column without a kind counts as no field, so neither case writes a
// file.
const std::vector<NoFileCase> kNoFileCases = {
    {"index_layout_without_fields", "CustomFieldConfig.pde", false},
    {"index_layout_fields_without_kind", "CustomFieldConfig.pde", true},
};

class NoConfigFileTest : public ::testing::TestWithParam<NoFileCase> {};

TEST_P(NoConfigFileTest, NothingIsWritten) {
  const NoFileCase& c = GetParam();
  ImportFolder folder;
  SISExpCustomFieldList list(c.fileName, "Fields", "Fields.pef", 1);
  if (c.withKindlessField) list.AddHeaderColumn("Col", "Key", "Label", "", "noformat");
  list.WriteConfigFile(folder.spec);
  EXPECT_FALSE(folder.Exists(c.fileName));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoConfigFileTest, ::testing::ValuesIn(kNoFileCases),
                         export_test::CaseName<NoFileCase>);

TEST(CustomFieldConfig, WrittenOnceAndNeverReplaced) {
  ImportFolder folder;
  {
    SISExpCustomFieldList first("StudentCustomConfig.txt", "Student User-Defined Fields", "StudentCustom.pef", 1);
    FillStudentFields(first);
    first.WriteConfigFile(folder.spec);
  }
  // Stands for a school's manual changes to the generated file.
  folder.Write("StudentCustomConfig.txt", "a school's own edits\r\n");
  SISExpCustomFieldList second("StudentCustomConfig.txt", "Changed Title", "StudentCustom.pef", 1);
  second.AddHeaderColumn("Other", "Other", "Other", "#customcomfield", "");
  // Different title and field, yet WriteConfigFile leaves the existing file as it is.
  second.WriteConfigFile(folder.spec);
  EXPECT_EQ(folder.Read("StudentCustomConfig.txt"), "a school's own edits\r\n");
}

}  // namespace
