/*
 * Implements the connection, query-description, record-navigation, table-binding and error parts
 * of ODBCDataAccess. Query-description calls are forwarded to m_Query, and connection strings are
 * built by ConnectionStringBuilder. Connect chooses one of two owned connections, the Access file
 * reader or the ODBC connection, and stores it in m_Connection. Every later Open, Close, Execute
 * and IsOpen goes through that pointer. RunQuery replaces m_RecordSet, which GetRecordCount,
 * GetFirstRecord and GetNextRecord then walk. BeginTable empties the column list and the
 * description, so a table's columns must be added after it; EndTable closes the query and empties
 * both again.
 */
#include "dataaccess/odbc_data_access.h"

#include <utility>

#include "dataaccess/formatters/ado_data_type.h"
#include "dataaccess/odbc/odbc_connect_target.h"
#include "dataaccess/query/access_file_target.h"
#include "dataaccess/query/connection_string_builder.h"
#include "dataaccess/query/database_type.h"
#include "dataaccess/query/sql_builder.h"
#include "export/sis_exp_custom_field_list.h"
#include "foundation/x_exception.h"

// m_Connection starts at the ODBC connection, so IsConnected, DbmsName and Disconnect have an
// object to ask before any Connect. This initialiser relies on m_Odbc being declared before
// m_Connection in the class.
ODBCDataAccess::ODBCDataAccess(bool existenceChecks, int32_t databaseType, QObject* parent)
    : DataAccessBase(parent),
      m_DatabaseType(databaseType),
      m_Odbc(std::make_unique<OdbcConnection>()),
      m_Connection(m_Odbc.get()),
      m_Query(*this, this, existenceChecks) {}

// The record set is released before the connections. m_Connection is cleared before the object it
// may point to is destroyed, so no pointer outlives its target.
ODBCDataAccess::~ODBCDataAccess() {
  try {
    Log(7, "Start ODBCDataAccess Destructor");
    m_RecordSet.reset();
    m_Connection = nullptr;
    m_AccessFiles.reset();
    m_Odbc.reset();
    Log(7, "End ODBCDataAccess Destructor");
  } catch (...) {
    // Nothing may leave a destructor.
  }
}

XString ODBCDataAccess::DatabaseTypeName() const {
  return DatabaseType::Name(m_DatabaseType);
}

XString ODBCDataAccess::DbmsName() const {
  return m_Connection->DbmsName();
}

ValueTranslator ODBCDataAccess::Translator() {
  return ValueTranslator(m_DatabaseType, this);
}

// ---- Query description --------------------------------------------------------

ODBCTable* ODBCDataAccess::AddTable(const XString& name, const XString& alias, bool required,
                                    const XString& source) {
  return m_Query.AddTable(name, alias, required, source);
}

ODBCField* ODBCDataAccess::AddField(ODBCTable* table, const XString& column, bool required) {
  return m_Query.AddField(table, column, required);
}

ODBCField* ODBCDataAccess::AddFieldExpression(const XString& prefix, ODBCField* source, const XString& suffix,
                                              const XString& alias) {
  return m_Query.AddFieldExpression(prefix, source, suffix, alias);
}

ODBCField* ODBCDataAccess::ConditionField(ODBCTable* table, const XString& column) {
  return m_Query.ConditionField(table, column);
}

void ODBCDataAccess::AddCondition(const XString& conjunction, ODBCField* field, const XString& op,
                                  ODBCField* secondField, int32_t groupLevel) {
  m_Query.AddCondition(conjunction, field, op, secondField, groupLevel);
}

void ODBCDataAccess::AddCondition(const XString& conjunction, ODBCField* field, const XString& op,
                                  const XString& value, int32_t groupLevel) {
  m_Query.AddCondition(conjunction, field, op, value, groupLevel);
}

void ODBCDataAccess::AddOrder(ODBCField* field, int32_t descending) {
  m_Query.AddOrder(field, descending);
}

// ---- Connection strings ---------------------------------------------------------

XString ODBCDataAccess::BuildConnectionString(const XString& source, const std::optional<XString>& user,
                                              const std::optional<XString>& password) {
  return ConnectionStringBuilder::Build(m_DatabaseType, source, user, password, m_DataSource, *this);
}

