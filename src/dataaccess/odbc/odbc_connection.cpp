/*
 * Owns one ODBC environment for the object's life and at most one connection handle at a time.
 * Open parses the string with OdbcConnectTarget, then allocates and configures a local handle and
 * connects with the chosen call. Only after that does it store the handle in dbc_, so a failed
 * connect leaves the object closed. Next it selects the catalogue, reads the DBMS name and, for
 * SQLite, switches the engine to query-only. A failure in those steps disconnects and frees the
 * handle. Execute hands dbc_ to a new OdbcRecordSet.
 */
#include "dataaccess/odbc/odbc_connection.h"

#include <sqlext.h>

#include "dataaccess/odbc/odbc_connect_target.h"
#include "dataaccess/odbc/odbc_record_set.h"
#include "dataaccess/recordset/odbc_exception.h"
#include "foundation/x_exception.h"

namespace {

// ODBC takes non-const SQLCHAR pointers; the text is passed with SQL_NTS, so it must stay alive
// and null-terminated for the call.
SQLCHAR* Chars(const XString& text) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.CStr()));
}

// Integer attributes travel in the pointer argument itself, with a length of 0.
SQLPOINTER IntegerAttribute(SQLULEN value) {
  return reinterpret_cast<SQLPOINTER>(value);
}

// Drivers without catalogues (SQLite) refuse the attribute in one of these ways; the
// connection is still usable, so those refusals are not errors.
bool IsUnsupportedOption(const OdbcException& e) {
  const XString state = e.SqlState();
  return state == "HYC00" || state == "HY092" || state == "HY024" || state == "IM001" || state == "S1C00";
}

}  // namespace

OdbcConnection::OdbcConnection() {
  // The ODBC 3 version must be set on the environment before any connection handle is allocated
  // from it.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)) ||
      !SQL_SUCCEEDED(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), 0))) {
    // If allocation succeeded but the version was refused, the environment is freed before
    // throwing.
    if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = SQL_NULL_HENV;
    throw XException("Failed to initialize connection.");
  }
}

OdbcConnection::~OdbcConnection() {
  // The disconnect result is ignored so the destructor does not throw.
  if (dbc_ != SQL_NULL_HDBC) SQLDisconnect(dbc_);
  FreeConnection();
  if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

void OdbcConnection::FreeConnection() {
  if (dbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  dbc_ = SQL_NULL_HDBC;
  // Clearing the name keeps DbmsName empty whenever no connection is held.
  dbmsName_ = XString();
}

void OdbcConnection::Open(const XString& connectionString) {
  // If the previous connection fails to disconnect, Close throws and no new connect is tried.
  Close();
  const OdbcConnectTarget target = OdbcConnectTarget::Parse(connectionString);
  SQLHDBC dbc = SQL_NULL_HDBC;
  OdbcException::Check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc), SQL_HANDLE_ENV, env_, "SQLAllocHandle");
  try {
    // The bridge only ever reads the SIS database.
    OdbcException::Check(
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, IntegerAttribute(SQL_MODE_READ_ONLY), 0), SQL_HANDLE_DBC,
        dbc, "SQLSetConnectAttr");
    OdbcException::Check(
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, IntegerAttribute(kLoginTimeoutSeconds), 0),
        SQL_HANDLE_DBC, dbc, "SQLSetConnectAttr");
    if (target.GetMethod() == OdbcConnectTarget::Method::SqlConnect) {
      OdbcException::Check(SQLConnect(dbc, Chars(target.DataSource()), SQL_NTS, Chars(target.User()), SQL_NTS,
                                      Chars(target.Password()), SQL_NTS),
                           SQL_HANDLE_DBC, dbc, "SQLConnect");
    } else {
      SQLSMALLINT outLength = 0;
      OdbcException::Check(SQLDriverConnect(dbc, nullptr, Chars(target.DriverConnectString()), SQL_NTS,
                                            nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT),
                           SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
    }
  } catch (...) {
    // Only the local handle is freed; dbc_ is still null here, so IsOpen stays false after a
    // failed connect.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    throw;
  }
  dbc_ = dbc;
  try {
    if (!target.Catalog().IsEmpty()) {
      try {
        OdbcException::Check(
            SQLSetConnectAttr(dbc_, SQL_ATTR_CURRENT_CATALOG, Chars(target.Catalog()), SQL_NTS),
            SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
      } catch (const OdbcException& e) {
        // Only the refusals listed in IsUnsupportedOption are tolerated; any other catalogue error
        // fails Open.
        if (!IsUnsupportedOption(e)) throw;
      }
    }
    // The buffer is zeroed so the name ends in a null even when the driver writes nothing into it.
    SQLCHAR name[256] = {0};
    SQLSMALLINT length = 0;
    OdbcException::Check(SQLGetInfo(dbc_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_HANDLE_DBC, dbc_,
                         "SQLGetInfo");
    dbmsName_ = XString(reinterpret_cast<const char*>(name));
    // The SQLite driver accepts SQL_MODE_READ_ONLY but still writes; the engine's own
    // switch makes the connection refuse every change.
    if (dbmsName_ == "SQLite") Execute("PRAGMA query_only = 1", RecordSet::Cursor::ForwardOnly);
  } catch (...) {
    // Any failure after connecting undoes the connection, so Open either succeeds fully or leaves
    // the object closed.
    SQLDisconnect(dbc_);
    FreeConnection();
    throw;
  }
}

void OdbcConnection::Close() {
  if (dbc_ == SQL_NULL_HDBC) return;
  const SQLRETURN rc = SQLDisconnect(dbc_);
  if (!SQL_SUCCEEDED(rc)) {
    // Diagnostics belong to the handle, so they are read before it is freed; the handle is freed
    // even though the disconnect failed.
    std::vector<OdbcDiagRecord> records = OdbcException::ReadDiagnostics(SQL_HANDLE_DBC, dbc_);
    FreeConnection();
    throw OdbcException(XString("SQLDisconnect"), std::move(records));
  }
  FreeConnection();
}

std::unique_ptr<RecordSet> OdbcConnection::Execute(const XString& sql, RecordSet::Cursor cursor) {
  if (dbc_ == SQL_NULL_HDBC) throw XException("The connection is not open.");
  // The statement runs at once in the record set's constructor, with the fixed query timeout.
  return std::make_unique<OdbcRecordSet>(dbc_, sql, cursor, kQueryTimeoutSeconds);
}
