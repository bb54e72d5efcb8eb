/*
 * Supplies the database-neutral half of the export data access. Its field readers return empty
 * values (empty text, 0, false, null dates) until a connection subclass overrides them. Its column
 * formatters read the writer's current column through CurrentField and turn that value into export
 * text. Most formatters build on FormatText or on another reader, so overriding one reader changes
 * every formatter above it. Bind wraps a member formatter as a callable for the table writer, and
 * each object holds its own RelationshipKinds table.
 */
#include "dataaccess/data_access_base.h"

#include "dataaccess/formatters/join_non_empty.h"
#include "dataaccess/formatters/phone_formatter.h"
#include "dataaccess/formatters/school_year_text.h"
#include "export/sis_exp_column.h"

namespace {

// Replaces every character listed in breaks with a space, one pass per character; the text is
// taken by value, so the caller's copy is untouched. For example, "a\tb\r\n" with "\t\r\n" gives
// "a b  ".
XString WithSpaces(XString text, const char* breaks) {
  for (const char* c = breaks; *c != '\0'; ++c) text.ReplaceChar(*c, ' ');
  return text;
}

// True when text equals any of words, ignoring case; an empty list gives false.
bool IsOneOfNoCase(const XString& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (text.CompareNoCase(XString(word)) == 0) return true;
  }
  return false;
}

}  // namespace

DataAccessBase::DataAccessBase(QObject* parent) : PDEWriter(parent) {}

DataAccessBase::~DataAccessBase() {
  try {
    Log(7, "Start DataAccessBase Destructor");
    Log(7, "End DataAccessBase Destructor");
  } catch (...) {
    // A destructor must not throw, not even while logging.
  }
}

// The lambda captures this and a member pointer, so each call dispatches virtually to the most
// derived override. The returned formatter must not be called after this object is destroyed.
ColumnFormatter DataAccessBase::Bind(TextFormatter formatter) {
  return [this, formatter] { return (this->*formatter)(); };
}

// The base reader gives the empty text for every field. GetTrimmedString, IsBlank and every text
// formatter build on it, so they only see real data once a subclass overrides GetString.
XString DataAccessBase::GetString(const ODBCField*) {
  return XString();
}

// Trims both ends first, then strips TABs anywhere in the text, so "  a\tb " becomes "ab".
XString DataAccessBase::GetTrimmedString(const ODBCField* field) {
  XString text = GetString(field);
  text.Trim();
  text.RemoveChars("\t");
  return text;
}

bool DataAccessBase::IsBlank(const ODBCField* field) {
  return GetTrimmedString(field).IsEmpty();
}

XString DataAccessBase::GetSingleLineString(const ODBCField* field) {
  XString text = GetTrimmedString(field);
  text.Trim();
  return WithSpaces(text, "\t\r\n");
}

int32_t DataAccessBase::GetInt(const ODBCField*) {
  return 0;
}
float DataAccessBase::GetFloat(const ODBCField*) {
  return 0.0f;
}
double DataAccessBase::GetDouble(const ODBCField*) {
  return 0.0;
}
bool DataAccessBase::GetBool(const ODBCField*) {
  return false;
}
XDate DataAccessBase::GetDate(const ODBCField*) {
  return XDate();
}
XDateTime DataAccessBase::GetDateTime(const ODBCField*) {
  return XDateTime();
}
XTime DataAccessBase::GetTime(const ODBCField*) {
  return XTime();
}

// Null when the writer has no current column, or when that column has no source field; readers
// given null return their empty value.
ODBCField* DataAccessBase::CurrentField() const {
  const SISExpColumn* column = CurrentColumn();
  return column != nullptr ? column->sourceField : nullptr;
}

bool DataAccessBase::AcceptRecord() {
  return true;
}

XString DataAccessBase::FormatText() {
  return GetSingleLineString(CurrentField());
}

