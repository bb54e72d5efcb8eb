/*
 * Collects a group's custom fields, refusing repeated keys, together with the header of the table
 * that carries them. It writes their declaration lines, the include entry naming the configuration
 * file, and that file itself. WriteConfigFile picks one of two layouts by the file name's
 * extension: the index layout explains with an example built from a field that has a kind, and the
 * list layout uses fixed instructions. Both then write each field that has a kind, under its own
 * commented flag, followed by the header's index entry. Fields are heap-allocated and deleted by
 * Clear and by the destructor.
 */
#include "export/sis_exp_custom_field_list.h"

#include "foundation/x_text_file.h"

namespace {
const char* const kCommonIntro =
    "//\r\n"
    "// Instructions:\r\n"
    "//\r\n"
    "// To include a user-defined field in the export:\r\n";

// The instructions of a plain list file: every field is listed and the school edits
// the kind or the title in place.
const char* const kListInstructions =
    "// Listed below are the list of custom fields exported by this bridge.  \r\n"
    "// You can control many aspects of the custom field:\r\n"
    "//\t1. If the field you want is listed as #customhiddenfield change it to another field type\r\n"
    "//\t   if you want it to be displayed.  Or you can change where it appears by changing the type of "
    "custom field as below:\r\n"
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

// Width of the rule line of slashes that opens every configuration file.
const int32_t kConfigSlashCount = 96;

// A configuration file named "*.pde" is read by the importer as an index, so it gets
// the layout whose declarations stay commented until the school removes the "//".
bool HasIndexLayout(const XString& fileName) {
  // Only the last dot counts, so only the final extension is compared: "a.pde" gives lastDot 1 and
  // the tail "pde", "a.pde.txt" gives "txt", and a name with no dot stays npos and takes the list
  // layout.
  int32_t lastDot = XString::npos;
  for (int32_t i = 0; i < fileName.Length(); ++i) {
    if (fileName[i] == '.') {
      lastDot = i;
    }
  }
  return lastDot != XString::npos && fileName.From(lastDot + 1) == "pde";
}
}  // namespace

SISExpCustomFieldList::SISExpCustomFieldList(const XString& configFileName, const XString& headerName,
                                             const XString& headerFileName, int32_t commented)
    : m_Header(headerName, headerFileName, 0), m_ConfigFileName(configFileName), m_Commented(commented) {}

SISExpCustomFieldList::~SISExpCustomFieldList() { DeleteAll(); }

void SISExpCustomFieldList::AddCustomField(const XString& key, const XString& label, const XString& kind,
                                           const XString& format, int32_t commented) {
  // The set's insert reports false for a key already present, so a repeated key leaves the first
  // field untouched and appends nothing.
  if (!m_Keys.insert(key).second) {
    return;
  }
  Append(new SISExpCustomField(key, label, kind, format, commented));
}

void SISExpCustomFieldList::AddHeaderColumn(const XString& name) { m_Header.AddColumn(name); }

void SISExpCustomFieldList::AddHeaderColumn(const XString& columnName, const XString& key, const XString& label,
                                            const XString& kind, const XString& format) {
  // The column is appended even when the key is a repeat, so the header can hold more columns than
  // the list holds fields.
  AddHeaderColumn(columnName);
  AddCustomField(key, label, kind, format, m_Commented);
}

void SISExpCustomFieldList::Clear() {
  DeleteAll();
  // Emptying the key set as well lets the same keys be declared again after clearing.
  m_Keys.clear();
  m_Header.ClearColumns();
}

void SISExpCustomFieldList::WriteDeclarations(XTextFile& file) const {
  for (int32_t i = 0; i < Count(); ++i) {
    // Unlike WriteDeclarationsWithKind, this also writes fields with an empty kind and never adds
    // "//".
    At(i)->WriteDeclaration(file, false);
  }
}

void SISExpCustomFieldList::WriteDeclarationsWithKind(XTextFile& file) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const SISExpCustomField* field = At(i);
    // Fields with an empty kind are kept out of configuration files; every other field decides for
    // itself whether its line is commented.
    if (!field->Kind().IsEmpty()) {
      field->WriteDeclaration(file, field->Commented() != 0);
    }
  }
}

void SISExpCustomFieldList::WriteIncludeEntry(XTextFile& file) const {
  if (Count() == 0) {
    return;
  }
  // For header "Name" and file x.cfg this writes "// Name", then #include "x.cfg", then an empty
  // line, each ending in CR LF.
  file.Write("// " + m_Header.Name() + "\r\n#include " + m_ConfigFileName.Quoted() + "\r\n\r\n");
}

void SISExpCustomFieldList::WriteConfigFile(const XFileSpec& importFolder) const {
  XFileSpec spec(importFolder);
  spec.SetName(m_ConfigFileName);
  // An existing file is left as it is, so a school's edits survive later runs.
  if (spec.Exists()) {
    return;
  }
  const SISExpCustomField* example = nullptr;
  // The loop has no break and keeps overwriting, so the example is the last field with a kind.
  for (int32_t i = 0; i < Count(); ++i) {
    if (!At(i)->Kind().IsEmpty()) {
      example = At(i);
    }
  }
  const bool indexLayout = HasIndexLayout(m_ConfigFileName);
  // The index instructions dereference the example, so without one no file is written at all; the
  // list layout is written even when there are no declarations.
  if (indexLayout && example == nullptr) {
    return;
  }

  XTextFile file('\t', "", "", "", 0);
  file.Open(spec, 2, false);
  XString text(std::string(kConfigSlashCount, '/').c_str());
  text += "\r\n// " + m_Header.Name() + "\r\n";
  text += kCommonIntro;
  if (indexLayout) {
    text += "//\t1. Find the line representing the field you wish to define from the list below.  \r\n";
    text += "//       Consult your user guide for information on available fields.\r\n";
    text += "//\t2. Remove the \"//\" from the start of the line you wish to include.  This lets Connect\r\n";
    text += "//\t\t\"see\" the field during import.\r\n";
    text += "//\t3. Change the second quoted field on the line to the title you wish the field to appear\r\n";
    text += "//       beside in Ambervale.  For example, to include " + example->Label() +
            " as Health #, change the\r\n";
    text += "//       first field from: \r\n//\r\n";
    text += "//           //" + example->Kind() + " " + example->Key().Quoted() + " " + example->Label().Quoted() +
            "\r\n";
    text += "//\r\n//       to\r\n//\r\n";
    text += "//           " + example->Kind() + " " + example->Key().Quoted() + " \"Health #\"\r\n";
    text += "//\r\n";
    text += "//  IMPORTANT: The titles you choose for custom fields must be unique or else the data will not\r\n";
    text += "//             import correctly.\r\n";
    text += "//\r\n\r\n";
    file.Write(text);
    WriteDeclarationsWithKind(file);
    file.Write(XString("\r\n"));
  } else {
    text += kListInstructions;
    file.Write(text);
    WriteDeclarationsWithKind(file);
  }
  // Both layouts end with the header's index entry, which writes nothing when the header has no
  // columns.
  m_Header.WriteIndexEntry(file);
  file.Close();
}
