#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "dataaccess/access/access_connection.h"
#include "dataaccess/custom_field_data.h"
#include "dataaccess/data_access_base.h"
#include "dataaccess/formatters/value_translator.h"
#include "dataaccess/odbc/odbc_connection.h"
#include "dataaccess/query/query_description.h"
#include "dataaccess/query/schema_probe.h"
#include "dataaccess/query/sql_dialect.h"
#include "dataaccess/recordset/odbc_exception.h"
#include "dataaccess/recordset/record_set.h"
#include "foundation/x_date.h"
#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

class SISExpCustomFieldList;

//! The data-access layer of the export engine over ODBC: one read-only connection, the
//! current query description and its record set, the SQL of the current database
//! type, the existence tests and the field readers. Errors of the driver reach the
//! callers as XException texts made by FormatComError. The connection strings of Access
//! school files are answered by the Access file reader (AccessConnection), all others by
//! the ODBC driver manager.
class ODBCDataAccess : public DataAccessBase, public SchemaProbe {
  Q_OBJECT
 public:
  //! Connection-loss answers of RunQuery.
  static constexpr int32_t kConnectionLost = 1629;
  static constexpr int32_t kConnectTimedOut = 12170;

  //! existenceChecks: AddTable/AddField ask the database first; databaseType: 0 until
  //! detection sets it. Throws XException("Failed to initialize connection.") when the
  //! ODBC environment cannot be created.
  explicit ODBCDataAccess(bool existenceChecks = true, int32_t databaseType = 0, QObject* parent = nullptr);
  //! Closes the record set and the connection and logs its start and end at level 7;
  //! never throws.
  ~ODBCDataAccess() override;

  // ---- Database type and data source ----------------------------------------
  //! The current database type (0-21).
  int32_t DatabaseTypeValue() const { return m_DatabaseType; }
  //! Sets the database type.
  void SetDatabaseType(int32_t type) { m_DatabaseType = type; }
  //! Display name of the current database type; empty for 0 and unknown types.
  XString DatabaseTypeName() const;
  //! Stores the data source text.
  void SetDataSource(const XString& dataSource) { m_DataSource = dataSource; }
  //! The data source text.
  const XString& DataSource() const { return m_DataSource; }
  //! The DBMS the open connection reports (SQL_DBMS_NAME); empty when not connected.
  XString DbmsName() const;

  // ---- Query description ----------------------------------------------------
  //! The current query description.
  QueryDescription& Query() { return m_Query; }
  //! Empties the description.
  void ResetQuery() { m_Query.Reset(); }
  //! See QueryDescription::AddTable.
  ODBCTable* AddTable(const XString& name, const XString& alias, bool required,
                      const XString& source = XString());
  //! See QueryDescription::AddField.
  ODBCField* AddField(ODBCTable* table, const XString& column, bool required);
  //! See QueryDescription::AddFieldExpression.
  ODBCField* AddFieldExpression(const XString& prefix, ODBCField* source, const XString& suffix,
                                const XString& alias);
  //! See QueryDescription::ConditionField.
  ODBCField* ConditionField(ODBCTable* table, const XString& column);
  //! See QueryDescription::AddCondition (field to field).
  void AddCondition(const XString& conjunction, ODBCField* field, const XString& op, ODBCField* secondField,
                    int32_t groupLevel = 0);
  //! See QueryDescription::AddCondition (field to value).
  void AddCondition(const XString& conjunction, ODBCField* field, const XString& op, const XString& value,
                    int32_t groupLevel = 0);
  //! See QueryDescription::AddOrder.
  void AddOrder(ODBCField* field, int32_t descending);
  //! SELECT DISTINCT for the current description.
  void SetDistinct(bool distinct) { m_Query.SetDistinct(distinct); }

  // ---- SQL text and schema --------------------------------------------------
  //! SQL text of the current description for the current type (stages logged at level 9).
  XString BuildQuery() override;
  //! The date literal for type (0: the current type). Throws XException for types
  //! outside 1-21.
  XString SQLDate(const XDate& date, int32_t type = 0) const;
  //! True when the table exists; never throws.
  bool DoTableExists(const XString& table) override;
  //! True when the column exists in the table; never throws.
  bool DoFieldExists(const XString& table, const XString& column) override;
  //! True when sql opens as a forward-only query; nothing is logged; never throws.
  bool TrialQuery(const XString& sql);
  //! Logs the tables and columns of the database; throws when the type has no listing
  //! query or the listing fails.
  bool LogSchema();

  // ---- Connection strings ---------------------------------------------------
  //! See ConnectionStringBuilder::Build (user, password: nullopt when not supplied).
  virtual XString BuildConnectionString(const XString& source,
                                        const std::optional<XString>& user = std::nullopt,
                                        const std::optional<XString>& password = std::nullopt);
  //! See ConnectionStringBuilder::BuildFromFile.
  virtual XString BuildConnectionStringFromFile(const XFileSpec& file, const XFileSpec& securityFile,
                                                const XString& user, const XString& password);
  //! See ConnectionStringBuilder::MaskPassword.
  static void MaskPassword(XString& text);