XString DataAccessBase::FormatTrimmedText() {
  return GetTrimmedString(CurrentField());
}

XString DataAccessBase::FormatUpperText() {
  XString text = FormatText();
  text.ToUpper();
  return text;
}

XString DataAccessBase::FormatQuotedText() {
  return FormatText().Quoted();
}

XString DataAccessBase::FormatZeroBlankText() {
  return ZeroBlank(FormatText());
}

// Only the exact text "0" is blanked; "0.0" or " 0" pass through unchanged.
XString DataAccessBase::ZeroBlank(const XString& text) {
  return text == "0" ? XString() : text;
}

XString DataAccessBase::FormatZeroAsBlank() {
  return ZeroBlank(FormatText());
}

XString DataAccessBase::FormatNABlankText() {
  const XString text = FormatText();
  return text == "N/A" ? XString() : text;
}

// The complaint goes to the log at level 7 and the formatter's result is returned either way. An
// unparsable number therefore still reaches the export, as its original text.
XString DataAccessBase::FormattedPhone(const XString& text) {
  XString complaint;
  const XString result = FormatPhone(text, &complaint);
  if (!complaint.IsEmpty()) Log(7, complaint);
  return result;
}

XString DataAccessBase::FormatPhoneColumn() {
  return FormattedPhone(FormatNABlankText());
}

XString DataAccessBase::FormatNoLineBreaks() {
  return WithSpaces(FormatText(), "\r\n");
}

XString DataAccessBase::FormatNoTabsOrLineBreaks() {
  return LineBreaksToSpaces(FormatText());
}

XString DataAccessBase::LineBreaksToSpaces(const XString& text) {
  return WithSpaces(text, "\t\r\n");
}

XString DataAccessBase::FormatCurrency() {
  return "$" + XString(GetDouble(CurrentField()), 2);
}

XString DataAccessBase::FormatDate() {
  return GetDate(CurrentField()).Format(kDateFormat);
}

XString DataAccessBase::FormatDate1900Blank(const ODBCField* field) {
  const XDate date = GetDate(field != nullptr ? field : CurrentField());
  return date == XDate(1900, 1, 1) ? XString() : date.Format(kDateFormat);
}

XString DataAccessBase::FormatDate1900BlankColumn() {
  return FormatDate1900Blank(CurrentField());
}

XString DataAccessBase::FormatDateSentinelsBlank(const ODBCField* field) {
  const XDate date = GetDate(field != nullptr ? field : CurrentField());
  // Placeholder dates the SIS stores for "no date".
  if (date.IsNull() || date == XDate(1600, 1, 1) || date == XDate(1899, 12, 30) ||
      date == XDate(1900, 1, 1)) {
    return XString();
  }
  return date.Format(kDateFormat);
}

XString DataAccessBase::FormatDateSentinelsBlankColumn() {
  return FormatDateSentinelsBlank(CurrentField());
}

XString DataAccessBase::FormatDateZeroBlank() {
  return ZeroBlank(FormatDate());
}

XString DataAccessBase::FormatTime() {
  return GetTime(CurrentField()).Format(kTimeFormat);
}

XString DataAccessBase::FormatDateTime() {
  return GetDateTime(CurrentField()).Format(kDateTimeFormat);
}

XString DataAccessBase::FormatDateOfDateTime() {
  return GetDateTime(CurrentField()).Format(kDateFormat);
}

XString DataAccessBase::FormatInteger() {
  return XString::Printf("%d", GetInt(CurrentField()));
}

XString DataAccessBase::FormatZeroBlankInteger() {
  return ZeroBlank(FormatInteger());
}

bool DataAccessBase::GetTruthValue(const ODBCField* field) {
  return GetBool(field != nullptr ? field : CurrentField());
}

XString DataAccessBase::YesNo(bool value) {
  return XString(value ? "Yes" : "No");
}

XString DataAccessBase::FormatYesNo() {
  return YesNo(GetBool(CurrentField()));
}

