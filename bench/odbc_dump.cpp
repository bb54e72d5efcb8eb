// The floor of the extraction benchmark: runs SQL statements, one per line of a file,
// through an ODBC data source and writes every row of each result as tab-separated text,
// one file per statement. Nothing is converted, checked or held beyond the current value:
// each column is read as character data with SQLGetData and written through a buffered
// stream, which is as little as any program can do to read those rows and print them.
//
//   bench_odbc_dump --dsn=NAME --user=NAME --pwd=TEXT --statements=FILE --out=FOLDER
//
// Prints one line "statements <n> failed <n> rows <n> bytes <n> largest <n>" (largest: the
// bytes written for the biggest single result); exit code 0, or 2 when it cannot start.
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string dsn, user, pwd, statements, out;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  const std::pair<const char*, std::string*> keys[] = {{"--dsn=", &options->dsn},
                                                       {"--user=", &options->user},
                                                       {"--pwd=", &options->pwd},
                                                       {"--statements=", &options->statements},
                                                       {"--out=", &options->out}};
  for (int i = 1; i < argc; ++i) {
    bool known = false;
    for (const auto& [key, target] : keys) {
      if (std::strncmp(argv[i], key, std::strlen(key)) == 0) {
        *target = argv[i] + std::strlen(key);
        known = true;
      }
    }
    if (!known) return false;
  }
  return !options->dsn.empty() && !options->statements.empty() && !options->out.empty();
}

SQLCHAR* Chars(const std::string& text) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

void PrintDiagnostics(SQLSMALLINT type, SQLHANDLE handle, const char* what) {
  SQLCHAR state[6] = {0}, message[1024] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT n = 1;
       SQL_SUCCEEDED(SQLGetDiagRec(type, handle, n, state, &native, message, sizeof message, &length)); ++n) {
    std::fprintf(stderr, "%s: %s %s\n", what, state, message);
  }
}

struct Totals {
  long long statements = 0, failed = 0, rows = 0, bytes = 0, largest = 0;
};

// Runs one statement and writes its rows to path; false when the driver refuses it.
bool Dump(SQLHDBC dbc, const std::string& sql, const std::string& path, Totals* totals) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) return false;
  SQLSMALLINT columns = 0;
  if (!SQL_SUCCEEDED(SQLExecDirect(stmt, Chars(sql), SQL_NTS)) ||
      !SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns))) {
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return false;
  }
  static char streamBuffer[1 << 16];
  std::setvbuf(file, streamBuffer, _IOFBF, sizeof streamBuffer);
  long long bytes = 0;
  char buffer[4096];
  while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
      if (c > 1) std::fputc('\t', file), ++bytes;
      for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA) break;
        const bool more = rc == SQL_SUCCESS_WITH_INFO &&
                          (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer));
        const size_t length = more ? sizeof buffer - 1 : static_cast<size_t>(indicator);
        std::fwrite(buffer, 1, length, file);
        bytes += static_cast<long long>(length);
        if (!more) break;
      }
    }
    std::fputs("\r\n", file);
    bytes += 2;
    ++totals->rows;
  }
  std::fclose(file);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  totals->bytes += bytes;
  if (bytes > totals->largest) totals->largest = bytes;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s --dsn=NAME --user=NAME --pwd=TEXT --statements=FILE --out=FOLDER\n",
                 argv[0]);
    return 2;
  }
  std::ifstream input(options.statements);
  if (!input) {
    std::fprintf(stderr, "cannot read %s\n", options.statements.c_str());
    return 2;
  }
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  if (!SQL_SUCCEEDED(SQLConnect(dbc, Chars(options.dsn), SQL_NTS, Chars(options.user), SQL_NTS,
                                Chars(options.pwd), SQL_NTS))) {
    PrintDiagnostics(SQL_HANDLE_DBC, dbc, "SQLConnect");
    return 2;
  }
  Totals totals;
  std::string sql;
  while (std::getline(input, sql)) {
    if (sql.empty()) continue;
    char name[32];
    std::snprintf(name, sizeof name, "/%05lld.tsv", totals.statements);
    ++totals.statements;
    if (!Dump(dbc, sql, options.out + name, &totals)) ++totals.failed;
  }
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  std::printf("statements %lld failed %lld rows %lld bytes %lld largest %lld\n", totals.statements,
              totals.failed, totals.rows, totals.bytes, totals.largest);
  return 0;
}
