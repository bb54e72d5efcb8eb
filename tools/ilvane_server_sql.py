"""The school description as an SQL script for a database server: PostgreSQL (run with
psql) or MariaDB (run with the mariadb client). The script creates every table of the
variant the usual way, with unquoted names (PostgreSQL folds them to lower case), in
the column types those servers really use, and loads the rows in one transaction, so
that a server holds exactly the data of the SQLite database written from the same
description.

Types: INTEGER and SMALLINT stay; VARCHAR(n) and TEXT stay; REAL amounts become
NUMERIC(9,2) (the drivers return it as an exact decimal); dates become DATE, and the
columns that hold a time of day TIMESTAMP (PostgreSQL) or DATETIME (MariaDB); the
elementary-school flag LOC.E is a BOOLEAN (MariaDB keeps it as TINYINT(1)). The test
table TYP of the "types" variant gets the nearest type of each engine.
"""

import datetime

ENGINES = ("postgres", "mariadb")

# Columns declared DATETIME in the SQLite layout whose values carry a time of day.
DATE_TIMES = {("MED", "DT"), ("ADS", "DT"), ("FEE", "DT"), ("FEE", "DP"), ("ATT", "DTS")}
BOOLEANS = {("LOC", "E"), ("TYP", "BT")}

_TYPES = {
    # SQLite layout type: (PostgreSQL, MariaDB)
    "REAL": ("NUMERIC(9,2)", "NUMERIC(9,2)"),
    "TEXT": ("TEXT", "TEXT"),
    "TINYINT": ("SMALLINT", "TINYINT UNSIGNED"),
    "MONEY": ("NUMERIC(19,4)", "DECIMAL(19,4)"),
    "FLOAT": ("REAL", "FLOAT"),
    "GUID": ("VARCHAR(38)", "VARCHAR(38)"),
    "BLOB": ("BYTEA", "LONGBLOB"),
    "VARBINARY(8)": ("BYTEA", "VARBINARY(8)"),
}
# REAL in TYP keeps its binary double, as a DOUBLE column would.
_TYP_REAL = ("DOUBLE PRECISION", "DOUBLE")

BATCH = 200  # rows per INSERT statement


def column_type(engine, table, name, kind):
    """The server type of one column of the SQLite layout."""
    pick = ENGINES.index(engine)
    if (table, name) in BOOLEANS:
        return "BOOLEAN"
    if kind in ("DATETIME", "TIMESTAMP"):
        if (table, name) in DATE_TIMES or table == "TYP":
            return ("TIMESTAMP", "DATETIME")[pick]
        return "DATE"
    if kind == "REAL" and table == "TYP":
        return _TYP_REAL[pick]
    return _TYPES.get(kind, (kind, kind))[pick]


def widened(server_type, name, rows):
    """A VARCHAR wide enough for every value of the column: SQLite keeps a longer text
    than the declared width (a few hand-written rows have one), a server refuses it."""
    if not server_type.startswith("VARCHAR("):
        return server_type
    longest = max((len(row[name]) for row in rows if isinstance(row.get(name), str)), default=0)
    return "VARCHAR(%d)" % max(int(server_type[8:-1]), longest)


def literal(engine, server_type, value):
    """An SQL literal of value for a column of server_type."""
    if value is None:
        return "NULL"
    if server_type == "BOOLEAN":
        return "TRUE" if value else "FALSE"
    if isinstance(value, bytes):
        return ("'\\x%s'::bytea" if engine == "postgres" else "X'%s'") % value.hex()
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, (datetime.date, datetime.datetime)):
        value = value.isoformat(" ")
    text = str(value).replace("'", "''")
    if engine == "mariadb":
        # The mariadb client drops a CR before a line end inside a string, so line ends
        # and tabs travel as backslash escapes, and a backslash as two.
        for char, escape in (("\\", "\\\\"), ("\r", "\\r"), ("\n", "\\n"), ("\t", "\\t")):
            text = text.replace(char, escape)
    return "'%s'" % text


def script(engine, content):
    """The whole script for content, a list of (table, columns, rows)."""
    if engine not in ENGINES:
        raise ValueError("unknown engine %r" % engine)
    if engine == "postgres":
        lines = ["SET client_encoding = 'UTF8';", "\\set ON_ERROR_STOP on", "BEGIN;"]
    else:
        lines = ["SET NAMES utf8mb4;", "SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '');",
                 "START TRANSACTION;"]
    for table, columns, rows in content:
        types = [widened(column_type(engine, table, name, kind), name, rows) for name, kind in columns]
        declared = ", ".join("%s %s" % (name, kind) for (name, _), kind in zip(columns, types))
        suffix = " DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin" if engine == "mariadb" else ""
        lines.append("CREATE TABLE %s (%s)%s;" % (table, declared, suffix))
        names = ", ".join(name for name, _ in columns)
        for start in range(0, len(rows), BATCH):
            values = ",\n".join(
                "(%s)" % ", ".join(literal(engine, kind, row.get(name)) for (name, _), kind in zip(columns, types))
                for row in rows[start:start + BATCH])
            lines.append("INSERT INTO %s (%s) VALUES\n%s;" % (table, names, values))
    lines.append("COMMIT;")
    return "\n".join(lines) + "\n"


def write_script(path, engine, content):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(script(engine, content))