XString DataAccessBase::FormatNoYes() {
  return YesNo(!GetBool(CurrentField()));
}

// Unlike FormatNoYes, this does not fall back to the current column: a null field gives "Yes"
// without reading anything.
XString DataAccessBase::FormatNoYesOf(const ODBCField* field) {
  return field == nullptr ? XString("Yes") : YesNo(!GetBool(field));
}

XString DataAccessBase::YesBlank(bool value) {
  return value ? XString("Yes") : XString();
}

XString DataAccessBase::FormatYesBlank() {
  return YesBlank(GetBool(CurrentField()));
}

XString DataAccessBase::FormatYesBlankOf(const ODBCField* field) {
  return YesBlank(GetBool(field));
}

XString DataAccessBase::FormatOneZero() {
  return XString(GetBool(CurrentField()) ? "1" : "0");
}

// Empty, "1" and "0" pass as they are, and the word tests ignore case. So "YES" gives "1", while
// "true" or "2" give the empty text.
XString DataAccessBase::FormatYesNoToOneZero() {
  const XString text = FormatText();
  if (text.IsEmpty() || text == "1" || text == "0") return text;
  if (IsOneOfNoCase(text, {"yes", "y"})) return XString("1");
  if (IsOneOfNoCase(text, {"no", "n"})) return XString("0");
  return XString();
}

bool DataAccessBase::IsYes() {
  const XString text = FormatText();
  return text == "1" || IsOneOfNoCase(text, {"yes", "y"});
}

XString DataAccessBase::FormatDecimal() {
  return XString::Printf("%f", static_cast<double>(GetFloat(CurrentField())));
}

XString DataAccessBase::FormatWholeNumber(const ODBCField* field) {
  return XString(static_cast<double>(GetFloat(field != nullptr ? field : CurrentField())), 0);
}

XString DataAccessBase::FormatWholeNumberColumn() {
  return FormatWholeNumber(CurrentField());
}

XString DataAccessBase::FormatWholeNumberOf(const ODBCField* field) {
  return FormatWholeNumber(field);
}

// On a case-insensitive match this returns the table's own lower-case spelling, so "LUNCH" gives
// "lunch". Other texts, such as "Lunch fee", come back exactly as FormatText gave them.
XString DataAccessBase::FormatFeeKind() {
  const XString text = FormatText();
  for (const char* kind : {"activity", "athletic", "class", "enrollment", "lunch", "transit"}) {
    if (text.CompareNoCase(XString(kind)) == 0) return XString(kind);
  }
  return text;
}

XString DataAccessBase::GsPrefix(const XString& text) {
  return "gs_" + text;
}

XString DataAccessBase::FormatGsPrefix() {
  return GsPrefix(FormatText());
}

void DataAccessBase::BuildRelationshipTable() {
  m_Relationships = RelationshipKinds();
}

XString DataAccessBase::RelationshipKind(const XString& text) {
  return m_Relationships.Kind(text);
}

XString DataAccessBase::FormatEmpty() {
  return XString();
}

XString DataAccessBase::FormatSport() {
  return XString("SPORT");
}

// Each part is read as single-line text, and " x" is added only when both are non-empty;
// FormatPhone then splits at that "x". For example, "8005551234" and "12" give "8005551234 x12",
// which after space removal splits into "8005551234" and "12" and comes back as "800 555-1234
// x12".
XString DataAccessBase::FormatPhoneWithExtension(const ODBCField* number, const ODBCField* extension) {
  return FormattedPhone(JoinNonEmpty(GetSingleLineString(number), GetSingleLineString(extension), " x"));
}

XString DataAccessBase::FormatPhone(const XString& text, XString* complaint) {
  return PhoneFormatter::FormatPhone(text, complaint);
}

XString DataAccessBase::SchoolYearText(const XString& text) {
  return ::SchoolYearText(text);
}