  // ---- Connection -----------------------------------------------------------
  //! Opens connectionString read-only (closing an open connection first): an Access file
  //! string with the Access file reader, any other through ODBC. Throws XException with
  //! the FormatComError text when the connect fails, after logging the driver's reason
  //! at level 3 (see ConnectFailure).
  void Connect(const XString& connectionString);
  //! Closes the connection. Throws XException with the FormatComError text on failure.
  void Disconnect();
  //! True while connected.
  bool IsConnected() const;
  //! Connect with the stored connection string.
  void Reconnect();
  //! The run's connect: starts the writer, stores keep, connects and, when the run
  //! parameter logSchema is "true", lists the schema (its failure ignored).
  void ConnectForRun(const XString& connectionString, bool keepConnected);
  //! True when the run's connection stays open after the run.
  bool KeepConnected() const { return m_KeepConnected; }
  //! DoTableExists, connecting with connectionString first when not connected (and
  //! disconnecting again afterwards unless keep).
  bool TableExistsWithConnect(const XString& connectionString, const XString& table, bool keep);
  //! DoFieldExists, connecting as TableExistsWithConnect does.
  bool FieldExistsWithConnect(const XString& connectionString, const XString& table, const XString& column,
                              bool keep);
  //! The stored connection string.
  const XString& ConnectionString() const { return m_ConnectionString; }

  // ---- Queries and records --------------------------------------------------
  //! Runs sql as the current query (static: all rows held, count known). Answers 0,
  //! or kConnectionLost / kConnectTimedOut when the error text says the server went
  //! away; throws XException("While executing query: " + error text) otherwise.
  int32_t RunQuery(const XString& sql);
  //! RunQuery(BuildQuery()).
  int32_t RunTableQuery();
  //! True when RunTableQuery answers 0.
  bool RunTableQueryOK();
  //! Opens the current description's query for the table writer; true when open.
  //! Failures of the query are logged at level 2 and thrown.
  bool OpenTable(bool retry) override;
  //! Record count of the current query (counted by moving for forward-only sets).
  int32_t GetRecordCount() override;
  //! Moves to the first record; true when one is current. Never throws.
  bool GetFirstRecord() override;
  //! Moves to the next record; true when one is current. Never throws.
  bool GetNextRecord() override;
  //! Resets the description and releases the current record set.
  void CloseQuery() override;
  //! The column name of field, for the writer's log entries.
  XString FieldName(const ODBCField* field) const override;

  // ---- Binding a table to the writer ----------------------------------------
  //! Starts the table file, empties the column list and the description.
  void BeginTable(const XString& displayName, const XString& fileName, int32_t safeInclude);
  //! Adds column of table to the query and the writer (no table: a writer column
  //! without a field). A missing optional column adds nothing and answers null.
  //! headerColumn (when not null) goes to the header, with custom (when not null) as
  //! its custom field; with list given both go to that list instead of the writer.
  ODBCField* AddFieldColumn(ODBCTable* table, const XString& column, ColumnFormatter formatter,
                            int32_t command, bool required, const XString* headerColumn = nullptr,
                            const CustomFieldData* custom = nullptr, SISExpCustomFieldList* list = nullptr);
  //! The writer half of AddFieldColumn: appends the column for field (may be null) with
  //! text, formatter and command, and its header column and custom field as described there.
  void AddBoundColumn(ODBCField* field, const XString& text, ColumnFormatter formatter, int32_t command,
                      const XString* headerColumn = nullptr, const CustomFieldData* custom = nullptr,
                      SISExpCustomFieldList* list = nullptr);
  //! Closes the query, empties the columns, runs ResetTableState and finishes the table.
  void EndTable();
  //! Per-table reset of the engine, run by EndTable; nothing here.
  virtual void ResetTableState();

  // ---- Field readers --------------------------------------------------------
  XString GetString(const ODBCField* field) override;
  bool IsBlank(const ODBCField* field) override;
  int32_t GetInt(const ODBCField* field) override;
  float GetFloat(const ODBCField* field) override;
  double GetDouble(const ODBCField* field) override;
  bool GetBool(const ODBCField* field) override;
  XDate GetDate(const ODBCField* field) override;
  XDateTime GetDateTime(const ODBCField* field) override;
  XTime GetTime(const ODBCField* field) override;

  //! Number of columns of the current record set (0 without one).
  int32_t ColumnCount() const;
  //! Name of column (0-based) of the current record set; empty without one.
  XString ColumnName(int32_t column) const;
  //! Type name of column (0-based), as the schema listing shows it; empty without a
  //! record set.
  XString DataTypeName(int32_t column) const;

  // ---- Errors ---------------------------------------------------------------
  //! The error text of a failed ODBC call (see OdbcException::Format), logged at level 8.
  XString FormatComError(const OdbcException& error);
  //! The level-3 entry of a failed connect: "Could not connect to " + what the string
  //! names ("data source 'X'", "Access file 'F'", else "the data source") + ": " +
  //! error.Summary(); for an Access string without a file (Dbq empty) "Could not
  //! connect: no Access school file was found".
  static XString ConnectFailure(const XString& connectionString, const OdbcException& error);
  //! Throws XException(errorText + " Field Status: " + the description of status).
  [[noreturn]] void FieldError(const XString& errorText, int32_t status);

 private:
  bool JudgeExists(const XString& sql, const ExistsRule& rule, bool logSteps, const char* unknownError);
  XString ExistenceText(const ExistsRule& rule, const XString& table, const XString& column);
  const OdbcValue* ValueOf(const ODBCField* field);
  template <typename Result, typename Read>
  Result ReadDateValue(const ODBCField* field, Read read);
  ValueTranslator Translator();

  int32_t m_DatabaseType;
  XString m_DataSource;
  XString m_ConnectionString;
  bool m_KeepConnected = false;
  std::unique_ptr<OdbcConnection> m_Odbc;
  // Kept for the layer's life: it keeps the tables it read when the same file is opened
  // again, which the run does several times.
  std::unique_ptr<AccessConnection> m_AccessFiles;
  DbConnection* m_Connection;  // the one of the two the last Connect used
  std::unique_ptr<RecordSet> m_RecordSet;
  QueryDescription m_Query;
};
