/*
 * Gives each database type number its display name and picks a type from the DBMS name a
 * connection reports.
 */
#include "dataaccess/query/database_type.h"

namespace {

// Indexed by type number, so entry 0 is the empty name of the unknown type and entry 21 (kLast) is
// the last.
const char* const kNames[] = {
    "",
    "dBase IV (ODBC)",
    "dBase IV (XBase)",
    "FoxPro (ODBC)",
    "FoxPro (DBF)",
    "MSSQL",
    "MySQL",
    "SQLite",
    "DB2",
    "Access",
    "Postgres",
    "Oracle (ODBC)",
    "Oracle (OLE)",
    "Oracle Microsoft OLE (MSDAORA)",
    "Sybase (OLE)",
    "Sybase ODBC",
    "Progress",
    "Mimer",
    "Informix",
    "Top Speed",
    "Lotus Notes",
    "CA-Datacom",
};

}  // namespace

XString DatabaseType::Name(int32_t type) {
  if (type < 1 || type > kLast) return XString();
  return XString(kNames[type]);
}

int32_t DatabaseType::FromDbmsName(const XString& dbmsName) {
  // Lower-casing first lets "PostgreSQL" match "postgres"; a name matching none of the tests, the
  // empty name included, falls back to MSSQL.
  const XString name = dbmsName.ToLower();
  if (name.Find("sqlite") != XString::npos) return kSQLite;
  if (name.Find("postgres") != XString::npos) return kPostgres;
  if (name.Find("mysql") != XString::npos || name.Find("mariadb") != XString::npos) return kMySQL;
  return kMSSQL;
}
