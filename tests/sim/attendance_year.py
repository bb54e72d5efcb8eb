#!/usr/bin/env python3
"""A school year of attendance, night after night, through the real binary.

Each seed draws a school (tools/make_ilvane_db.py, without attendance) and then, day after
day, what a school does in its SIS: codes entered for today and for past days, corrections
and clearings days or weeks later (also after the last school day), rows marked deleted
(with and without a live row of the same day), rows removed outright, rows without a time
stamp, students leaving, coming back and changing school, calendar days removed and put
back, the overlap changed. Every night the bridge runs (`run --att`) under libfaketime; on
some nights strace kills it at a write, sync or rename, or makes a write fail with ENOSPC
or EIO, and the next night runs cleanly.

After every clean night the importer model replays the import folder as the importer does
(every complete update file in the order of its update stamp; a line sets student, date and
time frame to its code, an empty code removes it) and must hold exactly:
- for every student the run reads, every code the SIS holds, and nothing else;
- for a student no longer read, what was last sent while read.
After every night no update file may be incomplete. A divergence is reported with the
seed, the mode, the night, the key and the update-file lines that set it; the exit code is 1.

Usage: attendance_year.py --binary build/ilvane-bridge [--days N] [--year-days 200] [--seeds 1,2,3]
                          [--modes timestamp,cache] [--fault-rate 0.15] [--work DIR]
"""

import argparse
import datetime
import glob
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GENERATOR = os.path.join(ROOT, "tools", "make_ilvane_db.py")
DAILY = "Cached Daily Attendance"
PERIOD = "Cached Period Attendance"
CODES = ["A", "U", "E", "I", "T", "L", "S"]
ONE_DAY = datetime.timedelta(days=1)


def faketime_library():
    for path in glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + glob.glob("/usr/lib/faketime/libfaketime.so.1"):
        return path
    return "libfaketime.so.1"


def mdy(day):
    return day.strftime("%m/%d/%Y")


# ---- The importer ---------------------------------------------------------------------


def complete_update(data):
    """True for a whole update file: header block first, timing block after the last section."""
    return (data.startswith(b"/" * 91 + b"\r\n") and b"\r\n#pragma update \"" in data
            and b"//  Timing \r\n" in data and data.endswith(b"\r\n\r\n")
            and data.rfind(b"//  Difference: ") > data.rfind(b"*\r\n\r\n"))


def section_rows(text, title):
    start = text.find("// " + title + "\r\n")
    if start < 0:
        return []
    end = text.find("\r\n*\r\n\r\n", start)
    return text[start:end if end >= 0 else None].split("\r\n")[2:]


class Importer:
    """What the importer holds: every morning it reads the complete update files it has not
    read yet, in the order of their update stamps, and keeps what they set (a file the
    bridge deletes later, after a change of its configuration, was read already)."""

    def __init__(self, folder):
        self.folder = folder
        self.read = set()
        self.held = {}
        self.origin = {}

    def update_files(self):
        """(stamp, name, bytes) of every ".PDU", in the order of the update stamps."""
        files = []
        for path in glob.glob(os.path.join(self.folder, "*.PDU")):
            with open(path, "rb") as f:
                data = f.read()
            found = re.search(rb'#pragma update\s+"(\d{14})"', data)
            files.append((found.group(1).decode() if found else "", os.path.basename(path), data))
        return sorted(files)

    def incomplete(self):
        return [name for _, name, data in self.update_files() if not complete_update(data)]

    def holds(self):
        """{(student, mm/dd/yyyy, time frame): code}, and for each key the lines that set it."""
        for _, name, data in self.update_files():
            if name in self.read or not complete_update(data):
                continue
            self.read.add(name)
            text = data.decode("latin-1")
            for title in (DAILY, PERIOD):
                for row in section_rows(text, title):
                    fields = row.split("\t")
                    if len(fields) < 4:
                        continue
                    key = tuple(fields[:3])
                    self.origin.setdefault(key, []).append("%s: %s" % (name, row.rstrip("\t")))
                    if fields[3]:
                        self.held[key] = fields[3]
                    else:
                        self.held.pop(key, None)
        return dict(self.held), self.origin


# ---- The SIS --------------------------------------------------------------------------


