"""The student side of a generated Ilvane district: students and every table keyed by
student.

Each school has exactly --students STU rows. The first eight of every school are
fixed cases, the rest are drawn at random:
  0  active; apostrophes and accents in the name, a tab and a line break in the
     medical alert, ZIP extension on the residence, three contacts (one with only a
     salutation), sport S1 12 with S2 empty, a conduct row SQ 3 of 1 day 2 hrs
  1  left on "today" (13 December of the first calendar year): not included
  2  deleted (DEL 1)
  3  left before "today", during the school year
  4  leaves after "today": still included
  5  left before the school year started
  6  no birth date and no enter date
  7  no permanent id (ID NULL): photos are stored under SN
Student numbers SN are unique in the district: school id * stride + position + 1
(10001 is student 0 of school 1 up to 999 students per school). Lockers and parking
also hold rows with SN 0, grades a few with SE 0.
"""

import datetime

from ilvane_calendar import ONE_DAY, stamp
from ilvane_codes import (ABSENCE_CODES, TARDY_CODES, UNLISTED, code_list)

FIXED = {0: "showcase", 1: "left-today", 2: "deleted", 3: "left-before", 4: "leaves-after",
         5: "left-last-year", 6: "no-dates", 7: "no-id"}


class StudentBuilder:
    """Adds the rows of the student tables to `tables` ({table: [row dict]})."""

    def __init__(self, people, calendar, tables, students_per_school, attendance_days):
        self.people = people
        self.rng = people.rng
        self.calendar = calendar
        self.tables = tables
        self.count = students_per_school
        self.attendance_days = min(attendance_days, len(calendar.school_days))
        self.stride = 10 ** max(4, len(str(students_per_school)) + 1)
        self.next_id = 100001

    def add(self, table, **row):
        self.tables[table].append(row)

    def school(self, school):
        for position in range(self.count):
            self.student(school, position)
        # Unassigned lockers and a parking row without a student keep SN 0.
        if school.high:
            for n in (1, 2):
                self.add("LKR", SN=0, LK="Z-%03d" % n, CM="00-00-00", SC=school.id, DEL=0)
        self.add("SUP", SN=0, PN="P0000", LC1="", LC2="", LC3="", S1="", S2="", S3="", SC=school.id, DEL=0)

    def deleted_only_school(self, school_id):
        # A school whose students are all deleted: it exists in LOC but has no one to export.
        for position in range(3):
            self.add("STU", **self.student_row(school_id, position, 10, "deleted"))

    def leave_date(self, case):
        cal, today = self.calendar, self.calendar.today
        if case == "left-today":
            return today
        if case == "left-before":
            return datetime.date(today.year, 10, 30)
        if case == "leaves-after":
            return datetime.date(cal.year, 2, 15)
        if case == "left-last-year":
            return datetime.date(cal.year - 1, 6, 10)
        if case == "left-random":
            return cal.start + ONE_DAY * self.rng.randint(1, (today - cal.start).days - 1)
        if case == "leaves-random":
            return today + ONE_DAY * self.rng.randint(1, (cal.end - today).days)
        return None

    def random_case(self):
        roll = self.rng.random() * 100
        if roll < 4:
            return "deleted"
        if roll < 9:
            return "left-random"
        if roll < 12:
            return "leaves-random"
        return "active"

    def student_row(self, school_id, position, grade, case):
        p, cal = self.people, self.calendar
        sex = p.sex()
        first, last, middle = p.first_name(sex), p.last_name(), p.middle_name(sex)
        perm = self.next_id
        self.next_id += 1
        if case == "no-id":
            perm = None
        born = datetime.date(cal.year - 6 - grade, self.rng.randint(1, 12), self.rng.randint(1, 28))
        entered = cal.start if self.people.chance(70) else datetime.date(
            cal.year - self.rng.randint(2, 6), 8, self.rng.randint(15, 31))
        parent = p.first_name(p.sex())
        row = dict(
            SN=school_id * self.stride + position + 1, ID=perm, CID="%010d" % (3000000000 + (perm or 0)),
            BM=str(perm) if perm else "P%d" % (school_id * self.stride + position + 1),
            LN=last, MN=middle, FN=first, SX=sex, EC=self.rng.choice(["100", "200", "300", "400", "600", "700"]),
            BD=stamp(born), RAD=p.street(), RCY=p.city(), RST=p.state(), RZC=p.zip_code(),
            RZX=p.zip_extension(), AD="", CY="", ST="", ZC="", ZX="", TR="", GR=grade,
            Z17=self.rng.choice(["Y", "N", ""]), Z18=self.rng.choice(["Y", "N", "N", ""]),
            HP="Asthma - inhaler in office" if p.chance(4) else "", PG="%s %s" % (parent, last),
            CU=0, TL=p.phone(), FW=p.phone(), FX=p.extension(), MW=p.phone(), MX=p.extension(),
            SEM=p.email(first, last, "students.ilvane.example.org"), PEM=p.email(parent, last),
            HL=self.language(), ED=stamp(entered), LD=stamp(self.leave_date(case)),
            SC=school_id, DEL=1 if case == "deleted" else 0)
        if p.chance(25):  # a separate mailing address
            row.update(AD="PO Box %d" % self.rng.randint(1, 9999), CY=row["RCY"], ST=row["RST"],
                       ZC=row["RZC"], ZX=p.zip_extension())
        for n in range(1, 9):
            row["U%d" % n] = self.rng.choice(["", "", "Y", "N", "R%d" % self.rng.randint(1, 40)])
        if case == "no-dates":
            row.update(BD=None, ED=None)
        return row

    def language(self):
        roll = self.rng.random()
        if roll < 0.7:
            return "00"
        if roll < 0.99:
            return self.rng.choice(code_list("STU", "HL"))
        return UNLISTED["language"]

    def student(self, school, position):
        grade = self.rng.randint(9, 12) if school.high else self.rng.randint(-1, 5)
        case = FIXED.get(position) or self.random_case()
        row = self.student_row(school.id, position, grade, case)
        row["CU"] = self.rng.choice(school.teachers) if self.people.chance(90) else 0
        if school.high:
            row["TR"] = ""
        else:
            row["TR"] = self.rng.choice("AB")
        if case == "showcase":
            row.update(LN="O'Brien", FN="Siobhán", MN="Zoë", RZC="92101", RZX="1234", ZC="92101", ZX="",
                       AD="55 Oak St\tUnit 2", CY="El Cajón", ST="CA", HL="01", CU=0,
                       HP="Peanut\tallergy\r\nCarries EpiPen", PG="Mr. & Mrs. O'Brien",
                       TL="(619) 555-0100", FW="6195550101", FX="12")
        self.add("STU", **row)
        sn, perm = row["SN"], row["ID"]
        self.contacts(sn, perm, row["LN"], case == "showcase")
        self.schedule_and_grades(school, sn)
        if school.high:
            self.locker(school, sn)
        self.supplemental(school, sn, case == "showcase")
        self.attendance(school, sn)
        self.health(school, sn, perm, row)
        self.conduct(school, sn, perm, case == "showcase")
        self.fees(school, sn, perm)

    def contacts(self, sn, perm, last, showcase):
        p = self.people
        count = 3 if showcase else self.rng.randint(1, 3)
        for sq in range(1, count + 1):
            sex = "M" if sq == 1 else p.sex()
            first = p.first_name(sex)
            kinds = self.rng.sample(code_list("CON", "CT1"), 4)
            row = dict(SN=sn, PID=perm, SQ=sq, NM="%s %s" % (first, last), LN=last, FN=first,
                       MN=p.middle_name(sex), PF=p.salutation(sex),
                       RL=self.rng.choice(code_list("CON", "RL") + [UNLISTED["relationship"]]),
                       AD=p.street(), AD2="", CY=p.city(), ST=p.state(), ZC=p.zip_code(),
                       ZX=p.zip_extension(), TL=p.phone(), WP=p.phone(), WX=p.extension(),
                       EM=p.email(first, last), PA="", DEL=1 if p.chance(2) else 0)
            for n in range(1, 5):
                used = n <= self.rng.randint(0, 4)
                row["CT%d" % n] = kinds[n - 1] if used else ""
                row["CN%d" % n] = (row["EM"] if kinds[n - 1] == "E" else p.phone() or "") if used else ""
            if showcase and sq == 2:
                row.update(CT2="E", CN2="obrien.family@example.org", DEL=0)
            if showcase and sq == 3:
                row.update(NM="", LN="", FN="", MN="", PF="Mr.", DEL=0)
            self.add("CON", **row)

    def schedule_and_grades(self, school, sn):
        count = min(len(school.sections), 6 if school.high else 2)
        marks = code_list("GRD", "MK")
        for se in self.rng.sample(school.sections, count):
            deleted = 1 if self.people.chance(1) else 0
            self.add("SEC", SN=sn, SE=se, SC=school.id, DEL=deleted)
            row = dict(SN=sn, SE=se, MK=self.rng.choice(marks + ["P"]), Q1=self.rng.choice(marks),
                       Q2=self.rng.choice(marks), FX="", WH=self.rng.choice("OSNU"),
                       CI=self.rng.choice("OSNU"), C1=self.rng.choice(["", "10", "11", "12", "13"]),
                       C2=self.rng.choice(["", "", "20", "11"]), C3=self.rng.choice(["", "", "13"]),
                       SC=school.id, DEL=deleted)
            for n in range(1, 13):
                row["M%d" % n] = self.rng.choice(marks) if n <= 3 else ""
            self.add("GRD", **row)
        if self.people.chance(2):
            self.add("GRD", SN=sn, SE=0, MK="I", Q1="", Q2="", FX="", WH="", CI="", C1="", C2="", C3="",
                     SC=school.id, DEL=0, **{"M%d" % n: "" for n in range(1, 13)})

    def locker(self, school, sn):
        if self.people.chance(60):
            self.add("LKR", SN=sn, LK="%s-%03d" % (self.rng.choice("ABCD"), self.rng.randint(1, 400)),
                     CM="%02d-%02d-%02d" % tuple(self.rng.randint(0, 39) for _ in range(3)),
                     SC=school.id, DEL=1 if self.people.chance(2) else 0)

    def supplemental(self, school, sn, showcase):
        if not (showcase or self.people.chance(35)):
            return
        def sport(fc):
            return self.rng.choice(code_list("SUP", fc)) if self.people.chance(40) else ""
        row = dict(SN=sn, PN="", LC1="", LC2="", LC3="", S1=sport("S1"), S2=sport("S2"), S3=sport("S3"),
                   SC=school.id, DEL=0)
        if school.high and self.people.chance(30):
            row.update(PN="P%04d" % self.rng.randint(1, 9999), LC1="%d%s%03d" % (
                self.rng.randint(1, 9), "".join(self.rng.choice("ABCDEFGHJKLMNPRSTUVWXYZ") for _ in range(3)),
                self.rng.randint(0, 999)))
            if self.people.chance(15):
                row["LC2"] = "NV-%04d" % self.rng.randint(0, 9999)
        if showcase:
            row.update(S1="12", S2="")
        self.add("SUP", **row)

    def attendance(self, school, sn):
        """About one school day in sixteen has an ATT row; high schools fill periods 1-6."""
        cal = self.calendar
        for index in range(self.attendance_days):
            if self.rng.random() >= 0.06:
                continue
            day = cal.school_days[index]
            row = dict(SN=sn, DT=stamp(day), AL="", SC=school.id, DEL=1 if self.people.chance(1) else 0)
            for n in range(10):
                row["A%d" % n] = ""
            whole_day = self.rng.random() < 0.4
            code = self.rng.choice(ABSENCE_CODES if whole_day or not school.high else TARDY_CODES + ABSENCE_CODES)
            if whole_day or not school.high:
                row["AL"] = code
                if school.high:
                    for n in range(1, 7):
                        row["A%d" % n] = code
            else:
                for n in self.rng.sample(range(1, 7), self.rng.randint(1, 2)):
                    row["A%d" % n] = code
            # The change stamp: mostly the morning of the day, sometimes a correction days later.
            changed = day + ONE_DAY * (self.rng.randint(1, 3) if self.people.chance(10) else 0)
            row["DTS"] = stamp(changed, self.rng.randint(7, 16), self.rng.randint(0, 59), self.rng.randint(0, 59))
            self.add("ATT", **row)

    def health(self, school, sn, perm, student):
        p, cal = self.people, self.calendar
        if p.chance(15):
            for sq in range(1, self.rng.randint(1, 2) + 1):
                day = cal.school_day(self.rng.randint(0, self.attendance_days))
                self.add("MED", SN=sn, PID=perm, SQ=sq, CD=self.rng.choice(code_list("MED", "CD")),
                         DT=stamp(day, self.rng.randint(8, 14), self.rng.randint(0, 59)),
                         CO=self.rng.choice(["Passed", "Referred to doctor\r\nLetter sent home",
                                             "Ice pack\tparent called", ""]), SC=school.id, DEL=0)
        if p.chance(10):
            code = self.rng.choice(code_list("MHS", "CD") + [UNLISTED["condition"]])
            self.add("MHS", SN=sn, PID=perm, SQ=1, CD=code, CO="See nurse's notes", SC=school.id, DEL=0)
        if p.chance(90):
            self.add("IMM", **self.immunizations(school, sn, perm, student))

    def immunizations(self, school, sn, perm, student):
        p = self.people
        born = datetime.date.fromisoformat(student["BD"][:10]) if student["BD"] else self.calendar.start
        row = dict(SN=sn, PID=perm, SC=school.id, DEL=0)

        def doses(prefix, count, months, note_field, note):
            for n in range(1, count + 1):
                given = p.chance(85)
                row["%s%d" % (prefix, n)] = stamp(born + ONE_DAY * (30 * months * n)) if given else None
            row[note_field] = note if p.chance(20) else ""

        doses("P", 5, 4, "PC", "IPV")
        doses("D", 5, 4, "DC", "DTaP")
        doses("A", 2, 12, "MC", "")
        doses("R", 2, 12, "RC", "")
        doses("U", 2, 12, "UC", "")
        doses("I", 3, 2, "IC", "Engerix-B")
        doses("V", 3, 14, "VC", "")
        doses("Y", 4, 3, "YC", "")
        doses("O1", 5, 10, "O1T", "Flu")
        doses("O2", 5, 12, "O2T", "")
        for n in range(2, 6):
            if not row["O1T"]:
                row["O1%d" % n] = None
            if not row["O2T"]:
                row["O2%d" % n] = None
        row.update(A3=None, AC="", VD="chickenpox" if p.chance(10) else "", DB=None,
                   HA1=stamp(born + ONE_DAY * 400) if p.chance(50) else None, HA2=None, HAC="",
                   H1=stamp(born + ONE_DAY * 2000) if p.chance(60) else None, HC="Cleared",
                   HW="Religious" if p.chance(3) else "")
        for n in range(1, 5):
            row["T%d" % n] = stamp(born + ONE_DAY * (1500 + 200 * n)) if n <= 2 and p.chance(30) else None
        row.update(TC="", M1="10" if p.chance(20) else "", M2="", B1="X" if p.chance(5) else "",
                   N1="X" if p.chance(20) else "", TT1="Mantoux" if p.chance(20) else "",
                   XD=None, XC="", XN="", XA="")
        if p.chance(3):
            row.update(XD=row["T1"] or stamp(born + ONE_DAY * 2100), XC="Follow-up", XN="X")
        for text, date in (("PE", "PED"), ("DE", "DED"), ("AE", "AED"), ("YE", "YED"), ("IE", "IED"),
                           ("HAE", "HAD"), ("VE", "VED")):
            exempt = p.chance(2)
            row[text] = "Personal belief" if exempt else ""
            row[date] = stamp(self.calendar.start - ONE_DAY * 30) if exempt else None
        return row

    def conduct(self, school, sn, perm, showcase):
        p, cal = self.people, self.calendar
        if not (showcase or (school.high and p.chance(10))):
            return
        durations = [(1, 2), (3, None), (0, 4), (None, None)]
        for sq in range(1, (3 if showcase else self.rng.randint(1, 2)) + 1):
            day = cal.school_day(self.rng.randint(0, max(0, self.attendance_days - 1)))
            dy, hr = (1, 2) if showcase and sq == 3 else self.rng.choice(durations)
            self.add("ADS", SN=sn, PID=perm, SQ=sq, DT=stamp(day, 10, self.rng.randint(0, 59)),
                     CD=self.rng.choice(code_list("ADS", "CD")), CD2="  " if sq == 2 else "",
                     CD3="", CD4="", CD5="", CO="Reported by staff\tduring lunch\r\nParent notified",
                     RF="%s %s" % (p.salutation(p.sex()), p.last_name()), DD=stamp(day),
                     ED=stamp(day + ONE_DAY * (dy or 0)), DM=self.rng.randint(0, 5),
                     DS=self.rng.choice(code_list("ADS", "DS")), DY=dy, HR=hr,
                     RST=self.rng.choice(code_list("ADS", "RST") + [""]),
                     RD=stamp(day + ONE_DAY * ((dy or 0) + 1)), RS="Completed" if p.chance(50) else "",
                     ST="Y" if dy else "", PL=self.rng.choice(code_list("ADS", "PL") + ["", ""]),
                     SC=school.id, DEL=0)

    def fees(self, school, sn, perm):
        p, cal = self.people, self.calendar
        if not p.chance(20):
            return
        for sq in range(1, self.rng.randint(1, 3) + 1):
            charged = cal.school_day(self.rng.randint(0, 60))
            paid = charged + ONE_DAY * self.rng.randint(0, 20) if p.chance(60) else None
            self.add("FEE", SN=sn, PID=perm, SQ=sq, CD=self.rng.choice(code_list("FEE", "CD")),
                     AM=self.rng.choice([12.5, 100.0, 0.75, 35.0, 5.25]),
                     DT=stamp(charged, 9), DP=stamp(paid, 13) if paid else None,
                     CO=self.rng.choice(["", "Lost book: Of Mice & Men", "Paid in cash"]),
                     RN="R%06d" % self.rng.randint(1, 999999) if paid else "", SC=school.id, DEL=0)
