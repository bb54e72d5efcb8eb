#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! The database type numbers the data-access layer knows, their display names, and
//! the type a connected DBMS stands for.
class DatabaseType {
 public:
  static constexpr int32_t kUnknown = 0;
  static constexpr int32_t kXBase = 2;
  static constexpr int32_t kMSSQL = 5;
  static constexpr int32_t kMySQL = 6;
  static constexpr int32_t kSQLite = 7;
  static constexpr int32_t kAccess = 9;
  static constexpr int32_t kPostgres = 10;
  static constexpr int32_t kOracleOdbc = 11;
  static constexpr int32_t kLast = 21;

  //! Display name of type 1-21 ("MSSQL", "Access" ...); the empty text for any other.
  static XString Name(int32_t type);

  //! The type of the DBMS a connection reports (SQL_DBMS_NAME), compared without
  //! regard to case: SQLite 7, PostgreSQL 10, MySQL/MariaDB 6; SQL Server, an empty
  //! and any unknown name 5.
  static int32_t FromDbmsName(const XString& dbmsName);
};