class School:
    """The SIS database of the simulated school (school 1) and the changes of its days."""

    def __init__(self, path, rng, timestamp):
        self.db = sqlite3.connect(path, isolation_level=None)
        self.rng = rng
        self.timestamp = timestamp
        # School days: the calendar's days without a holiday name.
        self.days = [datetime.date.fromisoformat(r[0][:10]) for r in self.db.execute(
            "SELECT DT FROM DAY WHERE SC = 1 AND DEL = 0 AND COALESCE(HO, '') = '' ORDER BY DT")]
        self.removed_days = []

    def scope(self, today):
        """The students a run on today reads."""
        return {r[0] for r in self.db.execute(
            "SELECT SN FROM STU WHERE DEL = 0 AND SC = 1 AND (LD IS NULL OR LD > ?)", (today.isoformat(),))}

    def codes(self, students):
        """{(SN, mm/dd/yyyy, frame): code} of the live rows of students."""
        result = {}
        rows = self.db.execute("SELECT SN, DT, " + ", ".join("TRIM(%s)" % c for c in self.code_columns())
                               + " FROM ATT WHERE SC = 1 AND DEL = 0")
        for row in rows:
            if row[0] not in students:
                continue
            day = mdy(datetime.date.fromisoformat(row[1][:10]))
            for n, code in enumerate(row[2:]):
                if code:
                    result[(str(row[0]), day, "DAY" if n == 0 else str(n - 1))] = code
        return result

    @staticmethod
    def code_columns():
        return ["AL"] + ["A%d" % n for n in range(10)]

    def stamp(self, today, stamped=True):
        if not self.timestamp or not stamped:
            return None
        return "%s %02d:%02d:%02d" % (today.isoformat(), self.rng.randint(7, 18), self.rng.randint(0, 59),
                                      self.rng.randint(0, 59))

    def insert(self, sn, day, codes, stamp, deleted=0):
        columns = ["SN", "DT"] + self.code_columns() + ["SC", "DEL"]
        values = [sn, day.isoformat()] + codes + [1, deleted]
        if self.timestamp:
            columns.append("DTS")
            values.append(stamp)
        self.db.execute("INSERT INTO ATT (%s) VALUES (%s)" % (", ".join(columns), ", ".join("?" * len(values))),
                        values)

    def random_codes(self):
        code = self.rng.choice(CODES)
        if self.rng.random() < 0.5:
            return [code] + [code if 1 <= n <= 6 else "" for n in range(10)]
        codes = [""] * 11
        for n in self.rng.sample(range(1, 7), self.rng.randint(1, 2)):
            codes[1 + n] = code
        return codes

    def live_rows(self, students, since):
        return self.db.execute(
            "SELECT rowid, SN, DT FROM ATT WHERE SC = 1 AND DEL = 0 AND DT >= ? ORDER BY rowid",
            (since.isoformat(),)).fetchall() if students else []

    def day(self, today, reach, log):
        """One day's changes. reach: how many days back a change without a stamp may go."""
        rng = self.rng
        students = sorted(self.scope(today))
        # Students leave, come back and change school; one who leaves today is not changed today.
        moved = set()
        if rng.random() < 0.15 and students:
            sn = rng.choice(students)
            self.db.execute("UPDATE STU SET LD = ? WHERE SN = ?", ((today - ONE_DAY).isoformat(), sn))
            moved.add(sn)
            log.append("student %d left" % sn)
        if rng.random() < 0.1:
            gone = self.db.execute("SELECT SN FROM STU WHERE SC = 1 AND DEL = 0 AND LD <= ? ORDER BY SN",
                                   (today.isoformat(),)).fetchall()
            if gone:
                sn = rng.choice(gone)[0]
                self.db.execute("UPDATE STU SET LD = NULL WHERE SN = ?", (sn,))
                moved.add(sn)
                log.append("student %d came back" % sn)
        if rng.random() < 0.08 and students:
            sn = rng.choice(students)
            self.db.execute("UPDATE STU SET SC = 2 WHERE SN = ?", (sn,))
            moved.add(sn)
            log.append("student %d moved to school 2" % sn)
        if rng.random() < 0.08:
            away = self.db.execute("SELECT SN FROM STU WHERE SC = 2 AND DEL = 0 AND SN IN "
                                   "(SELECT SN FROM ATT WHERE SC = 1)").fetchall()
            if away:
                sn = rng.choice(away)[0]
                self.db.execute("UPDATE STU SET SC = 1 WHERE SN = ?", (sn,))
                moved.add(sn)
                log.append("student %d came back from school 2" % sn)
        students = [sn for sn in students if sn not in moved and sn in self.scope(today)]
        if not students:
            return
        # Attendance is kept on the calendar's school days only (days removed from it included).
        calendar = {r[0][:10] for r in self.db.execute("SELECT DT FROM DAY WHERE SC = 1 AND DEL = 0")}
        past = [d for d in self.days if d <= today and d.isoformat() in calendar]
        if not past:
            return
        # Today's codes, and codes entered for the last school days.
        for _ in range(rng.randint(0, 4)):
            sn = rng.choice(students)
            day = past[-1] if rng.random() < 0.7 else rng.choice(past[-4:])
            if self.db.execute("SELECT 1 FROM ATT WHERE SN = ? AND DT = ? AND SC = 1 AND DEL = 0",
                               (sn, day.isoformat())).fetchone():
                continue
            self.insert(sn, day, self.random_codes(), self.stamp(today))
        # Corrections and clearings: with a stamp weeks back, without one only within reach.
        limit = today - datetime.timedelta(days=rng.choice([3, reach]) if not self.timestamp else rng.choice([3, 10, 40]))
        if not self.timestamp:
            limit = max(limit, today - datetime.timedelta(days=reach))
        rows = [r for r in self.live_rows(students, limit) if r[1] in students]
        for _ in range(rng.randint(0, 3)):
            if not rows:
                break
            rowid, sn, dt = rng.choice(rows)
            what = rng.random()
            if what < 0.5:
                codes = self.random_codes()
                sets = ", ".join("%s = ?" % c for c in self.code_columns())
                self.db.execute("UPDATE ATT SET %s%s WHERE rowid = ?" % (sets, ", DTS = ?" if self.timestamp else ""),
                                codes + ([self.stamp(today)] if self.timestamp else []) + [rowid])
                log.append("corrected %s %s" % (sn, dt))
            elif what < 0.7:
                column = rng.choice(self.code_columns())
                self.db.execute("UPDATE ATT SET %s = ''%s WHERE rowid = ?" % (column, ", DTS = ?" if self.timestamp else ""),
                                ([self.stamp(today)] if self.timestamp else []) + [rowid])
                log.append("cleared %s of %s %s" % (column, sn, dt))
            elif what < 0.85:
                self.db.execute("UPDATE ATT SET DEL = 1%s WHERE rowid = ?" % (", DTS = ?" if self.timestamp else ""),
                                ([self.stamp(today)] if self.timestamp else []) + [rowid])
                log.append("marked deleted %s %s" % (sn, dt))
                if rng.random() < 0.5:
                    # Entered again, as a new row beside the deleted one.
                    self.insert(sn, datetime.date.fromisoformat(dt[:10]), self.random_codes(), self.stamp(today))
                    log.append("entered again %s %s" % (sn, dt))
            elif dt[:10] >= (today - datetime.timedelta(days=reach)).isoformat():
                self.db.execute("DELETE FROM ATT WHERE rowid = ?", (rowid,))
                log.append("removed %s %s" % (sn, dt))
            rows = [r for r in rows if r[0] != rowid]
        # A row entered without a stamp (an import of another program, say).
        if self.timestamp and rng.random() < 0.1:
            sn = rng.choice(students)
            day = rng.choice(past[-3:])
            if not self.db.execute("SELECT 1 FROM ATT WHERE SN = ? AND DT = ? AND SC = 1 AND DEL = 0",
                                   (sn, day.isoformat())).fetchone():
                self.insert(sn, day, self.random_codes(), None)
                log.append("entered without stamp %s %s" % (sn, day))

    def calendar(self, today, log):
        """Calendar days removed and put back; now and then the whole calendar for a night."""
        rng = self.rng
        if self.removed_days and rng.random() < 0.5:
            self.db.executemany("INSERT INTO DAY (DT, AB, HO, SC, DEL) VALUES (?, ?, ?, ?, ?)", self.removed_days)
            log.append("calendar days put back: %d" % len(self.removed_days))
            self.removed_days = []
        elif not self.removed_days and rng.random() < 0.04:
            where = "SC = 1" if rng.random() < 0.5 else "SC = 1 AND DT > '%s'" % (today + 3 * ONE_DAY).isoformat()
            self.removed_days = self.db.execute("SELECT DT, AB, HO, SC, DEL FROM DAY WHERE " + where).fetchall()
            self.db.execute("DELETE FROM DAY WHERE " + where)
            log.append("calendar days removed: %d" % len(self.removed_days))


