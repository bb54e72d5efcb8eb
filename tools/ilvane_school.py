"""The school side of a generated Ilvane district: locations, calendars, terms, courses,
sections, teachers and staff.

School ids are 1..N. Odd schools are high schools (LOC.E 0), even ones elementary
(LOC.E 1). Besides the N schools LOC holds the district office (CD 0), a school whose
students are all deleted (CD N+1) and a deleted school (CD 90).
"""

import datetime

from ilvane_calendar import stamp
from ilvane_codes import UNLISTED

SCHOOL_NAMES = ["Harbor View High School", "Mesa Verde Elementary", "Cañon Ridge High School",
                "St. Mary's Elementary", "Lakeside High School", "Ocean Breeze Elementary",
                "Mountain Empire High School", "Jardín del Sol Elementary"]
HIGH_COURSES = [("0100", "English 9"), ("0110", "English 10"), ("0120", "English 11"),
                ("0130", "AP English Literature"), ("0200", "Algebra I"), ("0210", "Geometry"),
                ("0220", "Algebra II"), ("0230", "AP Calculus AB"), ("0300", "Biology"),
                ("0310", "Chemistry"), ("0320", "Physics"), ("0400", "World History"),
                ("0410", "U.S. History"), ("0420", "Government/Economics"), ("0500", "Français I"),
                ("0510", "Español II"), ("0600", "Art & Design"), ("0610", "Band"),
                ("0700", "Physical Education"), ("0800", "Computer Science")]
ELEMENTARY_COURSES = [("K000", "Kindergarten"), ("G100", "Grade 1"), ("G200", "Grade 2"),
                      ("G300", "Grade 3"), ("G400", "Grade 4"), ("G500", "Grade 5"),
                      ("M100", "Music"), ("P100", "Physical Education")]
DAY_GROUPS = ["Daily", "MTWTF", "a-days", "B-DAYS", "FIRST", "SECOND", "XXXXXX", "M-W-F", "", "daily"]
STAFF_JOBS = [("PR", "Principal"), ("AP", "Assistant Principal"), ("CN", "Counselor"),
              ("SE", "Secretary"), ("NU", "Nurse"), ("CU", "Custodian"), ("LI", "Librarian")]


def is_high_school(school):
    return school % 2 == 1


def ab_flag(school):
    # 'Y' and '1' both mean A/B days; '' and 'N' do not.
    return {1: "N", 2: "Y", 3: "", 0: "1"}[school % 4]


def uses_ab_days(school):
    return ab_flag(school) in ("Y", "1")


class School:
    """One school: its id, kind and the keys the student side links to."""

    def __init__(self, school_id):
        self.id = school_id
        self.high = is_high_school(school_id)
        self.teachers = []  # TN of the active teachers
        self.sections = []  # (SE, SM) of the sections
        self.name = SCHOOL_NAMES[(school_id - 1) % len(SCHOOL_NAMES)]
        if school_id > len(SCHOOL_NAMES):
            self.name += " %d" % school_id


