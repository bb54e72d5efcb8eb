#pragma once

#include <sql.h>

#include <cstdint>
#include <memory>

#include "dataaccess/recordset/db_connection.h"
#include "foundation/x_string.h"

//! One read-only ODBC connection. It takes the connection strings of
//! ConnectionStringBuilder (see OdbcConnectTarget for how each form is connected),
//! opens them with a 15-second login timeout, and runs queries with a 30-second
//! query timeout. Every ODBC failure is thrown as OdbcException.
class OdbcConnection : public DbConnection {
 public:
  static constexpr int32_t kLoginTimeoutSeconds = 15;
  static constexpr int32_t kQueryTimeoutSeconds = 30;

  //! Allocates the ODBC environment; throws XException("Failed to initialize connection.")
  //! when the driver manager cannot provide one.
  OdbcConnection();
  //! Closes the connection if open; never throws.
  ~OdbcConnection() override;
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  //! Opens connectionString read-only (closing an open connection first). Throws
  //! OdbcException with the driver's diagnostics when the connect fails.
  void Open(const XString& connectionString) override;
  //! Closes the connection; nothing happens when it is not open. Throws OdbcException
  //! when the driver refuses to disconnect.
  void Close() override;
  //! True while a connection is open.
  bool IsOpen() const override { return dbc_ != SQL_NULL_HDBC; }
  //! The DBMS name the driver reported when connecting (SQL_DBMS_NAME), empty when closed.
  const XString& DbmsName() const override { return dbmsName_; }

  //! Runs sql and returns its record set. Throws XException when not open and
  //! OdbcException when the statement fails.
  std::unique_ptr<RecordSet> Execute(const XString& sql, RecordSet::Cursor cursor) override;

 private:
  void FreeConnection();

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  XString dbmsName_;
};
