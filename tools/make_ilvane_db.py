#!/usr/bin/env python3
"""Writes an SQLite database shaped like an Ilvane student-information database, and an
odbc.ini with one data source for it (SQLite3 ODBC driver). With --mdb-folder it also
writes the same data as Access school files, "SCH" + two-digit school year + three-digit
school number + ".mdb", one per school, into that folder (a master folder).

The same options and seed always give a byte-identical database file: nothing in it
depends on the clock, the machine or the output path. Dates are laid out around the
school year that ends in --year; tests pin "today" at 13 December of the year before.

  python3 tools/make_ilvane_db.py --out FILE --odbcini FILE --dsn NAME --schools N \\
      --students N --days N --seed N [--year YYYY] [--variant full|no-dts|minimal|types]
      [--photos DIR [--photo-size WxH] [--photos-all] [--photo-hazards]]
      [--mdb-folder DIR [--mdb-password TEXT]]
      [--postgres-sql FILE] [--mariadb-sql FILE]

With --fixture golden the rows are the hand-written golden district of ilvane_golden.py
instead (the size and seed options are then not needed); --variant still applies.

Each school file holds every table of the variant with all its rows, as the SQLite
database does, so that a run over the school file and a run over the SQLite database
read the same data. The school year in the file name is the one the school year ending
in --year starts in (SCH26001.mdb for school 1 and --year 2027).

--postgres-sql and --mariadb-sql write the same tables and rows as an SQL script for
psql or the mariadb client (ilvane_server_sql.py), to load into a database server.
"""

import argparse
import os
import random
import sqlite3
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

from ilvane_calendar import SchoolCalendar  # noqa: E402
from ilvane_codes import abs_rows, cod_rows  # noqa: E402
from ilvane_golden import golden_tables  # noqa: E402
from ilvane_mdb import write_mdb  # noqa: E402
from ilvane_people import People  # noqa: E402
from ilvane_photo_hazards import RETYPE, add_hazards  # noqa: E402
from ilvane_pictures import Portrait, corrupt  # noqa: E402
from ilvane_schema import TABLES, VARIANTS  # noqa: E402
from ilvane_server_sql import write_script  # noqa: E402
from ilvane_school import School, SchoolBuilder  # noqa: E402
from ilvane_students import StudentBuilder  # noqa: E402
from ilvane_types import type_rows  # noqa: E402

DRIVER_NAME = "SQLite3"
DRIVER_LIBRARIES = ["/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                    "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                    "/usr/local/lib/libsqlite3odbc.so"]
# Short column names (no table prefix), a short lock wait, no real transactions (the
# bridge only reads), narrow character types, and no empty database made up when the
# file is missing.
DRIVER_OPTIONS = [("Timeout", "2000"), ("NoTXN", "1"), ("LongNames", "0"), ("NoWCHAR", "1"),
                  ("NoCreat", "1")]


