// The Access files of the test generator (tools/ilvane_mdb.py) read back by two readers
// that are not ours, mdbtools and the npm package mdb-reader, and compared with the
// SQLite database the same description was written to.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "dataaccess/recordset/odbc_value.h"
#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;

// TheSameDescriptionGivesTheSameBytes generates a second time from these same options, so both
// generations start from one description: two schools, 30 students and 4 days of the "types"
// variant.
IlvaneDbOptions Options() {
  IlvaneDbOptions options;
  options.schools = 2;
  options.students = 30;
  options.days = 4;
  options.variant = "types";
  options.mdb = true;
  return options;
}

const IlvaneDb& Db() {
  return IlvaneDb::get(Options());
}

// Standard output of a program; the test fails when it does not end well.
QByteArray Output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(120000);
  // An expectation, not an assertion: the test goes on with whatever output was read, and standard
  // error goes into the failure message.
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

// The three members index in parallel: types[i] is the declared type of columns[i], and each row
// holds one cell per column.
struct Table {
  QStringList columns;
  QStringList types;  // as declared in SQLite
  QList<QStringList> rows;
};

// Columns declared BLOB or VARBINARY(...) are selected through hex(), so they compare with the
// hexadecimal that mdb-export prints with "-b hex".
bool IsBlob(const QString& type) {
  return type == "BLOB" || type.startsWith("VARBINARY");
}

// A table of the SQLite database in stored order, binary values as hexadecimal.
Table SqliteTable(const QString& name) {
  Table table;
  for (const QStringList& column : Db().query("SELECT name, type FROM pragma_table_info('" + name + "')")) {
    table.columns << column[0];
    table.types << column[1];
  }
  QStringList select;
  for (int i = 0; i < table.columns.size(); ++i)
    select << (IsBlob(table.types[i]) ? "hex(" + table.columns[i] + ")" : table.columns[i]);
  // Ordering by rowid gives insertion order, which MdbReaderReadsEveryValue relies on when it
  // pairs rows by index.
  table.rows = Db().query("SELECT " + select.join(", ") + " FROM " + name + " ORDER BY rowid");
  return table;
}

