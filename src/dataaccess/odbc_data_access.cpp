#include "dataaccess/odbc_data_access.h"

#include <utility>

#include "dataaccess/ado_data_type.h"
#include "dataaccess/connection_string_builder.h"
#include "dataaccess/database_type.h"
#include "dataaccess/sql_builder.h"
#include "export/sis_exp_custom_field_list.h"
#include "foundation/x_exception.h"

namespace {

// Status values of a field that cannot be read.
constexpr int32_t kFieldUnavailable = 8;

// Puts a check's record set in place of the current one for one call and always
// puts the previous one back, so an existence test never disturbs the open query.
class CurrentSetSwap {
 public:
  CurrentSetSwap(std::unique_ptr<OdbcRecordSet>& current, std::unique_ptr<OdbcRecordSet>& check)
      : current_(current), check_(check) {
    std::swap(current_, check_);
  }
  ~CurrentSetSwap() { std::swap(current_, check_); }
  CurrentSetSwap(const CurrentSetSwap&) = delete;
  CurrentSetSwap& operator=(const CurrentSetSwap&) = delete;

 private:
  std::unique_ptr<OdbcRecordSet>& current_;
  std::unique_ptr<OdbcRecordSet>& check_;
};

}  // namespace

ODBCDataAccess::ODBCDataAccess(bool existenceChecks, int32_t databaseType, QObject* parent)
    : DataAccessBase(parent),
      m_DatabaseType(databaseType),
      m_Connection(std::make_unique<OdbcConnection>()),
      m_Query(*this, this, existenceChecks) {}

