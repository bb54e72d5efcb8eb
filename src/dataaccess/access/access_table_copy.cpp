#include "dataaccess/access/access_table_copy.h"

#include <vector>

#include "dataaccess/access/access_error.h"
#include "dataaccess/access/access_sql_functions.h"

namespace {

std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string Collated(const char* type, const char* collation) {
  return std::string(type) + " COLLATE " + collation;
}

// Runs a statement of the copy itself; its failure is a failure to read the file.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const XString message = XString(error != nullptr ? error : "unknown error");
    sqlite3_free(error);
    AccessError::Throw("SQLExecDirect", AccessError::kGeneral, message, sqlite3_extended_errcode(db));
  }
}

class Inserter {
 public:
  Inserter(sqlite3* db, const std::string& table, size_t columns) : db_(db) {
    std::string sql = "INSERT INTO " + QuotedName(table) + " VALUES (";
    for (size_t i = 0; i < columns; ++i) sql += i == 0 ? "?" : ", ?";
    sql += ")";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~Inserter() { sqlite3_finalize(stmt_); }
  Inserter(const Inserter&) = delete;
  Inserter& operator=(const Inserter&) = delete;

  void Insert(const std::vector<JetCell>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      const JetCell& cell = cells[i];
      switch (cell.kind) {
        case JetCell::Null:
          sqlite3_bind_null(stmt_, at);
          break;
        case JetCell::Integer:
          sqlite3_bind_int64(stmt_, at, cell.integer);
          break;
        case JetCell::Real:
          sqlite3_bind_double(stmt_, at, cell.real);
          break;
        case JetCell::Text:
          sqlite3_bind_text(stmt_, at, cell.bytes.data(), static_cast<int>(cell.bytes.size()), SQLITE_STATIC);
          break;
        case JetCell::Blob:
          sqlite3_bind_blob(stmt_, at, cell.bytes.data(), static_cast<int>(cell.bytes.size()), SQLITE_STATIC);
          break;
      }
    }
    if (sqlite3_step(stmt_) != SQLITE_DONE) Fail();
    sqlite3_reset(stmt_);
  }

 private:
  [[noreturn]] void Fail() {
    AccessError::Throw("SQLExecDirect", AccessError::kGeneral, XString(sqlite3_errmsg(db_)),
                       sqlite3_extended_errcode(db_));
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::string AccessTableCopy::Definition(const JetColumn& column) {
  const char* text = AccessSqlFunctions::kTextCollation;
  const char* number = AccessSqlFunctions::kNumberCollation;
  std::string type;
  switch (column.type) {
    case 0x01:
      type = "BIT";
      break;
    case 0x02:
      type = "TINYINT";
      break;
    case 0x03:
      type = "SMALLINT";
      break;
    case 0x04:
      type = "INTEGER";
      break;
    case 0x05:
      // TEXT affinity keeps the exact digits; the collation compares them by value.
      type = Collated("CURRENCY TEXT", number);
      break;
    case 0x06:
      type = "REAL";
      break;
    case 0x07:
      type = "DOUBLE";
      break;
    case 0x08:
      type = "DATETIME";
      break;
    case 0x09:
      type = "VARBINARY(" + std::to_string(column.size) + ")";
      break;
    case 0x0A:
      type = Collated(("VARCHAR(" + std::to_string(column.size / 2) + ")").c_str(), text);
      break;
    case 0x0C:
      type = Collated("LONGTEXT", text);
      break;
    case 0x0F:
      type = Collated("GUID", text);
      break;
    case 0x10:
      type = Collated("DECIMAL TEXT", number);
      break;
    default:
      type = "LONGBINARY";  // OLE and kinds the bridge never reads
      break;
  }
  return QuotedName(column.name) + " " + type;
}

void AccessTableCopy::Copy(JetFile& file, const std::string& table, sqlite3* db) {
  std::unique_ptr<Inserter> inserter;
  Exec(db, "BEGIN");
  try {
    file.Read(
        table,
        [&](const std::vector<JetColumn>& columns) {
          std::string sql = "CREATE TABLE " + QuotedName(table) + " (";
          for (size_t i = 0; i < columns.size(); ++i) sql += (i == 0 ? "" : ", ") + Definition(columns[i]);
          Exec(db, sql + ")");
          inserter = std::make_unique<Inserter>(db, table, columns.size());
        },
        [&](const std::vector<JetCell>& cells) { inserter->Insert(cells); });
    inserter.reset();
    Exec(db, "COMMIT");
  } catch (...) {
    inserter.reset();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}
