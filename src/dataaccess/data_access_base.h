#pragma once

#include <cstdint>

#include "dataaccess/formatters/relationship_kinds.h"
#include "export/pde_writer.h"
#include "foundation/x_date.h"
#include "foundation/x_date_time.h"
#include "foundation/x_string.h"
#include "foundation/x_time.h"

class ODBCField;

//! The database-neutral part of the data-access layer: the field readers (answered by
//! the connection layer below the engine) and the column formatters that turn the
//! current column's value into export text. Every formatter is virtual so that the
//! engine can replace one; Bind turns one into a ColumnFormatter for the table writer.
//! A formatter that reads "the field" reads the source field of the writer's current
//! column; without one it gives its empty value.
class DataAccessBase : public PDEWriter {
  Q_OBJECT
 public:
  //! Member formatter that yields the text of the current column.
  using TextFormatter = XString (DataAccessBase::*)();

  //! Builds the relationship word table.
  explicit DataAccessBase(QObject* parent = nullptr);
  //! Logs its start and end at level 7; never throws.
  ~DataAccessBase() override;

  //! A ColumnFormatter calling formatter on this object (virtual dispatch kept).
  ColumnFormatter Bind(TextFormatter formatter);

  // ---- Field readers: null field or no connection gives the empty value ----
  //! The field's text (see ValueTranslator); empty for null.
  virtual XString GetString(const ODBCField* field);
  //! Text trimmed at both ends with every TAB removed.
  virtual XString GetTrimmedString(const ODBCField* field);
  //! True when GetTrimmedString(field) is empty (null, or nothing but white space).
  virtual bool IsBlank(const ODBCField* field);
  //! Trimmed text, trimmed again, with TAB, CR and LF turned into spaces.
  virtual XString GetSingleLineString(const ODBCField* field);
  //! 32-bit integer; 0 for null.
  virtual int32_t GetInt(const ODBCField* field);
  //! Float; 0 for null.
  virtual float GetFloat(const ODBCField* field);
  //! Double; 0 for null.
  virtual double GetDouble(const ODBCField* field);
  //! Truth value; false for null.
  virtual bool GetBool(const ODBCField* field);
  //! Date; the null date for null or a value that is not a date.
  virtual XDate GetDate(const ODBCField* field);
  //! Date and time; null for null or a value that is not a date.
  virtual XDateTime GetDateTime(const ODBCField* field);
  //! Time; null for null or a value that is not a date.
  virtual XTime GetTime(const ODBCField* field);

  //! The source field of the writer's current column, or null.
  ODBCField* CurrentField() const;