ODBCDataAccess::~ODBCDataAccess() {
  try {
    Log(7, "Start ODBCDataAccess Destructor");
    m_RecordSet.reset();
    m_Connection.reset();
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

// ---- SQL text and schema ----------------------------------------------------------

XString ODBCDataAccess::BuildQuery() {
  return SqlBuilder::BuildQuery(m_Query, m_DatabaseType, m_DataSource, *this);
}

XString ODBCDataAccess::SQLDate(const XDate& date, int32_t type) const {
  return SqlBuilder::SQLDate(date, type == 0 ? m_DatabaseType : type);
}

bool ODBCDataAccess::TrialQuery(const XString& sql) {
  try {
    m_Connection->Execute(sql, OdbcRecordSet::Cursor::ForwardOnly);
    return true;
  } catch (...) {
    return false;
  }
}

XString ODBCDataAccess::ExistenceText(const ExistsRule& rule, const XString& table, const XString& column) {
  if (rule.trial != nullptr) {
    const XString trial =
        SqlBuilder::ExistsQuery(rule.trial, rule.trialArgs, table, column, rule.tableQuotesToSingle);
    if (TrialQuery(trial)) return trial;
    if (rule.logTrialFailure) {
      Log(8, "TrialQuery Failed.  Trying Count");
      Log(9, "TrialQuery Failed: " + trial);
    }
  }
  return SqlBuilder::ExistsQuery(rule.query, rule.args, table, column, rule.tableQuotesToSingle);
}

bool ODBCDataAccess::JudgeExists(const XString& sql, ExistsJudge judge, bool logSteps,
                                 const char* unknownError) {
  try {
    std::unique_ptr<OdbcRecordSet> check = m_Connection->Execute(sql, OdbcRecordSet::Cursor::ForwardOnly);
    if (logSteps) Log(8, "Query Succeeded.");
    if (judge == ExistsJudge::RecordCount) {
      if (logSteps) Log(8, "Check Result Count.");
      int32_t count = 0;
      {
        CurrentSetSwap swap(m_RecordSet, check);
        count = GetRecordCount();
      }
      if (count < 1) {
        if (logSteps) Log(8, "Query RecordCount = " + XString(count));
        return false;
      }
    } else if (judge == ExistsJudge::FirstValue) {
      if (logSteps) Log(8, "Check Result.");
      bool found = false;
      {
        CurrentSetSwap swap(m_RecordSet, check);
        found = GetFirstRecord();
      }
      if (!found) {
        if (logSteps) Log(8, "No Record.");
        return false;
      }
      if (logSteps) Log(8, "Record Found.");
      const int32_t value = Translator().ToInt(check->Value(0));
      if (value <= 0) {
        if (logSteps) Log(8, "Record Value =" + XString(value));
        return false;
      }
    }
    if (logSteps) Log(8, "Field Valid.");
    return true;
  } catch (const OdbcException& e) {
    FormatComError(e);
  } catch (...) {
    Log(8, unknownError);
  }
  return false;
}

bool ODBCDataAccess::DoTableExists(const XString& table) {
  Log(9, "Table Exists query:" + table);
  const ExistsRule& rule = SqlDialect::ForType(m_DatabaseType).tableExists;
  if (rule.kind == ExistsRule::False) {
    Log(8, "Need to define USE_XBASE!!");
    return false;
  }
  const char* const unknownError = "Unknown Error occured in DoTableExists";
  if (rule.kind == ExistsRule::Undefined) {
    Log(8, unknownError);
    return false;
  }
  const XString sql = ExistenceText(rule, table, XString());
  Log(9, "Table Exists query:" + sql);
  return JudgeExists(sql, rule.judge, false, unknownError);
}

bool ODBCDataAccess::DoFieldExists(const XString& table, const XString& column) {
  const ExistsRule& rule = SqlDialect::ForType(m_DatabaseType).fieldExists;
  if (rule.kind == ExistsRule::False) return false;
  const char* const unknownError = "Unknown Error in DoFieldExists";
  if (rule.kind == ExistsRule::Undefined) {
    Log(8, unknownError);
    return false;
  }
  const XString sql = ExistenceText(rule, table, column);
  Log(9, "Field Exists query:" + sql);
  return JudgeExists(sql, rule.judge, true, unknownError);
}

bool ODBCDataAccess::LogSchema() {
  Log(7, "Logging Schema...");
  const XString sql = SqlDialect::ForType(m_DatabaseType).schemaQuery;
  Log(7, sql);
  RunQuery(sql);
  for (int32_t i = 0; i < ColumnCount(); ++i) Log(7, ColumnName(i) + " - " + DataTypeName(i));
  const ValueTranslator translator = Translator();
  for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
    const XString table = ColumnCount() > 0 ? translator.ToText(m_RecordSet->Value(0)) : XString();
    const XString column = ColumnCount() > 1 ? translator.ToText(m_RecordSet->Value(1)) : XString();
    Log(9, table + "::" + column);
  }
  CloseQuery();
  return true;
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
  if (IsConnected()) Disconnect();
  if (m_DatabaseType == DatabaseType::kXBase) {
    Log(7, "Connect - Could not connect need to define USE_XBASE");
    return;
  }
  m_ConnectionString = connectionString;
  Log(8, "Open in Read Only Access Mode.");
  try {
    m_Connection->Open(connectionString);
  } catch (const OdbcException& e) {
    throw XException(FormatComError(e));
  }
  Log(8, "Connected to data source.");
}

void ODBCDataAccess::Disconnect() {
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
  m_RecordSet.reset();
  Log(9, sql);
  try {
    m_RecordSet = m_Connection->Execute(sql, OdbcRecordSet::Cursor::Static);
  } catch (const OdbcException& e) {
    const XString error = FormatComError(e);
    Log(9, "RunQuery: While executing: " + sql + ", " + error);
    if (error.Find("ORA-03135") != XString::npos || error.Find("ORA-03113") != XString::npos)
      return kConnectionLost;
    if (error.Find("ORA-12170") != XString::npos) return kConnectTimedOut;
    throw XException("While executing query: " + FormatComError(e));
  } catch (const XException& e) {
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
  if (table != nullptr) {
    field = AddField(table, column, required);
    // A column the database lacks is left out of the file and the header alike.
    if (field == nullptr) return nullptr;
  }
  AddColumn(field, column, std::move(formatter), command);
  if (list != nullptr) {
    if (custom != nullptr) {
      list->AddHeaderColumn(headerColumn != nullptr ? *headerColumn : column, custom->key, custom->label,
                            custom->kind, custom->format);
    } else if (headerColumn != nullptr) {
      list->AddHeaderColumn(*headerColumn);
    }
  } else if (custom != nullptr) {
    AddHeaderColumn(headerColumn, custom->key, custom->label, custom->kind, custom->format);
  } else if (headerColumn != nullptr) {
    AddHeaderColumn(headerColumn);
  }
  return field;
}

void ODBCDataAccess::EndTable() {
  CloseQuery();
  ClearColumns();
  ResetQuery();
  ResetTableState();
  FinishTable();
}

void ODBCDataAccess::ResetTableState() {}

// ---- Field readers ------------------------------------------------------------------

const OdbcValue* ODBCDataAccess::ValueOf(const ODBCField* field) {
  if (field == nullptr || m_DatabaseType == DatabaseType::kXBase || !m_RecordSet) return nullptr;
  return &m_RecordSet->Value(field->Index());
}

XString ODBCDataAccess::GetString(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToText(*value) : XString();
}

int32_t ODBCDataAccess::GetInt(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToInt(*value) : 0;
}

float ODBCDataAccess::GetFloat(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToFloat(*value) : 0.0f;
}

double ODBCDataAccess::GetDouble(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToDouble(*value) : 0.0;
}

bool ODBCDataAccess::GetBool(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr && Translator().ToBool(*value);
}

template <typename Result, typename Read>
Result ODBCDataAccess::ReadDateValue(const ODBCField* field, Read read) {
  try {
    const OdbcValue* value = ValueOf(field);
    return value != nullptr ? read(Translator(), *value) : Result();
  } catch (const XException& e) {
    // Dates the driver cannot convert already read as NULL; what is left is a field
    // that cannot be read at all.
    FieldError(e.Message(), kFieldUnavailable);
  }
}

XDate ODBCDataAccess::GetDate(const ODBCField* field) {
  return ReadDateValue<XDate>(field,
                              [](const ValueTranslator& t, const OdbcValue& v) { return t.ToDate(v); });
}

XDateTime ODBCDataAccess::GetDateTime(const ODBCField* field) {
  return ReadDateValue<XDateTime>(
      field, [](const ValueTranslator& t, const OdbcValue& v) { return t.ToDateTime(v); });
}

XTime ODBCDataAccess::GetTime(const ODBCField* field) {
  return ReadDateValue<XTime>(field,
                              [](const ValueTranslator& t, const OdbcValue& v) { return t.ToTime(v); });
}

int32_t ODBCDataAccess::ColumnCount() const {
  return m_RecordSet ? m_RecordSet->ColumnCount() : 0;
}

XString ODBCDataAccess::ColumnName(int32_t column) const {
  if (!m_RecordSet || column < 0 || column >= m_RecordSet->ColumnCount()) return XString();
  return m_RecordSet->Column(column).name;
}

XString ODBCDataAccess::DataTypeName(int32_t column) const {
  if (m_DatabaseType == DatabaseType::kXBase || !m_RecordSet) return XString();
  if (column < 0 || column >= m_RecordSet->ColumnCount()) return XString();
  return AdoDataType::Name(AdoDataType::FromSqlType(m_RecordSet->Column(column).sqlType));
}

// ---- Errors -------------------------------------------------------------------------

XString ODBCDataAccess::FormatComError(const OdbcException& error) {
  const XString text = OdbcException::Format(error.Call(), error.Records());
  Log(8, text);
  return text;
}

void ODBCDataAccess::FieldError(const XString& errorText, int32_t status) {
  throw XException(errorText + " Field Status: " + AdoDataType::FieldStatusText(status));
}
