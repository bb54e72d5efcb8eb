#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "dataaccess/access/jet_file.h"
#include "dataaccess/recordset/db_connection.h"

//! A read-only connection to an Access school file, for the Access connection strings
//! ("Driver={Microsoft Access Driver (*.mdb)};Dbq=...") that no ODBC driver on Linux can
//! answer. The file is read with libmdb; each table a query (or an existence test) names
//! is copied on first use into an in-memory SQLite database (AccessTableCopy), where the
//! query runs after AccessSqlRewriter has turned its Access forms into SQLite ones. The
//! copies stay when the connection is closed and the same, unchanged file is opened
//! again.
//!
//! What is checked: the file must exist and be an Access database, and when it carries a
//! database password, Pwd must equal it. What is not: Jet workgroup (user-level) security,
//! that is the SystemDB file and the Uid/Pwd account in it; libmdb cannot read it. Nothing
//! is ever written to the file.
//!
//! The catalogue MSysObjects is an ordinary table here, so the existence tests that read
//! it get the answers Access gives a user allowed to read it; names compare without
//! regard to case, as in Access.
class AccessConnection : public DbConnection {
 public:
  AccessConnection();
  ~AccessConnection() override;

  //! True when connectionString is an Access file string this connection answers.
  static bool Handles(const XString& connectionString);

  //! Opens the file of connectionString. Throws OdbcException: "Could not find file ...",
  //! "Unrecognized database format ...", "Not a valid password." (28000).
  void Open(const XString& connectionString) override;
  //! Closes the file (the copies are kept for a later Open of the same file).
  void Close() override;
  //! True while a file is open.
  bool IsOpen() const override { return file_ != nullptr; }
  //! "ACCESS" while open, as the Access ODBC driver names its DBMS; else empty.
  const XString& DbmsName() const override { return dbmsName_; }
  //! Runs the Access SQL text sql (one SELECT statement). Throws XException when not open
  //! and OdbcException when the statement fails, names a table the file does not have,
  //! or would change data.
  std::unique_ptr<RecordSet> Execute(const XString& sql, RecordSet::Cursor cursor) override;

 private:
  struct FileIdentity {
    std::string path;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
  };

  sqlite3_stmt* Prepare(const std::string& sql);
  void ResetCopy();

  std::unique_ptr<JetFile> file_;
  sqlite3* db_ = nullptr;
  FileIdentity identity_;
  std::set<std::string> copied_;  // upper-case names of the tables in db_
  XString dbmsName_;
};
