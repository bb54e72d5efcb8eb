#pragma once

#include <sqlite3.h>

#include <string>

#include "dataaccess/access/jet_file.h"

//! Copies one table of an Access file into an SQLite database, with typed columns:
//!   Yes/No BIT (-1 or 0), Byte TINYINT, Integer SMALLINT, Long INTEGER, Single REAL,
//!   Double DOUBLE, Currency "CURRENCY TEXT" and Decimal "DECIMAL TEXT" (exact decimal
//!   text, ordered by value), Date/Time DATETIME ('YYYY-MM-DD HH:MM:SS'), Text VARCHAR(n)
//!   and Memo LONGTEXT (case-insensitive), GUID, Binary VARBINARY(n) and OLE LONGBINARY.
//! The declared types are what AccessRecordSet reads the kinds of values from.
class AccessTableCopy {
 public:
  //! Creates table (a name of file) in db under the same name and fills it. Throws
  //! OdbcException when the table cannot be read or written.
  static void Copy(JetFile& file, const std::string& table, sqlite3* db);
  //! The column definition of column in the copy, name included ("LN" VARCHAR(40) COLLATE ...).
  static std::string Definition(const JetColumn& column);
};