  // ---- Column formatters ----------------------------------------------------
  //! A record filter that passes every record.
  virtual bool AcceptRecord();
  //! Single-line text: trimmed, TABs removed, CR and LF as spaces.
  virtual XString FormatText();
  //! Trimmed text with TABs removed, line breaks kept.
  virtual XString FormatTrimmedText();
  //! FormatText in upper case.
  virtual XString FormatUpperText();
  //! FormatText between double quotes.
  virtual XString FormatQuotedText();
  //! FormatText, but "0" gives the empty text.
  virtual XString FormatZeroBlankText();
  //! text, but "0" gives the empty text.
  virtual XString ZeroBlank(const XString& text);
  //! The engine's zero-blank formatter; the same result as FormatZeroBlankText.
  virtual XString FormatZeroAsBlank();
  //! FormatText, but "N/A" gives the empty text.
  virtual XString FormatNABlankText();
  //! FormatText laid out by FormatPhone ("N/A" gives the empty text); a complaint is
  //! logged at level 7.
  virtual XString FormatPhoneColumn();
  //! FormatText with CR and LF replaced by spaces.
  virtual XString FormatNoLineBreaks();
  //! FormatText with TAB, CR and LF replaced by spaces.
  virtual XString FormatNoTabsOrLineBreaks();
  //! text with TAB, CR and LF replaced by spaces.
  virtual XString LineBreaksToSpaces(const XString& text);
  //! "$" + the field as a double with 2 decimals.
  virtual XString FormatCurrency();
  //! The field's date as "mm/dd/yyyy" (empty for a null date).
  virtual XString FormatDate();
  //! The date of field (null: the current column) as "mm/dd/yyyy"; 1 January 1900 gives
  //! the empty text.
  virtual XString FormatDate1900Blank(const ODBCField* field = nullptr);
  //! FormatDate1900Blank of the current column.
  virtual XString FormatDate1900BlankColumn();
  //! The date of field (null: the current column) as "mm/dd/yyyy"; null, 1 January 1600,
  //! 30 December 1899 and 1 January 1900 give the empty text.
  virtual XString FormatDateSentinelsBlank(const ODBCField* field = nullptr);
  //! FormatDateSentinelsBlank of the current column.
  virtual XString FormatDateSentinelsBlankColumn();
  //! FormatDate, but "0" gives the empty text.
  virtual XString FormatDateZeroBlank();
  //! The field's time as "HH:NN:SS AA".
  virtual XString FormatTime();
  //! The field's date and time as "mm/dd/yyyy HH:NN:SS AA".
  virtual XString FormatDateTime();
  //! The date part of the field's date-time as "mm/dd/yyyy".
  virtual XString FormatDateOfDateTime();
  //! The field as a decimal integer.
  virtual XString FormatInteger();
  //! FormatInteger, but "0" gives the empty text.
  virtual XString FormatZeroBlankInteger();
  //! The truth value of field (null: the current column).
  virtual bool GetTruthValue(const ODBCField* field = nullptr);
  //! "Yes" or "No".
  virtual XString YesNo(bool value);
  //! "Yes" when the field reads true, else "No".
  virtual XString FormatYesNo();
  //! "No" when the field reads true, else "Yes".
  virtual XString FormatNoYes();
  //! "No" when field reads true, else "Yes"; a null field gives "Yes".
  virtual XString FormatNoYesOf(const ODBCField* field);
  //! "Yes" or the empty text.
  virtual XString YesBlank(bool value);
  //! "Yes" when the field reads true, else the empty text.
  virtual XString FormatYesBlank();
  //! "Yes" when field reads true, else the empty text.
  virtual XString FormatYesBlankOf(const ODBCField* field);
  //! "1" when the field reads true, else "0".
  virtual XString FormatOneZero();
  //! "1"/"0" of a yes/no text: "", "1", "0" unchanged; yes/y -> "1", no/n -> "0" (any
  //! case); anything else the empty text.
  virtual XString FormatYesNoToOneZero();
  //! True for "1", "yes", "y" (any case); false for everything else.
  virtual bool IsYes();
  //! The field as a float, written "%f".
  virtual XString FormatDecimal();
  //! The float of field (null: the current column) with no decimals.
  virtual XString FormatWholeNumber(const ODBCField* field = nullptr);
  //! FormatWholeNumber of the current column.
  virtual XString FormatWholeNumberColumn();
  //! FormatWholeNumber of field.
  virtual XString FormatWholeNumberOf(const ODBCField* field);
  //! The fee kinds "activity", "athletic", "class", "enrollment", "lunch", "transit" in
  //! lower case when the text is one of them (any case); otherwise the text.
  virtual XString FormatFeeKind();
  //! "gs_" + text.
  virtual XString GsPrefix(const XString& text);
  //! "gs_" + FormatText.
  virtual XString FormatGsPrefix();
  //! Fills the relationship word table (done at construction).
  virtual void BuildRelationshipTable();
  //! "Family", "Health", "Emergency" or "Contact" for a relationship text.
  virtual XString RelationshipKind(const XString& text);

  // ---- Non-virtual helpers --------------------------------------------------
  //! Always the empty text.
  XString FormatEmpty();
  //! Always "SPORT".
  XString FormatSport();
  //! FormatPhone of the number joined to the extension with " x"; a complaint is logged
  //! at level 7.
  XString FormatPhoneWithExtension(const ODBCField* number, const ODBCField* extension);
  //! See PhoneFormatter::FormatPhone.
  static XString FormatPhone(const XString& text, XString* complaint);
  //! See SchoolYearText (school_year_text.h).
  static XString SchoolYearText(const XString& text);

 protected:
  //! Date format of the writer's files.
  static constexpr const char* kDateFormat = "mm/dd/yyyy";
  //! Time format of the writer's files.
  static constexpr const char* kTimeFormat = "HH:NN:SS AA";
  //! Date-time format of the writer's files.
  static constexpr const char* kDateTimeFormat = "mm/dd/yyyy HH:NN:SS AA";

 private:
  XString FormattedPhone(const XString& text);

  RelationshipKinds m_Relationships;
};