XString ODBCDataAccess::BuildConnectionStringFromFile(const XFileSpec& file, const XFileSpec& securityFile,
                                                      const XString& user, const XString& password) {
  return ConnectionStringBuilder::BuildFromFile(m_DatabaseType, file, securityFile, user, password, *this);
}

void ODBCDataAccess::MaskPassword(XString& text) {
  ConnectionStringBuilder::MaskPassword(text);
}

// ---- Connection -------------------------------------------------------------------

void ODBCDataAccess::Connect(const XString& connectionString) {
  // Any open connection is closed first, whichever of the two it is, before the string is
  // examined.
  if (IsConnected()) Disconnect();
  // For XBase the method returns without connecting and without throwing. m_ConnectionString keeps
  // its earlier value in that case.
  if (m_DatabaseType == DatabaseType::kXBase) {
    Log(7, "Connect - Could not connect need to define USE_XBASE");
    return;
  }
  // The string is stored before the open is attempted, so Reconnect retries this same string even
  // after a failed open.
  m_ConnectionString = connectionString;
  Log(8, "Open in Read Only Access Mode.");
  if (AccessConnection::Handles(connectionString)) {
    // The reader is created on the first Access string and then reused by later connects.
    if (!m_AccessFiles) m_AccessFiles = std::make_unique<AccessConnection>();
    m_Connection = m_AccessFiles.get();
    // The file is only read; Jet workgroup security (SystemDB, Uid) cannot be checked here.
    Log(8, "Access file reader: workgroup security is not checked, the file is opened read-only.");
  } else {
    // A non-Access string switches back to the ODBC connection, even when the previous connect
    // used the reader.
    m_Connection = m_Odbc.get();
  }
  try {
    m_Connection->Open(connectionString);
  } catch (const OdbcException& e) {
    // Callers often turn a failed connect into an outcome of their own (detection falls
    // back to the master folder, a test answers "Connection Failed."). The driver's reason
    // is only known here, and it is what tells a typo in odbc.ini from a missing driver
    // package or a wrong password.
    Log(3, ConnectFailure(connectionString, e), "ODBCDataAccess::Connect");
    // The level-3 entry carries the ConnectFailure text, while callers receive the FormatComError
    // text.
    throw XException(FormatComError(e));
  }
  Log(8, "Connected to data source.");
}

void ODBCDataAccess::Disconnect() {
  // For XBase this only logs; Close is still called on the current connection.
  if (m_DatabaseType == DatabaseType::kXBase) Log(7, "Disconnect: Xbase not defined!");
  try {
    m_Connection->Close();
  } catch (const OdbcException& e) {
    throw XException(FormatComError(e));
  }
}

bool ODBCDataAccess::IsConnected() const {
  return m_Connection->IsOpen();
}

void ODBCDataAccess::Reconnect() {
  Connect(m_ConnectionString);
}

void ODBCDataAccess::ConnectForRun(const XString& connectionString, bool keepConnected) {
  StartPDEWriter();
  m_KeepConnected = keepConnected;
  Connect(connectionString);
  if (Parameter("logSchema") == "true") {
    try {
      LogSchema();
    } catch (...) {
      // The listing is a diagnostic aid; a type without one must not stop the run.
    }
  }
}

bool ODBCDataAccess::TableExistsWithConnect(const XString& connectionString, const XString& table,
                                            bool keep) {
  // When a connection is already open, connectionString is ignored and that connection is left
  // open whatever keep says. For example, with no connection open and keep false, the call
  // connects, asks, and disconnects again.
  const bool connectedHere = !IsConnected();
  if (connectedHere) Connect(connectionString);
  const bool exists = DoTableExists(table);
  if (connectedHere && !keep) Disconnect();
  return exists;
}

bool ODBCDataAccess::FieldExistsWithConnect(const XString& connectionString, const XString& table,
                                            const XString& column, bool keep) {
  const bool connectedHere = !IsConnected();
  if (connectedHere) Connect(connectionString);
  const bool exists = DoFieldExists(table, column);
  if (connectedHere && !keep) Disconnect();
  return exists;
}

// ---- Queries and records ----------------------------------------------------------

