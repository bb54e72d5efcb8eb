#include <map>
#include <vector>

#include "engine/exp_engine.h"
#include "export/quoted_field.h"
#include "foundation/x_text_file.h"

// "StudentMedImmun.pef": the SIS keeps a student's immunizations as one wide IMM row with
// a date column for every dose, exemption and examination. Each filled date becomes a
// line of its own, with the fixed code and label of its column. The importer reads this
// file with every value in double quotes, so the step writes the file itself rather than
// through the table writer, whose log entries and line count speak of one line per row.

namespace {

enum class Label {
  kFixed,      // the label as written
  kField,      // the label followed by the text of labelField
  kVaricella,  // "Varicella ", "(" + VD + ") " when VD is filled, then the dose number
};

enum class Note {
  kNone,          // no note
  kField,         // the text of noteField
  kPhysical,      // HC, then " Waiver: " + HW when HW is filled
  kTuberculosis,  // the skin test's results; noteField is its measurement (M1 or M2)
  kChest,         // the X-ray's results
};

// One column or numbered series of columns of IMM. A series (first > 0) appends each
// number to the code, the label (after a space; the number alone for varicella) and
// the date field.
struct Series {
  const char* code;
  const char* label;
  Label labelKind;
  const char* labelField;
  const char* category;
  const char* date;
  int first;
  int last;
  Note noteKind;
  const char* noteField;
};

const char* const kImmun = "immun";
const char* const kExam = "exam";

// VE and VED, the varicella exemption, are written like the other exemptions: under the
// code I-VE with the label "Varicella Exempt - " + VE.
const Series kSeries[] = {
    {"I-P", "Polio", Label::kFixed, nullptr, kImmun, "P", 1, 5, Note::kField, "PC"},
    {"I-D", "DTP", Label::kFixed, nullptr, kImmun, "D", 1, 5, Note::kField, "DC"},
    {"I-A", "Measles", Label::kFixed, nullptr, kImmun, "A", 1, 2, Note::kField, "MC"},
    {"I-R", "Rubella", Label::kFixed, nullptr, kImmun, "R", 1, 2, Note::kField, "RC"},
    {"I-M", "Mumps", Label::kFixed, nullptr, kImmun, "U", 1, 2, Note::kField, "UC"},
    {"I-H1", "Physical", Label::kFixed, nullptr, kExam, "H1", 0, 0, Note::kPhysical, nullptr},
    {"I-T", "Tuberculosis", Label::kFixed, nullptr, kImmun, "T", 1, 2, Note::kTuberculosis, "M1"},
    {"I-T", "Tuberculosis", Label::kFixed, nullptr, kImmun, "T", 3, 4, Note::kTuberculosis, "M2"},
    {"I-X1", "Chest XRAY", Label::kFixed, nullptr, kExam, "XD", 0, 0, Note::kChest, nullptr},
    {"I-A3", "MMR 3", Label::kFixed, nullptr, kImmun, "A3", 0, 0, Note::kField, "AC"},
    {"I-I", "HEP/B", Label::kFixed, nullptr, kImmun, "I", 1, 3, Note::kField, "IC"},
    {"I-V", "", Label::kVaricella, nullptr, kImmun, "V", 1, 3, Note::kField, "VC"},
    {"I-Y", "HIB", Label::kFixed, nullptr, kImmun, "Y", 1, 4, Note::kField, "YC"},
    {"I-DB", "DTP Booster", Label::kFixed, nullptr, kImmun, "DB", 0, 0, Note::kNone, nullptr},
    {"I-HA", "HEP/A", Label::kFixed, nullptr, kImmun, "HA", 1, 2, Note::kField, "HAC"},
    {"I-O1", "", Label::kField, "O1T", kImmun, "O1", 1, 5, Note::kNone, nullptr},
    {"I-O2", "", Label::kField, "O2T", kImmun, "O2", 1, 5, Note::kNone, nullptr},
    {"I-PE", "Polio Exempt - ", Label::kField, "PE", kImmun, "PED", 0, 0, Note::kNone, nullptr},
    {"I-DE", "DTP Exempt - ", Label::kField, "DE", kImmun, "DED", 0, 0, Note::kNone, nullptr},
    {"I-AE", "MMR Exempt - ", Label::kField, "AE", kImmun, "AED", 0, 0, Note::kNone, nullptr},
    {"I-YE", "HIB Exempt - ", Label::kField, "YE", kImmun, "YED", 0, 0, Note::kNone, nullptr},
    {"I-IE", "HEP/B Exempt - ", Label::kField, "IE", kImmun, "IED", 0, 0, Note::kNone, nullptr},
    {"I-HAE", "HEP/A Exempt - ", Label::kField, "HAE", kImmun, "HAD", 0, 0, Note::kNone, nullptr},
    {"I-VE", "Varicella Exempt - ", Label::kField, "VE", kImmun, "VED", 0, 0, Note::kNone, nullptr},
};

// The fields the notes of each kind read besides noteField.
const std::vector<const char*>& NoteFields(Note kind) {
  static const std::vector<const char*> none;
  static const std::vector<const char*> physical = {"HC", "HW"};
  static const std::vector<const char*> tuberculosis = {"TC", "B1", "N1", "TT1"};
  static const std::vector<const char*> chest = {"XC", "XN", "XA"};
  switch (kind) {
    case Note::kPhysical:
      return physical;
    case Note::kTuberculosis:
      return tuberculosis;
    case Note::kChest:
      return chest;
    default:
      return none;
  }
}

// One line kind of the file: a single date column of IMM.
struct Entry {
  XString code;
  XString label;
  XString date;
  int number;  // the dose number of a series, 0 for a single entry
  const Series* series;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> list;
    for (const Series& series : kSeries) {
      if (series.first == 0) {
        list.push_back({series.code, series.label, series.date, 0, &series});
        continue;
      }
      for (int n = series.first; n <= series.last; ++n) {
        const XString number(static_cast<int32_t>(n));
        list.push_back({XString(series.code) + number, XString(series.label) + " " + number,
                        XString(series.date) + number, n, &series});
      }
    }
    return list;
  }();
  return entries;
}

