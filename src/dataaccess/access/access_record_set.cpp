/*
 * Sets up the columns of a prepared SQLite statement once, in the constructor: each gets a value
 * kind and an ODBC SQL type from the declared type the copy gave it. FetchRow then steps the
 * statement row by row and converts each cell through Read. The statement belongs to the record
 * set from construction on. Release finalizes it, and fetches after that report no rows. A column
 * whose declared type is not recognised is read by the storage class of each value.
 */
#include "dataaccess/access/access_record_set.h"

#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dataaccess/access/access_error.h"
#include "dataaccess/recordset/odbc_value.h"

namespace {

// One kDeclared row: a declared-type prefix, the value kind it is read as, and the ODBC SQL type
// reported for the column.
struct DeclaredKind {
  const char* prefix;  // the declared type starts with it
  OdbcValue::Kind kind;
  SQLSMALLINT sqlType;
};

// The declared types AccessTableCopy writes. VT_EMPTY marks a column read by value.
const DeclaredKind kDeclared[] = {
    {"BIT", OdbcValue::VT_BOOL, SQL_BIT},
    {"TINYINT", OdbcValue::VT_UI1, SQL_TINYINT},
    {"SMALLINT", OdbcValue::VT_I2, SQL_SMALLINT},
    {"INTEGER", OdbcValue::VT_I4, SQL_INTEGER},
    {"REAL", OdbcValue::VT_R4, SQL_REAL},
    {"DOUBLE", OdbcValue::VT_R8, SQL_DOUBLE},
    {"CURRENCY", OdbcValue::VT_DECIMAL, SQL_NUMERIC},
    {"DECIMAL", OdbcValue::VT_DECIMAL, SQL_NUMERIC},
    {"DATETIME", OdbcValue::VT_DATE, SQL_TYPE_TIMESTAMP},
    {"VARCHAR", OdbcValue::VT_BSTR, SQL_VARCHAR},
    {"LONGTEXT", OdbcValue::VT_BSTR, SQL_LONGVARCHAR},
    {"GUID", OdbcValue::VT_BSTR, SQL_GUID},
    {"VARBINARY", OdbcValue::VT_EMPTY, SQL_VARBINARY},
    {"LONGBINARY", OdbcValue::VT_EMPTY, SQL_LONGVARBINARY},
};

// Returns the first entry whose prefix starts type, so "VARCHAR(255)" matches VARCHAR. A computed
// column has no declared type (SQLite gives null) and gets no entry.
const DeclaredKind* Declared(const char* type) {
  if (type == nullptr) return nullptr;
  for (const DeclaredKind& d : kDeclared) {
    if (std::strncmp(type, d.prefix, std::strlen(d.prefix)) == 0) return &d;
  }
  return nullptr;
}

// Calls sqlite3_column_text before sqlite3_column_bytes so the count is that of the UTF-8 text.
// The explicit length keeps any embedded NUL bytes.
std::string TextOf(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text == nullptr ? std::string()
                         : std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// "2024-03-05 13:30:00" scans six fields, and a bare "2024-03-05" scans three with the time left
// at midnight. Any other count gives NULL rather than a wrong date.
OdbcValue DateValue(sqlite3_stmt* stmt, int column) {
  if (sqlite3_column_type(stmt, column) != SQLITE_TEXT) {
    return OdbcValue::Date(sqlite3_column_double(stmt, column));  // a day number
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string text = TextOf(stmt, column);
  const int read = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  if (read != 3 && read != 6) return OdbcValue::Null();
  return OdbcValue::Date(OdbcValue::AutomationDate(y, mo, d, h, mi, s));
}

}  // namespace

// Builds columns_ and kinds_ before Load, because Read indexes kinds_ by column. The catch
// finalizes the statement itself, since the destructor never runs when a constructor throws.
AccessRecordSet::AccessRecordSet(sqlite3_stmt* stmt, Cursor cursor) : RecordSet(cursor), stmt_(stmt) {
  try {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
      const DeclaredKind* declared = Declared(sqlite3_column_decltype(stmt_, i));
      const SQLSMALLINT sqlType =
          declared != nullptr ? declared->sqlType : static_cast<SQLSMALLINT>(SQL_VARCHAR);
      columns_.push_back({XString(sqlite3_column_name(stmt_, i)), sqlType});
      kinds_.push_back(declared ? declared->kind : OdbcValue::VT_EMPTY);
      // Binary columns become VT_NULL so that Read can tell them apart from computed columns,
      // which keep VT_EMPTY.
      if (declared && declared->kind == OdbcValue::VT_EMPTY) kinds_.back() = OdbcValue::VT_NULL;  // binary
    }
    Load();
  } catch (...) {
    Release();
    throw;
  }
}

AccessRecordSet::~AccessRecordSet() {
  Release();
}

void AccessRecordSet::Release() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

bool AccessRecordSet::FetchRow(std::vector<OdbcValue>* row) {
  // After Release the statement is gone, so a fetch just reports the end.
  if (stmt_ == nullptr) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE) return false;
  // Any step result other than a row or done is an error. The native number is SQLite's extended
  // error code.
  if (rc != SQLITE_ROW) {
    AccessError::Throw("SQLFetch", AccessError::kGeneral, XString(sqlite3_errmsg(sqlite3_db_handle(stmt_))),
                       sqlite3_extended_errcode(sqlite3_db_handle(stmt_)));
  }
  row->clear();
  row->reserve(kinds_.size());
  for (int i = 0; i < static_cast<int>(kinds_.size()); ++i) row->push_back(Read(i));
  return true;
}

// The declared kind decides first. Only a computed column (VT_EMPTY) reaches the second switch,
// which goes by the storage class of this particular value.
OdbcValue AccessRecordSet::Read(int column) const {
  const int storage = sqlite3_column_type(stmt_, column);
  if (storage == SQLITE_NULL) return OdbcValue::Null();
  switch (const OdbcValue::Kind kind = kinds_[static_cast<size_t>(column)]) {
    case OdbcValue::VT_BOOL:
      return OdbcValue::Bool(sqlite3_column_int64(stmt_, column) != 0);
    case OdbcValue::VT_UI1:
    case OdbcValue::VT_I2:
    case OdbcValue::VT_I4:
      return OdbcValue::Integer(kind, sqlite3_column_int64(stmt_, column));
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8:
      return OdbcValue::Real(kind, sqlite3_column_double(stmt_, column));
    case OdbcValue::VT_DECIMAL:
      return OdbcValue::Decimal(XString::FromStd(TextOf(stmt_, column)));
    case OdbcValue::VT_DATE:
      return DateValue(stmt_, column);
    case OdbcValue::VT_BSTR:
      return OdbcValue::Text(XString::FromStd(TextOf(stmt_, column)));
    case OdbcValue::VT_NULL:
      return OdbcValue();  // binary data is not read, as over ODBC
    default:
      break;
  }
  switch (storage) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(stmt_, column);
      // Example: 3000000000 lies outside 32 bits and comes back as VT_I8, while a COUNT(*) of a
      // few rows is VT_I4.
      const bool narrow = value >= INT32_MIN && value <= INT32_MAX;
      return OdbcValue::Integer(narrow ? OdbcValue::VT_I4 : OdbcValue::VT_I8, value);
    }
    case SQLITE_FLOAT:
      return OdbcValue::Real(OdbcValue::VT_R8, sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT:
      return OdbcValue::Text(XString::FromStd(TextOf(stmt_, column)));
    default:
      return OdbcValue();
  }
}
