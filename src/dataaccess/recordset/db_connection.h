#pragma once

#include <memory>

#include "dataaccess/recordset/record_set.h"
#include "foundation/x_string.h"

//! One read-only connection to a database, whatever reaches it (the ODBC driver manager,
//! or the Access file reader). Every failure of the database is thrown as OdbcException,
//! so the layer formats all of them the same way.
class DbConnection {
 public:
  virtual ~DbConnection() = default;

  //! Opens connectionString read-only, closing an open connection first.
  virtual void Open(const XString& connectionString) = 0;
  //! Closes the connection; nothing happens when it is not open.
  virtual void Close() = 0;
  //! True while a connection is open.
  virtual bool IsOpen() const = 0;
  //! The name of the database the connection reached (as SQL_DBMS_NAME reports it), empty
  //! when closed.
  virtual const XString& DbmsName() const = 0;
  //! Runs sql and returns its record set. Throws XException when not open and
  //! OdbcException when the statement fails.
  virtual std::unique_ptr<RecordSet> Execute(const XString& sql, RecordSet::Cursor cursor) = 0;
};