// Every IMM field the lines read, each once, in table order.
std::vector<XString> ImmunizationFields() {
  std::vector<XString> fields;
  auto add = [&fields](const char* name) {
    if (name == nullptr) return;
    for (const XString& field : fields) {
      if (field == name) return;
    }
    fields.emplace_back(name);
  };
  for (const Entry& entry : Entries()) {
    add(entry.date.CStr());
    add(entry.series->labelField);
    if (entry.series->labelKind == Label::kVaricella) add("VD");
    add(entry.series->noteField);
    for (const char* field : NoteFields(entry.series->noteKind)) add(field);
  }
  return fields;
}

const char* const kHeader[] = {"MedHistKey",          "MedHistStdRef", "MedHistTypeRef",
                               "MedHistTypeCategory", "MedHistDate",   "MedHistNote"};

// Reads the text of the IMM fields of the current record by name.
class ImmunizationRow {
 public:
  explicit ImmunizationRow(std::function<XString(const char*)> text) : m_Text(std::move(text)) {}
  XString Text(const char* field) const { return m_Text(field); }
  bool Filled(const char* field) const { return !Text(field).IsEmpty(); }

  XString LabelOf(const Entry& entry) const {
    switch (entry.series->labelKind) {
      case Label::kField:
        return XString(entry.series->label) + Text(entry.series->labelField);
      case Label::kVaricella: {
        const XString kind = Text("VD");
        return XString("Varicella ") + (kind.IsEmpty() ? XString() : "(" + kind + ") ") +
               XString(static_cast<int32_t>(entry.number));
      }
      default:
        return entry.label;
    }
  }

  XString NoteOf(const Entry& entry) const {
    switch (entry.series->noteKind) {
      case Note::kField:
        return Text(entry.series->noteField);
      case Note::kPhysical:
        return Text("HC") + (Filled("HW") ? " Waiver: " + Text("HW") : XString());
      case Note::kTuberculosis: {
        XString note;
        if (Filled("TC")) note += Text("TC") + "; ";
        if (Filled(entry.series->noteField)) note += "MM: " + Text(entry.series->noteField) + "; ";
        if (Filled("B1")) note += "POSITIVE; ";
        if (Filled("N1")) note += "NEGATIVE; ";
        if (Filled("TT1")) note += "Type: " + Text("TT1");
        return note;
      }
      case Note::kChest: {
        XString note;
        if (Filled("XC")) note += Text("XC") + "; ";
        if (Filled("XN")) note += "NORMAL; ";
        if (Filled("XA")) note += "ABNORMAL;";
        return note;
      }
      default:
        return XString();
    }
  }

 private:
  std::function<XString(const char*)> m_Text;
};

}  // namespace

void ExpEngine::ExportImmunizations() {
  static const LinkedStudentStep step{
      "Student Medical Immunizations",
      "StudentMedImmun.pef",
      "IMM",
      "Missing IMM table, so skipping Medical Immunizations export.",
      "Missing SN/PID Field in IMM table, so skipping Medical Immunizations export.",
      false};
  // Both are set once the step has found its link and fields, before the first line.
  StudentLink link{nullptr, false};
  std::map<XString, ODBCField*> fields;
  // The date field of each entry, in the order of Entries(): found once, read on every row.
  std::vector<ODBCField*> dates;
  const RecordLines lines = [this, &link, &fields, &dates](XTextFile& file, bool first) {
    if (first) {
      for (const XString& name : ImmunizationFields()) fields[name] = StepField("IMM", name);
      dates.clear();
      for (const Entry& entry : Entries()) dates.push_back(fields.at(entry.date));
    }
    const ImmunizationRow row(
        [this, &fields](const char* name) { return GetSingleLineString(fields.at(name)); });
    const XString student = LinkedStudentKey(StepField("IMM", link.field), link.byNumber);
    const std::vector<Entry>& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& entry = entries[i];
      ODBCField* date = dates[i];
      if (IsBlank(date)) continue;
      for (const XString& value : {entry.code, student, row.LabelOf(entry), XString(entry.series->category),
                                   GetDate(date).Format(kDateFormat), row.NoteOf(entry)}) {
        file.WriteField(QuotedField(value));
      }
      file.EndLine();
    }
  };
  ExportLinkedStudentTable(
      step,
      [this, &link](const StudentLink& found) {
        link = found;
        // The index entry lists the columns of the lines the step writes itself.
        for (const char* name : kHeader) {
          const XString column(name);
          AddHeaderColumn(&column);
        }
        std::vector<ExportColumn> columns{Hidden(found.field)};
        for (const XString& field : ImmunizationFields()) columns.push_back(Hidden(field).Required());
        columns.push_back(Hidden("LD").In("STU"));
        return columns;
      },
      lines);
}