# ---- The nights -----------------------------------------------------------------------


FAULTS = [
    ("kill", "pwrite64", 120), ("kill", "write", 200), ("kill", "fsync", 6), ("kill", "fdatasync", 6),
    ("kill", "rename", 3), ("kill", "renameat2", 3),
    ("error=ENOSPC", "pwrite64", 120), ("error=EIO", "pwrite64", 120), ("error=ENOSPC", "write", 200),
    ("error=EIO", "fsync", 6),
]


def run_bridge(args, env, import_folder, dsn, now, fault, rng):
    command = [args.binary, "run", "--att", "--path=" + import_folder + "/", "--dsn=" + dsn, "--user=reader",
               "--pwd=s3cret", "--school=1"]
    described = ""
    if fault:
        kind, syscall, calls = fault
        when = rng.randint(1, calls)
        action = "signal=KILL" if kind == "kill" else kind
        command = [args.strace, "-f", "-qq", "-o", "/dev/null", "-e",
                   "inject=%s:%s:when=%d" % (syscall, action, when)] + command
        described = "%s at %s call %d" % (kind, syscall, when)
    run_env = dict(env)
    run_env["FAKETIME"] = "@" + now
    done = subprocess.run(command, env=run_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    return done.returncode, described, done.stdout


def set_overlap(import_folder, days):
    path = os.path.join(import_folder, "SchoolConfig.xml")
    if not os.path.exists(path):
        return False
    with open(path, "rb") as f:
        text = f.read()
    changed = re.sub(rb'<OverlapInDays OverlapValue="[^"]*"/>', b'<OverlapInDays OverlapValue="%d"/>' % days, text)
    if changed == text:
        return False
    with open(path, "wb") as f:
        f.write(changed)
    return True


def simulate(args, seed, mode, work):
    rng = random.Random("%d-%s" % (seed, mode))
    timestamp = mode == "timestamp"
    folder = os.path.join(work, "%s-%d" % (mode, seed))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    dsn = "Year%d%s" % (seed, "T" if timestamp else "C")
    database = os.path.join(folder, dsn + ".db")
    ini = os.path.join(folder, dsn + ".ini")
    subprocess.run([sys.executable, GENERATOR, "--out", database, "--odbcini", ini, "--dsn", dsn, "--schools", "2",
                    "--students", str(args.students), "--days", str(args.year_days), "--seed", str(seed),
                    "--variant", "full" if timestamp else "no-dts"], check=True, stdout=subprocess.DEVNULL)
    # The year starts without attendance: every code comes from the simulated days.
    with sqlite3.connect(database) as db:
        db.execute("DELETE FROM ATT")
    school = School(database, rng, timestamp)
    import_folder = os.path.join(folder, "import")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "TZ": "UTC", "LC_ALL": "C",
           "LANG": "C", "ODBCINI": ini, "LD_PRELOAD": faketime_library()}
    # A sanitizer build needs its options: among them the one that keeps its allocator from
    # reading the faked clock before libfaketime is ready, which would hang the bridge.
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    importer = Importer(import_folder)
    # student -> {key: code}: what the importer held of the student after the last night the
    # student was read; a student no longer read must keep it.
    last_sent = {}
    # student -> {key: code}: the SIS's codes of the student on that night.
    last_read = {}
    nights = school.days[:args.days] if args.days else list(school.days)
    last = nights[-1]
    # After the last school day the school still corrects its attendance for a while.
    if len(nights) == len(school.days):
        # Up to 30 June: on 1 July the bridge starts the next school year afresh.
        year_end = datetime.date(last.year, 7, 1)
        nights += [last + n * ONE_DAY for n in range(1, 15)
                   if (last + n * ONE_DAY).weekday() < 5 and last + n * ONE_DAY < year_end]
    overlap = 14
    failed_nights = {"kill": 0, "error": 0}
    divergences = 0
    fault_next = True
    want_kill = True
    for index, today in enumerate(nights):
        log = []
        school.calendar(today, log)
        # A new overlap counts from the next run on, so the day's changes stay within it; it is
        # changed only after a clean night, when nothing older is still to be sent.
        if fault_next and rng.random() < 0.05 and set_overlap(import_folder, rng.choice([7, 10, 14, 21])):
            overlap = int(re.search(rb'OverlapValue="(\d+)"',
                                    open(os.path.join(import_folder, "SchoolConfig.xml"), "rb").read()).group(1))
            log.append("overlap now %d" % overlap)
        school.day(today, overlap - 2, log)
        if args.trace:
            for entry in log:
                if args.trace in entry:
                    print("  %s: %s" % (today.isoformat(), entry))
        fault = None
        if fault_next and index > 0 and rng.random() < args.fault_rate:
            # Kills and failing writes take turns.
            fault = rng.choice([f for f in FAULTS if (f[0] == "kill") == want_kill])
            want_kill = not want_kill
        code, described, output = run_bridge(args, env, import_folder, dsn, today.isoformat() + " 19:00:00",
                                             fault, rng)
        incomplete = importer.incomplete()
        where = "seed %d, %s, night %d (%s)" % (seed, mode, index + 1, today.isoformat())
        if incomplete:
            print("DIVERGENCE %s: incomplete update file(s) %s" % (where, ", ".join(incomplete)))
            divergences += 1
        if code != 0 and not fault:
            print("FAILED %s: exit %d\n%s" % (where, code, output.decode("latin-1")[-3000:]))
            return failed_nights, divergences + 1, len(nights)
        held, origin = importer.holds()
        scope = school.scope(today)
        # Without a calendar the run reads nothing (and must take nothing back): the day's
        # changes go out the next night. After a failed run, the next one sends what it missed.
        checked = code == 0 and school.db.execute("SELECT 1 FROM DAY WHERE SC = 1 LIMIT 1").fetchone()
        if code != 0:
            failed_nights["kill" if fault[0] == "kill" else "error"] += 1
            fault_next = False
            if args.verbose:
                print("%s: %s, exit %d" % (where, described, code))
        else:
            fault_next = True
        sis = school.codes(scope)
        if checked:
            expected = dict(sis)
            # A student no longer read keeps what was last sent while read; a run that failed
            # may have read the student's last codes already and sends them when it can.
            for sn, entries in last_sent.items():
                if sn in scope:
                    continue
                read = last_read.get(sn, {})
                for key in set(entries) | set(read) | {k for k in held if int(k[0]) == sn}:
                    if held.get(key) == read.get(key):
                        value = read.get(key)
                    else:
                        value = entries.get(key)
                    if value is not None:
                        expected[key] = value
            if held != expected:
                keys = sorted(set(held) ^ set(expected) | {k for k in held if k in expected and held[k] != expected[k]})
                divergences += 1
                print("DIVERGENCE %s: %d key(s); the day's changes: %s" % (where, len(keys), "; ".join(log)))
                for key in keys[:10]:
                    print("  %s: SIS %r, importer %r" % ("\t".join(key), expected.get(key), held.get(key)))
                    for line in origin.get(key, [])[-3:]:
                        print("    " + line)
                if args.stop:
                    return failed_nights, divergences, len(nights)
        # What the importer holds of a student read tonight is what was last sent while read.
        by_student = {}
        for key, value in held.items():
            by_student.setdefault(int(key[0]), {})[key] = value
        by_student_sis = {}
        for key, value in sis.items():
            by_student_sis.setdefault(int(key[0]), {})[key] = value
        for sn in scope:
            last_sent[sn] = by_student.get(sn, {})
            last_read[sn] = by_student_sis.get(sn, {})
    return failed_nights, divergences, len(nights)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--year-days", type=int, default=200, help="school days of the year (at least 180)")
    parser.add_argument("--days", type=int, default=0,
                        help="school days to run; 0 (default): the whole year and two weeks after it")
    parser.add_argument("--seeds", default="1,2,3")
    parser.add_argument("--modes", default="timestamp,cache")
    parser.add_argument("--students", type=int, default=30)
    parser.add_argument("--fault-rate", type=float, default=0.15,
                        help="share of nights (after a clean one) killed or failing a write")
    parser.add_argument("--min-kills", type=int, default=1,
                        help="at least this many nights killed per seed and mode, else exit 1")
    parser.add_argument("--min-failed-writes", type=int, default=1,
                        help="at least this many nights failing a write per seed and mode, else exit 1")
    parser.add_argument("--strace", default=shutil.which("strace") or "strace")
    parser.add_argument("--work", help="folder for the databases and import folders (default: a temporary one)")
    parser.add_argument("--stop", action="store_true", help="stop at the first divergence")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--trace", help="print every change whose text holds this (a student key, a date)")
    args = parser.parse_args(argv)
    args.binary = os.path.abspath(args.binary)
    work = args.work or tempfile.mkdtemp(prefix="attendance-year-")
    total_divergences = 0
    ok = True
    print("seed  mode       nights  killed  failed writes  divergences  seconds")
    for seed in [int(s) for s in args.seeds.split(",")]:
        for mode in args.modes.split(","):
            started = time.monotonic()
            faulted, divergences, nights = simulate(args, seed, mode, work)
            print("%-5d %-10s %6d  %6d  %13d  %11d  %7.1f" % (seed, mode, nights, faulted["kill"], faulted["error"],
                                                              divergences, time.monotonic() - started))
            sys.stdout.flush()
            total_divergences += divergences
            if divergences:
                print("seed %d, mode %s: replay with --seeds %d --modes %s --days %d --year-days %d"
                  % (seed, mode, seed, mode, args.days, args.year_days))
            if faulted["kill"] < args.min_kills or faulted["error"] < args.min_failed_writes:
                print("seed %d, mode %s: too few faulted nights (%d killed, %d failed writes)"
                      % (seed, mode, faulted["kill"], faulted["error"]))
                ok = False
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok and total_divergences == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