int32_t ODBCDataAccess::RunQuery(const XString& sql) {
  Log(8, "Running Query", "ODBCDataAccess::RunQuery");
  // The old set is released before executing, so a failed query leaves no record set from an
  // earlier query behind.
  m_RecordSet.reset();
  Log(9, sql);
  try {
    m_RecordSet = m_Connection->Execute(sql, RecordSet::Cursor::Static);
  } catch (const OdbcException& e) {
    const XString error = FormatComError(e);
    Log(9, "RunQuery: While executing: " + sql + ", " + error);
    // The server-gone cases are recognised by the text of the error and answered with a code
    // instead of an exception. For example, a message containing ORA-03113 makes RunQuery return
    // 1629 and leave m_RecordSet empty.
    if (error.Find("ORA-03135") != XString::npos || error.Find("ORA-03113") != XString::npos)
      return kConnectionLost;
    if (error.Find("ORA-12170") != XString::npos) return kConnectTimedOut;
    // The statement itself is only in the encoded level-9 entry above; the reason the
    // driver gave is for whoever reads the log.
    Log(3, "Query failed: " + e.Summary(), "ODBCDataAccess::RunQuery");
    throw XException("While executing query: " + FormatComError(e));
  } catch (const XException& e) {
    // Errors raised as XException are rewrapped with the same prefix, so callers see one message
    // form.
    throw XException("While executing query: " + e.Message());
  }
  return 0;
}

int32_t ODBCDataAccess::RunTableQuery() {
  return RunQuery(BuildQuery());
}

bool ODBCDataAccess::RunTableQueryOK() {
  return RunTableQuery() == 0;
}

bool ODBCDataAccess::OpenTable(bool retry) {
  Log(8, "Opening " + TableName() + " table/query.", "DataAccessBase::OpenTable");
  try {
    bool open = false;
    // One attempt: a lost connection is re-established once, then the table is skipped.
    for (int32_t attempt = 0; retry && attempt < 1 && !open; ++attempt) {
      if (RunTableQuery() == 0) {
        open = true;
      } else {
        Reconnect();
      }
    }
    if (open) {
      Log(8, "Ran query");
      // The count is only logged here. When the driver reports no count, counting walks the whole
      // set and leaves the cursor past the last row.
      GetRecordCount();
      Log(8, "Opened " + TableName() + " table/query.");
      return true;
    }
    Log(7, "Open table " + TableName() + " failed, skipping.");
    return false;
  } catch (const XException& e) {
    LogAndThrow(2, "Failed with error [" + e.Message() + "] while parsing query: " + BuildQuery());
  } catch (...) {
    LogAndThrow(2, "Failed with unknown error while parsing query: " + BuildQuery());
  }
}

int32_t ODBCDataAccess::GetRecordCount() {
  if (m_DatabaseType == DatabaseType::kXBase || !m_RecordSet) return 0;
  int32_t count = m_RecordSet->RecordCount();
  Log(8, "GetRecordCount: Finishing Getting Record Count.");
  Log(8, "GetRecordCount: Validating RecordCount.");
  // A count of -1 means the driver cannot report one, so the rows are counted by walking them. For
  // example, with three rows: GetFirstRecord succeeds, then GetNextRecord answers true, true,
  // false while count becomes 1, 2, 3.
  if (count == -1) {
    Log(8, "GetRecordCount: Lets determine record count manually.");
    count = 0;
    if (GetFirstRecord()) {
      bool more = true;
      while (more) {
        more = GetNextRecord();
        ++count;
      }
    }
  } else {
    Log(8, "GetRecordCount: Driver supports RecordCount");
  }
  Log(8, "GetRecordCount: Found Record Count of " + XString(count));
  return count;
}

bool ODBCDataAccess::GetFirstRecord() {
  if (m_DatabaseType == DatabaseType::kXBase || !m_RecordSet) return false;
  // EOF and BOF both set means the set has no rows, so MoveFirst is not attempted.
  if (m_RecordSet->IsEOF() && m_RecordSet->IsBOF()) return false;
  try {
    m_RecordSet->MoveFirst();
    return !m_RecordSet->IsEOF();
  } catch (const XException& e) {
    Log(8, "GetFirstRecord Error: " + e.Message());
  } catch (...) {
    Log(8, "GetFirstRecord Error: Unknown");
  }
  return false;
}

bool ODBCDataAccess::GetNextRecord() {
  if (m_DatabaseType == DatabaseType::kXBase || !m_RecordSet) return false;
  try {
    m_RecordSet->MoveNext();
    return !m_RecordSet->IsEOF();
  } catch (...) {
    return false;
  }
}