class SchoolBuilder:
    """Adds the rows of the school tables to `tables` ({table: [row dict]})."""

    def __init__(self, people, calendar, tables, photo_folder):
        self.people = people
        self.rng = people.rng
        self.calendar = calendar
        self.tables = tables
        self.photo_folder = photo_folder
        self.next_staff_id = 5001

    def add(self, table, **row):
        self.tables[table].append(row)

    def locations(self, schools):
        ph = self.photo_folder or ""
        self.add("LOC", CD=0, NM="Ilvane Unified District Office", E=0, AB="N", PH="", SC=0, DEL=0)
        for school in schools:
            self.add("LOC", CD=school.id, NM=school.name, E=0 if school.high else 1,
                     AB=ab_flag(school.id), PH=ph, SC=school.id, DEL=0)
        extra = len(schools) + 1
        self.add("LOC", CD=extra, NM="Desert Sage Middle School", E=0, AB="N", PH=ph, SC=extra, DEL=0)
        self.add("LOC", CD=90, NM="Old Town Elementary (closed)", E=1, AB="N", PH="", SC=90, DEL=1)

    def school(self, school, students):
        self.days(school)
        self.terms(school)
        courses = self.courses(school)
        self.teachers(school, max(6, students // 25))
        self.sections(school, courses, max(8, students * 6 // 28))
        if school.id == 1:
            self.add("GRP", SC=1, **{"H%d" % n: label for n, label in enumerate(
                ["Q1", "Q2", "S1", "Q3", "Q4", "S2", "P1", "P2", "P3", "P4", "P5", "P6"], 1)},
                **{"S%d" % n: (" Prog" if n in (1, 4) else "") for n in range(1, 13)})

    def days(self, school):
        cal = self.calendar
        ab = uses_ab_days(school.id)
        turn = 0
        for day, holiday in cal.weekdays:
            letter = ""
            if ab and not holiday:
                letter = "AB"[turn % 2]
                turn += 1
            self.add("DAY", DT=stamp(day), AB=letter, HO=holiday, SC=school.id, DEL=0)
        # A Saturday event inside the year and a deleted day before the first day.
        saturday = cal.start + datetime.timedelta(days=12)
        self.add("DAY", DT=stamp(saturday), AB="", HO="", SC=school.id, DEL=0)
        self.add("DAY", DT=stamp(cal.start - datetime.timedelta(days=3)), AB="", HO="", SC=school.id,
                 DEL=1)

    def terms(self, school):
        cal = self.calendar
        fall_end = cal.last_day_before(cal.winter_break)
        spring_start = cal.first_day_after(cal.winter_break)
        saturday = spring_start + datetime.timedelta(days=(5 - spring_start.weekday()) % 7)
        year_key = "Y" if school.id % 2 else "y"
        rows = [(year_key, cal.start, cal.end), ("F", cal.start, fall_end), ("S", spring_start, cal.end),
                ("1", cal.start, cal.school_day(44)), ("2", cal.school_day(45), fall_end),
                ("3", saturday, cal.school_day(134)), ("4", cal.school_day(135), None)]
        for tm, d1, d2 in rows:
            self.add("TRM", TM=tm, D1=stamp(d1), D2=stamp(d2), SC=school.id, DEL=0)
        self.add("TRM", TM="X", D1=stamp(cal.start), D2=stamp(cal.end), SC=school.id, DEL=1)

    def courses(self, school):
        catalogue = HIGH_COURSES if school.high else ELEMENTARY_COURSES
        for cn, co in catalogue:
            self.add("CRS", CN=cn, CO=co, SC=school.id, DEL=0)
        self.add("CRS", CN="9999", CO="Retired Course", SC=school.id, DEL=1)
        return [cn for cn, _ in catalogue]

    def staff_member(self, school_id, job, first=None, last=None, middle=None, deleted=False):
        """Adds an STF row and returns its ID."""
        p = self.people
        sex = p.sex()
        first = p.first_name(sex) if first is None else first
        last = p.last_name() if last is None else last
        staff_id = self.next_staff_id
        self.next_staff_id += 1
        emergency = "" if p.chance(15) else "%s %s" % (p.first_name(p.sex()), last)
        left = None
        if p.chance(6):
            left = self.calendar.school_day(self.rng.randint(5, 60))
        self.add("STF", ID=staff_id, LN=last, FN=first,
                 MN=p.middle_name(sex) if middle is None else middle, SX=sex, AD=p.street(),
                 CY=p.city(), ST=p.state(), ZC=p.zip_code(), ZX=p.zip_extension(), TL=p.phone(),
                 HD=stamp(datetime.date(self.calendar.year - self.rng.randint(1, 25), 8, 1)),
                 LD=stamp(left), JC=job, TG="I" if left else "", ECN=emergency,
                 ETL=p.phone() if emergency else "", SC=school_id, DEL=1 if deleted else 0)
        return staff_id

    def teachers(self, school, count):
        p = self.people
        for tn in range(1, count + 1):
            sex = p.sex()
            first, last = p.first_name(sex), p.last_name()
            if tn == 2:
                last = ""  # no last name: sorts after everyone in the teacher list
            staff_id = 0 if tn == 5 else self.staff_member(school.id, UNLISTED["staff_position"],
                                                            first, last)
            self.add("TCH", TN=tn, ID=staff_id, CID="T%07d" % (school.id * 1000 + tn),
                     BM="T%d%03d" % (school.id, tn), TE=last, TF=first, TT=p.salutation(sex),
                     TR="" if school.high else "A", RM=str(100 + tn),
                     EM=p.email(first, last or "teacher", "ilvane.example.org"),
                     TG={2: "I", 3: "i"}.get(tn, ""), SC=school.id, DEL=0)
            if tn != 2:
                school.teachers.append(tn)
        self.add("TCH", TN=0, ID=0, CID="", BM="", TE="TBA", TF="", TT="", TR="", RM="", EM="", TG="",
                 SC=school.id, DEL=0)
        self.add("TCH", TN=count + 1, ID=0, CID="", BM="", TE="Gone", TF="Former", TT="Mr.", TR="",
                 RM="", EM="", TG="I", SC=school.id, DEL=1)
        for job, _ in STAFF_JOBS:
            self.staff_member(school.id, job)
        if school.id == 1:
            self.staff_member(1, "SE", first="", last="Abbott", middle="B.")
            self.staff_member(1, "NU", first="Cher", last="", middle="")
            self.staff_member(1, "CN", deleted=True)

    def district_staff(self):
        self.staff_member(0, "SU")
        self.add("STF", ID=0, LN="Placeholder", FN="", MN="", SX="", AD="", CY="", ST="", ZC="", ZX="",
                 TL="", HD=None, LD=None, JC="", TG="", ECN="", ETL="", SC=0, DEL=0)

    def sections(self, school, courses, count):
        terms = ["Y", "Y", "F", "S", "1"] if school.high else ["Y"]
        for se in range(1, count + 1):
            sm = self.rng.choice(terms)
            teacher = self.rng.choice(school.teachers) if self.people.chance(95) else 0
            co_teacher = self.rng.choice(school.teachers) if self.people.chance(8) else 0
            self.add("MST", SE=se, CN=self.rng.choice(courses), SM=sm, DY=self.rng.choice(DAY_GROUPS),
                     PD=self.rng.randint(1, 6) if school.high else 0, RM=str(100 + se % 40),
                     TN=teacher, TN2=co_teacher, TN3=0, CR=5.0 if sm in ("Y", "F", "S") else 2.5,
                     SC=school.id, DEL=0)
            school.sections.append(se)