QStringList SqliteTables() {
  QStringList names;
  for (const QStringList& row :
       Db().query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
    names << row[0];
  return names;
}

// A 10-character date gets midnight appended; then fixed positions are read (year 0-3, month 5-6,
// day 8-9, hour 11-12, minute 14-15, second 17-18), so the stamp must have exactly that layout.
double DayNumber(const QString& stamp) {
  const QString full = stamp.size() == 10 ? stamp + " 00:00:00" : stamp;
  return OdbcValue::AutomationDate(full.mid(0, 4).toInt(), full.mid(5, 2).toInt(), full.mid(8, 2).toInt(),
                                   full.mid(11, 2).toInt(), full.mid(14, 2).toInt(), full.mid(17, 2).toInt());
}

// The bound is 1e-9 times the larger magnitude, but never below 1e-9: for 0.5 and 0.5 + 2e-9 the
// bound is 1e-9, so they are not close.
bool Close(double a, double b) {
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

TEST(MdbWriter, MdbToolsListsEveryTableWithItsAccessTypes) {
  const QString file = Db().schoolFile(1);
  // "-1" prints one name per line; sorting matches SqliteTables, which is ordered by name.
  QStringList tables = QString::fromUtf8(Output("mdb-tables", {"-1", file})).split('\n', Qt::SkipEmptyParts);
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, SqliteTables());
  const QString schema = QString::fromUtf8(Output("mdb-schema", {"-T", "TYP", file}));
  // Each line pairs a column of TYP with the Access type mdb-schema reports for it, one column per
  // Access type the test expects the writer to produce.
  for (const char* line :
       {"[K]\t\t\tInteger", "[BT]\t\t\tBoolean NOT NULL", "[BY]\t\t\tByte", "[LG]\t\t\tLong Integer",
        "[CY]\t\t\tCurrency", "[SG]\t\t\tSingle", "[DB]\t\t\tDouble", "[DT]\t\t\tDateTime",
        "[TX]\t\t\tText (60)", "[ME]\t\t\tMemo/Hyperlink", "[GU]\t\t\tReplication ID",
        "[NU]\t\t\tNumeric (18, 4)", "[BN]\t\t\tBinary", "[OL]\t\t\tOLE"}) {
    EXPECT_TRUE(schema.contains(line)) << line << "\n" << schema.toStdString();
  }
}

// mdb-export prints NULL and the empty text alike, and its dates only from 1899-12-30 on;
// the Ilvane tables stay inside what it can show.
TEST(MdbWriter, MdbExportReadsEveryRow) {
  const QString file = Db().schoolFile(2);
  for (const QString& name : SqliteTables()) {
    // TYP is left out here; its types are checked by mdb-schema above and its values by mdb-reader
    // below.
    if (name == "TYP") continue;
    const Table expected = SqliteTable(name);
    // "-H" drops the header line, "-Q" leaves text unquoted, "-b hex" prints binary as
    // hexadecimal, and "-T" and "-D" print dates in the layout SQLite stores them in.
    const QString exported =
        QString::fromUtf8(Output("mdb-export", {"-H", "-e", "-Q", "-b", "hex", "-T", "%Y-%m-%d %H:%M:%S",
                                                "-D", "%Y-%m-%d %H:%M:%S", file, name}));
    QStringList got = exported.split('\n', Qt::SkipEmptyParts);
    QStringList want;
    for (const QStringList& row : expected.rows) {
      QStringList cells;
      for (int i = 0; i < row.size(); ++i) {
        QString cell = row[i];
        // Each expected cell is rewritten the way mdb-export prints it: NULL becomes empty, REAL
        // is reprinted with 16 significant digits, and a bare date gets " 00:00:00".
        if (cell.isNull())
          cell = "";
        else if (expected.types[i] == "REAL")
          cell = QString::number(cell.toDouble(), 'g', 16);
        else if (expected.types[i] == "DATETIME" || expected.types[i] == "TIMESTAMP")
          cell = cell.size() == 10 ? cell + " 00:00:00" : cell;
        // The backslash is doubled first, so the backslashes added for CR, LF and tab are not
        // doubled again.
        cell.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t");
        cells << cell;
      }
      want << cells.join(',');
    }
    // Both sides are sorted, so the rows are compared as a multiset rather than in order.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << name.toStdString();
  }
}

// mdb-reader tells NULL from the empty text and gives the stored day numbers, so every
// value of every table is compared, in stored order.
TEST(MdbWriter, MdbReaderReadsEveryValue) {
  const QJsonObject files =
      QJsonDocument::fromJson(Output("node", {ILVANE_MDB_READER, Db().schoolFile(1)})).object();
  // When node's output does not parse as a JSON object, the object is empty and the test stops
  // here.
  ASSERT_FALSE(files.isEmpty());
  QStringList read = files.keys();
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, SqliteTables());
  for (const QString& name : SqliteTables()) {
    const Table expected = SqliteTable(name);
    const QJsonObject table = files[name].toObject();
    const QJsonArray columns = table["columns"].toArray();
    const QJsonArray rows = table["rows"].toArray();
    ASSERT_EQ(columns.size(), expected.columns.size()) << name.toStdString();
    ASSERT_EQ(rows.size(), expected.rows.size()) << name.toStdString();
    for (int c = 0; c < columns.size(); ++c) {
      const QString type = columns[c].toObject()["type"].toString();
      EXPECT_EQ(columns[c].toObject()["name"].toString(), expected.columns[c]);
      for (int r = 0; r < rows.size(); ++r) {
        const QJsonValue got = rows[r].toArray()[c];
        const QString want = expected.rows[r][c];
        const std::string where =
            (name + "." + expected.columns[c] + " row " + QString::number(r)).toStdString();
        // Booleans are checked before the NULL case; a NULL in SQLite is expected to read as
        // false.
        if (type == "boolean") {
          EXPECT_EQ(got.toBool(), !want.isNull() && want.toInt() != 0) << where;
        } else if (want.isNull()) {
          EXPECT_TRUE(got.isNull()) << where;
        } else if (type == "datetime") {
          EXPECT_TRUE(Close(got.toDouble(), DayNumber(want))) << where << " " << got.toDouble();
        } else if (type == "double" || type == "float" || type == "currency" || type == "numeric") {
          // A value of these types may arrive as a JSON string or as a number; both are read as a
          // double.
          const double value = got.isString() ? got.toString().toDouble() : got.toDouble();
          EXPECT_TRUE(Close(value, want.toDouble())) << where << " " << value << " " << want.toStdString();
        } else if (type == "repid") {
          // The expected text is the ID in braces and upper case, so the reader's text is brought
          // into that form.
          EXPECT_EQ("{" + got.toString().toUpper() + "}", want) << where;
        } else if (got.isDouble()) {
          // Any other JSON number is compared as integer text, so it matches only where SQLite
          // holds a whole number.
          EXPECT_EQ(QString::number(got.toInteger()), want) << where;
        } else {
          EXPECT_EQ(got.toString(), want) << where;
        }
      }
    }
  }
}

// Generating again into a fresh folder must give byte-identical files for both schools, so the
// Access writer must produce the same bytes from the same description.
TEST(MdbWriter, TheSameDescriptionGivesTheSameBytes) {
  QTemporaryDir folder;
  const IlvaneDb again = IlvaneDb::generate(Options(), folder.path());
  for (int school : {1, 2}) {
    const QByteArray first = readFileBytes(Db().schoolFile(school));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first == readFileBytes(again.schoolFile(school))) << school;
  }
}

}  // namespace