def positive(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError("must be 1 or more")
    return value


def not_negative(text):
    value = int(text)
    if value < 0:
        raise argparse.ArgumentTypeError("must be 0 or more")
    return value


def school_year(text):
    value = int(text)
    if not 1901 <= value <= 2999:
        raise argparse.ArgumentTypeError("must be a four-digit year")
    return value


def picture_size(text):
    try:
        width, height = (int(n) for n in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("must be WIDTHxHEIGHT, e.g. 96x128")
    if not (4 <= width <= 4000 and 4 <= height <= 4000):
        raise argparse.ArgumentTypeError("each side must be 4 to 4000 pixels")
    return width, height


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Writes an Ilvane test database and its ODBC data source.")
    parser.add_argument("--out", required=True, help="database file to (re)write")
    parser.add_argument("--odbcini", required=True, help="odbc.ini to (re)write with one data source")
    parser.add_argument("--dsn", required=True, help="data source name")
    parser.add_argument("--schools", type=positive, help="number of schools (ids 1..N)")
    parser.add_argument("--students", type=positive, help="students per school")
    parser.add_argument("--days", type=not_negative, help="school days of attendance")
    parser.add_argument("--seed", type=int, help="random seed")
    parser.add_argument("--fixture", choices=["random", "golden"], default="random",
                        help="random district from the size options (default), or the golden district")
    parser.add_argument("--year", type=school_year, default=2027,
                        help="calendar year in which the school year ends (default 2027)")
    parser.add_argument("--variant", choices=sorted(VARIANTS), default="full")
    parser.add_argument("--photos", help="folder to write student and staff pictures into")
    parser.add_argument("--mdb-folder", help="master folder to write the Access school files into")
    parser.add_argument("--mdb-password", default="", help="database password of the Access school files")
    parser.add_argument("--photo-size", type=picture_size, default=(96, 128),
                        help="size of the pictures, WIDTHxHEIGHT (default 96x128)")
    parser.add_argument("--photos-all", action="store_true",
                        help="a PNG picture for every student and teacher with a photo number as well")
    parser.add_argument("--photo-hazards", action="store_true",
                        help="school 1 gains students and teachers whose keys and photo numbers are no "
                             "plain file names (ilvane_photo_hazards.py); needs --photos")
    parser.add_argument("--postgres-sql", help="SQL script to write that loads the tables into PostgreSQL")
    parser.add_argument("--mariadb-sql", help="SQL script to write that loads the tables into MariaDB")
    args = parser.parse_args(argv)
    if args.photo_hazards and (not args.photos or args.fixture != "random" or args.mdb_folder):
        parser.error("--photo-hazards needs --photos and the random district, without --mdb-folder")
    if args.fixture == "random":
        missing = [name for name in ("schools", "students", "days", "seed") if getattr(args, name) is None]
        if missing:
            parser.error("the following arguments are required: " + ", ".join("--" + m for m in missing))
    # The ODBC driver manager refuses names longer than 32 characters.
    if not args.dsn.strip() or len(args.dsn) > 32 or any(ch in args.dsn for ch in "[]=\r\n"):
        parser.error("--dsn must be a plain name of at most 32 characters")
    return args


def build_tables(args, photo_folder):
    """Every table's rows as {table: [row dict]}, drawn from one generator in a fixed order."""
    rng = random.Random(args.seed)
    people = People(rng)
    calendar = SchoolCalendar(args.year, args.days)
    tables = {name: [] for name in TABLES}
    schools = [School(n) for n in range(1, args.schools + 1)]
    school_side = SchoolBuilder(people, calendar, tables, photo_folder)
    student_side = StudentBuilder(people, calendar, tables, args.students, args.days)
    school_side.locations(schools)
    school_side.district_staff()
    for school in schools:
        school_side.school(school, args.students)
        student_side.school(school)
    student_side.deleted_only_school(args.schools + 1)
    tables["COD"] = cod_rows([s.id for s in schools])
    tables["ABS"] = abs_rows([s.id for s in schools])
    tables["TYP"] = type_rows()
    return tables


def write_database(path, variant, tables, retype=None):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path, isolation_level=None)
    try:
        # No journal and no syncs while writing: the file is throw-away until complete.
        db.execute("PRAGMA journal_mode=OFF")
        db.execute("PRAGMA synchronous=OFF")
        db.execute("BEGIN")
        for table in TABLES:
            columns = variant.columns(table)
            if columns is None:
                continue
            columns = [(name, (retype or {}).get((table, name), kind)) for name, kind in columns]
            names = [name for name, _ in columns]
            db.execute("CREATE TABLE %s (%s)" % (table, ", ".join("%s %s" % c for c in columns)))
            db.executemany("INSERT INTO %s VALUES (%s)" % (table, ", ".join("?" * len(names))),
                           [tuple(row.get(name) for name in names) for row in tables[table]])
        db.execute("COMMIT")
    finally:
        db.close()


def write_school_files(folder, variant, tables, schools, year, password):
    """One Access file per school, named SCH + yy + nnn + .mdb, each with every table."""
    os.makedirs(folder, exist_ok=True)
    content = [(table, columns, tables[table]) for table in TABLES
               for columns in [variant.columns(table)] if columns is not None]
    for school in schools:
        name = "SCH%02d%03d.mdb" % ((year - 1) % 100, school)
        write_mdb(os.path.join(folder, name), content, password)


def write_server_scripts(args, variant, tables):
    """The tables as SQL scripts for the database servers asked for."""
    content = [(table, columns, tables[table]) for table in TABLES
               for columns in [variant.columns(table)] if columns is not None]
    for engine, path in (("postgres", args.postgres_sql), ("mariadb", args.mariadb_sql)):
        if path:
            os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
            write_script(path, engine, content)


def _colour(school, position):
    return ((37 * school + 50 * position) % 256, (90 + 23 * position) % 256, (160 + 11 * school) % 256)


def write_pictures(folder, tables, size, everyone):
    """Pictures named after the photo numbers of every school's fixed cases: students 0 and
    7 (no permanent id) a PNG, student 3 (left before today) a GIF, student 4 two files for
    one number (a BMP three quarters the size of its PNG, listed first), student 6 a
    corrupt file; teachers 1, 3, 4 and 6 a BMP, a PNG, a GIF and a PPM. With everyone, all other
    students and teachers with a photo number get a PNG too."""
    os.makedirs(folder, exist_ok=True)
    width, height = size
    small = (max(4, width * 3 // 4), max(4, height * 3 // 4))
    per_school = {}
    for row in tables["STU"]:
        per_school.setdefault(row["SC"], []).append(row)
    files = {}
    for school, students in sorted(per_school.items()):
        for i in (0, 3, 4, 6, 7):
            if i >= len(students) or students[i]["DEL"] != 0:
                continue
            bm, portrait = students[i]["BM"], Portrait(width, height, _colour(school, i))
            if i == 6:
                files[bm + ".jpg"] = corrupt()
            elif i == 3:
                files[bm + ".gif"] = portrait.gif()
            else:
                files[bm + ".png"] = portrait.png()
            if i == 4:
                files[bm + ".bmp"] = Portrait(*small, _colour(school, i)).bmp()
    formats = {1: "bmp", 3: "png", 4: "gif", 6: "ppm"}
    for row in tables["TCH"]:
        if row["TN"] in formats and row["DEL"] == 0 and row["BM"]:
            portrait = Portrait(width, height, (200, 120, 40 * row["TN"]))
            files[row["BM"] + "." + formats[row["TN"]]] = getattr(portrait, formats[row["TN"]])()
    if everyone:
        taken = {name.rsplit(".", 1)[0] for name in files}
        for position, row in enumerate(tables["STU"] + tables["TCH"]):
            if row["BM"] and row["BM"] not in taken:
                taken.add(row["BM"])
                files[row["BM"] + ".png"] = Portrait(width, height, _colour(row["SC"], position)).png()
    for name, data in sorted(files.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def driver_entry():
    """The registered driver name when odbcinst.ini knows it, else the library path."""
    try:
        with open("/etc/odbcinst.ini", encoding="utf-8", errors="replace") as f:
            if any(line.strip() == "[%s]" % DRIVER_NAME for line in f):
                return DRIVER_NAME
    except OSError:
        pass
    for library in DRIVER_LIBRARIES:
        if os.path.exists(library):
            return library
    return DRIVER_NAME


def write_odbc_ini(path, dsn, database):
    lines = ["[%s]" % dsn, "Description=Ilvane test database", "Driver=%s" % driver_entry(),
             "Database=%s" % database] + ["%s=%s" % option for option in DRIVER_OPTIONS]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    args = parse_args(argv)
    database = os.path.abspath(args.out)
    photo_folder = os.path.abspath(args.photos) if args.photos else None
    for path in (database, os.path.abspath(args.odbcini)):
        os.makedirs(os.path.dirname(path), exist_ok=True)
    tables = golden_tables(TABLES) if args.fixture == "golden" else build_tables(args, photo_folder)
    if photo_folder:
        write_pictures(photo_folder, tables, args.photo_size, args.photos_all)
    if args.photo_hazards:
        add_hazards(tables, photo_folder)
    write_database(database, VARIANTS[args.variant], tables, RETYPE if args.photo_hazards else None)
    if args.mdb_folder:
        # The schools of the description: 1..N, or the golden district's open schools.
        schools = range(1, args.schools + 1) if args.fixture != "golden" else sorted(
            row["CD"] for row in tables["LOC"] if 0 < row["CD"] < 1000 and row.get("DEL") == 0)
        write_school_files(os.path.abspath(args.mdb_folder), VARIANTS[args.variant], tables, schools,
                           args.year, args.mdb_password)
    write_server_scripts(args, VARIANTS[args.variant], tables)
    write_odbc_ini(os.path.abspath(args.odbcini), args.dsn, database)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