void ODBCDataAccess::CloseQuery() {
  // The description is reset as well as the record set, so BuildQuery afterwards works on an empty
  // description.
  ResetQuery();
  m_RecordSet.reset();
}

XString ODBCDataAccess::FieldName(const ODBCField* field) const {
  return field != nullptr ? field->Name() : XString();
}

// ---- Binding a table to the writer --------------------------------------------------

void ODBCDataAccess::BeginTable(const XString& displayName, const XString& fileName, int32_t safeInclude) {
  StartTable(displayName, fileName, safeInclude);
  ClearColumns();
  ResetQuery();
}

ODBCField* ODBCDataAccess::AddFieldColumn(ODBCTable* table, const XString& column, ColumnFormatter formatter,
                                          int32_t command, bool required, const XString* headerColumn,
                                          const CustomFieldData* custom, SISExpCustomFieldList* list) {
  ODBCField* field = nullptr;
  // With no table, field stays null and the column is added to the writer without a query field.
  if (table != nullptr) {
    field = AddField(table, column, required);
    // A column the database lacks is left out of the file and the header alike.
    if (field == nullptr) return nullptr;
  }
  AddBoundColumn(field, column, std::move(formatter), command, headerColumn, custom, list);
  return field;
}

void ODBCDataAccess::AddBoundColumn(ODBCField* field, const XString& text, ColumnFormatter formatter,
                                    int32_t command, const XString* headerColumn,
                                    const CustomFieldData* custom, SISExpCustomFieldList* list) {
  AddColumn(field, text, std::move(formatter), command);
  // With a list, the header column and custom field go to that list. A custom field without a
  // headerColumn is labelled with text.
  if (list != nullptr) {
    if (custom != nullptr) {
      list->AddHeaderColumn(headerColumn != nullptr ? *headerColumn : text, custom->key, custom->label,
                            custom->kind, custom->format);
    } else if (headerColumn != nullptr) {
      list->AddHeaderColumn(*headerColumn);
    }
  } else if (custom != nullptr) {
    // Without a list, the writer receives headerColumn as given, which may be null when only
    // custom is supplied.
    AddHeaderColumn(headerColumn, custom->key, custom->label, custom->kind, custom->format);
  } else if (headerColumn != nullptr) {
    AddHeaderColumn(headerColumn);
  }
}

void ODBCDataAccess::EndTable() {
  // CloseQuery already resets the description; ResetTableState runs before FinishTable so
  // per-table state is cleared before the table is closed.
  CloseQuery();
  ClearColumns();
  ResetQuery();
  ResetTableState();
  FinishTable();
}

void ODBCDataAccess::ResetTableState() {}

// ---- Errors -------------------------------------------------------------------------

XString ODBCDataAccess::FormatComError(const OdbcException& error) {
  const XString text = OdbcException::Format(error.Call(), error.Records());
  Log(8, text);
  return text;
}

XString ODBCDataAccess::ConnectFailure(const XString& connectionString, const OdbcException& error) {
  XString target("the data source");
  // Access strings are recognised first. Another string names its data source only when it
  // connects by the SqlConnect method; any other form keeps "the data source". For example, a DSN
  // string X gives "Could not connect to data source 'X': " followed by the summary.
  if (const std::optional<AccessFileTarget> file = AccessFileTarget::Parse(connectionString)) {
    // An empty Dbq is what the engine writes when the master folder holds no school
    // file; the reader's "could not find file ''" would add nothing to that.
    if (file->file.IsEmpty()) return XString("Could not connect: no Access school file was found");
    target = XString("Access file '") + file->file + "'";
  } else {
    const OdbcConnectTarget odbc = OdbcConnectTarget::Parse(connectionString);
    if (odbc.GetMethod() == OdbcConnectTarget::Method::SqlConnect)
      target = XString("data source '") + odbc.DataSource() + "'";
  }
  return XString("Could not connect to ") + target + ": " + error.Summary();
}

void ODBCDataAccess::FieldError(const XString& errorText, int32_t status) {
  // This always throws, which is why the date readers need no return value after calling it.
  throw XException(errorText + " Field Status: " + AdoDataType::FieldStatusText(status));
}
