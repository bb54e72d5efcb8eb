"""The golden district: a small Ilvane database written out row by row, for the tests
that compare whole export files with expected lines worked out by hand.

Nothing here is drawn at random, so a row can only change by editing it; the expected
files under tests/fixtures/golden/ name the rows they come from. "Today" for these
tests is 13 December 2026 (school year 2026-27, no inactive cutoff), so a student or
staff member who left on or before that day is not exported.

School 1 "Harbor View High School" is a high school without A/B days; school 2
"Mesa Verde Elementary" runs on A/B days. Student keys (SN) are 101.. and 201..,
permanent numbers (ID) 5001.. and 6001.., so a number never equals a key, except for
student 203, whose number is on purpose the key of student 201.
"""


def _rows(columns, *values):
    """Row dicts from a column list and tuples of values in that order."""
    return [dict(zip(columns, row)) for row in values]


LOC = _rows(
    ("CD", "NM", "E", "AB", "PH", "SC", "DEL"),
    (0, "Ilvane Unified District Office", 0, "N", "", 0, 0),
    (1, "Harbor View High School", 0, "N", "", 1, 0),
    (2, "Mesa Verde Elementary", 1, "Y", "", 2, 0),
    (90, "Old Town Elementary (closed)", 1, "Y", "", 90, 1),
)

_STUDENT_COLUMNS = ("SN", "ID", "CID", "BM", "LN", "MN", "FN", "SX", "EC", "BD", "RAD", "RCY", "RST", "RZC", "RZX",
                    "AD", "CY", "ST", "ZC", "ZX", "TR", "GR", "Z17", "Z18", "HP", "PG", "CU", "TL", "FW", "FX",
                    "MW", "MX", "SEM", "PEM", "HL", "ED", "LD", "SC", "DEL")

STU = _rows(
    _STUDENT_COLUMNS,
    # 101: accents and an apostrophe, ZIP extension on the residence only, a tab in the
    # mailing address, a tab and a line break in the medical alert, no counsellor (CU 0),
    # father's work phone with extension.
    (101, 5001, "3000005001", "5001", "O'Brien", "Zoë", "Siobhán", "F", "400", "2010-03-05",
     "7093 Mission Blvd", "Escondido", "CA", "92101", "1234", "55 Oak St\tUnit 2", "El Cajón", "CA", "92020", "",
     "", 11, "Y", "", "Peanut\tallergy\r\nCarries EpiPen", "Mr. & Mrs. O'Brien", 0, "(619) 555-0100",
     "6195550101", "12", "619-555-0102", "", "sobrien@students.example.org", "obrien.family@example.org", "01",
     "2024-08-19", None, 1, 0),
    # 102: leaves after today, a home language COD does not list, a phone number that
    # cannot be laid out.
    (102, 5002, "3000005002", "5002", "Nguyen", "", "Minh", "M", "200", "2009-11-30", "12 Elm St", "San Diego",
     "CA", "92103", "", "", "", "", "", "", "", 12, "N", "Y", "", "Lan Nguyen", 7, "6195550200", "", "", "555-12",
     "", "", "", "99", "2023-08-21", "2027-02-15", 1, 0),
    # 103 left before today, 104 is deleted, 106 left today: none of them is exported.
    (103, 5003, "3000005003", "5003", "Left", "", "Early", "M", "100", "2010-01-01", "1 A St", "Vista", "CA",
     "92081", "", "", "", "", "", "", "", 10, "", "", "", "", 7, "", "", "", "", "", "", "", "00", "2024-08-19",
     "2026-10-30", 1, 0),
    (104, 5004, "3000005004", "5004", "Deleted", "", "Dee", "F", "100", "2010-01-01", "2 B St", "Vista", "CA",
     "92081", "", "", "", "", "", "", "", 10, "", "", "", "", 7, "", "", "", "", "", "", "", "00", "2024-08-19",
     None, 1, 1),
    # 105: no permanent number, no photo number, no dates; most fields NULL.
    (105, None, None, "", "Garcia", "María", "Ana", "F", "", None, "40 Pine Rd", "Oceanside", "CA", "92054", None,
     None, None, None, None, None, None, 9, None, None, None, None, 8, None, None, None, None, None, None, None, "00",
     None, None, 1, 0),
    (106, 5006, "3000005006", "5006", "Today", "", "Tom", "M", "100", "2010-01-01", "3 C St", "Vista", "CA",
     "92081", "", "", "", "", "", "", "", 10, "", "", "", "", 7, "", "", "", "", "", "", "", "00", "2024-08-19",
     "2026-12-13", 1, 0),
    # School 2, elementary: CU names the homeroom teacher.
    (201, 6001, "3000006001", "6001", "Park", "", "Hana", "F", "300", "2019-04-02", "9 Mesa Rd", "Santee", "CA",
     "92071", "", "", "", "", "", "", "A", 1, "", "", "", "Jin Park", 21, "6195552001", "", "", "", "", "", "",
     "02", "2025-08-18", None, 2, 0),
    (202, 6002, "3000006002", "6002", "Reyes", "", "Leo", "M", "100", "2018-09-09", "10 Mesa Rd", "Santee", "CA",
     "92071", "", "", "", "", "", "", "B", 2, "", "", "", "", 0, "", "", "", "", "", "", "", "00", "2024-08-19",
     None, 2, 0),
)
# The user-defined fields U1 to U8 (all NULL where not listed).
_USER_FIELDS = {101: {"U1": "Y", "U2": "", "U3": "R12"}, 102: {"U8": "last"}}
for _row in STU:
    _row.update(_USER_FIELDS.get(_row["SN"], {}))

_CONTACT_COLUMNS = ("SN", "PID", "SQ", "NM", "LN", "FN", "MN", "PF", "RL", "AD", "AD2", "CY", "ST", "ZC", "ZX",
                    "TL", "WP", "WX", "EM", "PA", "CT1", "CN1", "CT2", "CN2", "CT3", "CN3", "CT4", "CN4", "DEL")

CON = _rows(
    _CONTACT_COLUMNS,
    # Every column filled; the third communication kind is not in COD.
    (101, 5001, 1, "Oliver O'Brien", "O'Brien", "Oliver", "K.", "Mr.", "F", "5847 Juniper St", "Apt 3",
     "San Diego", "CA", "91920", "0042", "619 555 0110", "8005551234", "7", "oliver@example.org", "555-0199", "C",
     "7605550111", "E", "obrien.family@example.org", "Q", "other", "", "", 0),
    # Only a salutation: no name, so no contact line.
    (101, 5001, 2, "", "", "", "", "Mrs.", "M", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
     "", "", "", 0),
    (101, 5001, 3, "Deleted Person", "Person", "Deleted", "", "", "F", "", "", "", "", "", "", "", "", "", "", "",
     "", "", "", "", "", "", "", "", 1),
    # A last name only, and a relationship COD does not list.
    (102, 5002, 1, "", "Nguyen", "", "", "", "Z", "", "", "", "", "", "", "", "", "", "", "", "E",
     "lan@example.org", "", "", "", "", "", "", 0),
    # The contact of the student without a permanent number (PID NULL).
    (105, None, 1, "Rosa Garcia", "Garcia", "Rosa", "", "Mrs.", "M", "40 Pine Rd", "", "Oceanside", "CA", "92054",
     "", "", "", "", "", "", "", "", "", "", "", "", "", "", 0),
    (103, 5003, 1, "Left Parent", "Parent", "Left", "", "", "F", "", "", "", "", "", "", "", "", "", "", "", "", "",
     "", "", "", "", "", "", 0),
    (201, 6001, 1, "Jin Park", "Park", "Jin", "", "Mr.", "F", "9 Mesa Rd", "", "Santee", "CA", "92071", "",
     "6195552001", "", "", "", "", "", "", "", "", "", "", "", "", 0),
)

LKR = _rows(
    ("SN", "LK", "CM", "SC", "DEL"),
    (101, "A-101", "12-34-56", 1, 0),
    (0, "Z-001", "00-00-00", 1, 0),  # an unassigned locker
    (102, "B-202", "01-02-03", 1, 1),
    (103, "C-303", "11-22-33", 1, 0),
    (201, "E-001", "99-99-99", 2, 0),
)

SUP = _rows(
    ("SN", "PN", "LC1", "LC2", "LC3", "S1", "S2", "S3", "SC", "DEL"),
    (101, "P0101", "4ABC123", "", "NV-0001", "12", "", "31", 1, 0),
    (102, "", "", "", "", "", "20", "", 1, 0),
    (0, "P0000", "", "", "", "", "", "", 1, 0),
    (105, "P0105", "7XYZ789", "", "", "10", "", "", 1, 1),
    (201, "P0201", "", "", "", "10", "", "", 2, 0),
)

SEC = _rows(
    ("SN", "SE", "SC", "DEL"),
    (101, 1, 1, 0), (101, 2, 1, 0), (102, 1, 1, 0), (102, 3, 1, 1), (103, 1, 1, 0), (105, 4, 1, 0),
    (201, 11, 2, 0),
)

TCH = _rows(
    ("TN", "ID", "CID", "BM", "TE", "TF", "TT", "TR", "RM", "EM", "TG", "SC", "DEL"),
    (7, 9007, "T0000007", "T1007", "Lee", "Sam", "Mr.", "", "101", "slee@example.org", "I", 1, 0),
    (8, 0, "", "T1008", "Díaz", "Eva", "Ms.", "", "102", "", "", 1, 0),
    (0, 0, "", "", "TBA", "", "", "", "", "", "", 1, 0),
    (9, 9009, "T0000009", "T1009", "Gone", "Former", "Mr.", "", "103", "", "I", 1, 1),
    (21, 9021, "T0002021", "T2021", "Park", "Jin", "Mr.", "A", "201", "jpark@example.org", "", 2, 0),
)

STF = _rows(
    ("ID", "LN", "FN", "MN", "SX", "AD", "CY", "ST", "ZC", "ZX", "TL", "HD", "LD", "JC", "TG", "ECN", "ETL", "SC",
     "DEL"),
    # Teacher 7; JC "TE" is not in COD.
    (9007, "Lee", "Sam", "J.", "M", "1 Bay Rd", "San Diego", "CA", "92101", "0007", "6195550700", "2010-08-01",
     None, "TE", "", "Kim Lee", "6195550701", 1, 0),
    # No emergency contact.
    (9010, "Abbott", "Ruth", "", "F", "2 Hill St", "Escondido", "CA", "92025", "", "(760) 555-0710", "2015-08-01",
     None, "PR", "", "", "", 1, 0),
    # Left before today.
    (9011, "Gone", "Pat", "", "M", "3 Dale Ct", "Vista", "CA", "92083", "", "", "2001-08-01", "2026-06-30", "CN",
     "I", "Lou Gone", "555-0000", 1, 0),
    # Staff of school 2; "LI" is a code of school 1 only.
    (9021, "Park", "Jin", "", "M", "9 Mesa Rd", "Santee", "CA", "92071", "", "6195552100", "2019-08-01", None,
     "LI", "", "Soo Park", "6195552101", 2, 0),
    # The district office; TG in lower case.
    (9030, "Office", "District", "", "", "", "", "", "", "", "", None, None, "SU", "i", "Front Desk", "", 0, 0),
    (9040, "Deleted", "Dan", "", "M", "", "", "", "", "", "", None, None, "PR", "", "Someone", "1", 1, 1),
    (0, "Placeholder", "", "", "", "", "", "", "", "", "", None, None, "", "", "", "", 0, 0),
)

COD = _rows(
    ("TC", "FC", "CD", "DE", "SC", "DEL"),
    ("STU", "HL", "00", "English", 0, 0),
    ("STU", "HL", "01", "Spanish / Español", 0, 0),
    ("STU", "HL", "04", "Retired language", 0, 1),
    ("CON", "RL", "F", "Father", 0, 0),
    ("CON", "RL", "M", "Mother", 0, 0),
    ("STF", "JC", "PR", "Principal", 0, 0),
    ("STF", "JC", "CN", "Counselor", 0, 0),
    ("STF", "JC", "LI", "Librarian", 1, 0),
    ("CON", "CT1", "C", "Cell Phone", 0, 0),
    ("CON", "CT1", "E", "Email", 0, 0),
    # Activities: only the school's own codes become sports.
    ("SUP", "S1", "12", "Soccer", 1, 0),
    ("SUP", "S1", "10", "Football", 0, 0),
    ("SUP", "S2", "20", "Band", 1, 0),
    ("SUP", "S2", "22", "Choir", 2, 0),
    ("SUP", "S3", "31", "Robotics", 1, 0),
    ("SUP", "S3", "33", "Old Club", 1, 1),
)

DAY = _rows(
    ("DT", "AB", "HO", "SC", "DEL"),
    ("2026-08-17", "", "", 1, 0),           # Monday, the first school day
    ("2026-08-18", "A", "", 1, 0),          # Tuesday, marked as an A day
    ("2026-08-20", "", "", 1, 0),           # Thursday
    ("2026-08-22", "", "", 1, 0),           # Saturday: not a school day
    ("2026-09-07", "", "Labor Day", 1, 0),  # Monday
    ("2026-12-18", "", "", 1, 0),           # Friday
    ("2027-01-05", "", "", 1, 0),           # Tuesday
    ("2027-05-28", "", "", 1, 0),           # Friday, the last school day
    ("2027-06-30", "", "", 1, 1),           # deleted: does not end the year
    ("2026-08-10", "A", "", 2, 0),          # school 2
    ("2026-08-11", "B", "", 2, 0),
)

TRM = _rows(
    ("TM", "D1", "D2", "SC", "DEL"),
    ("Y", "2026-08-17", "2027-05-28", 1, 0),
    ("F", "2026-08-17", "2026-12-18", 1, 0),
    ("S", "2027-01-04", None, 1, 0),          # starts on a day the calendar does not have
    ("q1", "2026-08-22", "2026-09-07", 1, 0),  # starts on a Saturday
    ("X", "2026-08-17", "2027-05-28", 1, 1),
    ("y", "2026-08-10", "2026-08-11", 2, 0),
)

CRS = _rows(
    ("CN", "CO", "SC", "DEL"),
    ("0100", "English 9", 1, 0),
    ("0200", "Álgebra I", 1, 0),
    ("9999", "Retired Course", 1, 1),
    ("K000", "Kindergarten", 2, 0),
)

MST = _rows(
    ("SE", "CN", "SM", "DY", "PD", "RM", "TN", "TN2", "TN3", "CR", "SC", "DEL"),
    (1, "0100", "F", "Daily", 1, "101", 7, 0, None, 5.0, 1, 0),
    (2, "0200", "y", "MTWTF", 2, "102", 8, 7, 0, 2.5, 1, 0),
    (3, "0100", "S", "a-days", 3, "", 0, None, None, None, 1, 0),
    (4, "0200", "1", "SECOND", 4, "104", 7, 0, 0, 1.0, 1, 0),
    (5, "0100", "Y", "M-W", 5, "105", 8, 0, 0, 0.5, 1, 0),
    (6, "0100", "F", "Daily", 6, "106", 7, 0, 0, 5.0, 1, 1),
    (11, "K000", "y", "A-DAYS", 0, "201", 21, 0, 0, 5.0, 2, 0),
    (12, "K000", "Y", "b-days", 0, "202", 21, 0, 0, 5.0, 2, 0),
    (13, "K000", "Y", "Daily", 0, "203", 21, 0, 0, 5.0, 2, 0),
)

ABS = _rows(
    ("CD", "AB", "TI", "TY", "SC", "DEL"),
    ("A", "ABS", "Absent - Unverified", 1, 1, 0),
    ("A", "ABS", "Absent - Unverified", 1, 2, 0),
    # Attendance codes: one of each type the bridge knows (1 above, 2-6, 8, 9) for school 1.
    ("E", "EXC", "Excused Absence", 2, 1, 0),
    ("U", "UNX", "Unexcused Absence", 3, 1, 0),
    ("S", "SCH", "School Activity", 4, 1, 0),
    ("T", "TDY", "Tardy", 5, 1, 0),
    ("K", "INS", "In-School Suspension", 6, 1, 0),
    ("L", "LTE", "Late - Excused", 8, 1, 0),
    ("X", "TRU", "Tardy over 30 minutes", 9, 1, 0),
    # Type 7 and no type at all: the bridge does not know them, so all three flags stay empty.
    ("N", "NRS", "Nurse Visit", 7, 1, 0),
    ("Q", "NUL", "No Type", None, 1, 0),
    # A tab inside the description: text values lose their tabs.
    ("H", "HLF", "Half\tDay", 1, 1, 0),
    # Deleted, district-wide (SC 0) and school 2's own: none of them in school 1's file.
    ("Z", "OLD", "Retired code", 1, 1, 1),
    ("D", "DST", "District Code", 1, 0, 0),
    ("B", "BUS", "Bus Late", 5, 2, 0),
)


# ---- Health, conduct, grades and fees ------------------------------------------------
# Student 203 of school 2 has the permanent number 201, which is also student 201's key:
# a row that names its student by number must reach 203, never 201.
STU.extend(_rows(
    _STUDENT_COLUMNS,
    (203, 201, "3000000201", "", "Wong", "", "Kai", "M", "100", "2019-05-06", "11 Mesa Rd", "Santee", "CA",
     "92071", "", "", "", "", "", "", "A", 1, "", "", "", "", 0, "", "", "", "", "", "", "", "00", "2025-08-18",
     None, 2, 0),
))

COD.extend(_rows(
    ("TC", "FC", "CD", "DE", "SC", "DEL"),
    ("MED", "CD", "SCR", "Vision Screening", 0, 0),
    ("MED", "CD", "INJ", "Injury", 1, 0),
    ("MHS", "CD", "AST", "Asthma", 0, 0),
    ("MHS", "CD", "DIA", "Diabetes", 1, 0),
    ("MHS", "CD", "EPI", "Epilepsy", 0, 1),      # deleted: EPI is a condition without a name
    ("ADS", "PL", "H", "Home", 0, 0),
    ("FEE", "CD", "LIB", "Library Fine", 0, 0),
    ("FEE", "CD", "LAB", "Lab Fee", 1, 0),
    # Conduct codes: the district's and the school's own go into the code files.
    ("ADS", "CD", "01", "Fighting", 0, 0),
    ("ADS", "CD", "02", "Defiance", 1, 0),
    ("ADS", "CD", "09", "Local rule", 2, 0),
    ("ADS", "CD", "03", "Retired rule", 1, 1),
    ("ADS", "DS", "SU", "Suspension", 0, 0),
    ("ADS", "DS", "DT", "Detention", 1, 0),
    ("ADS", "RST", "R", "Returned", 0, 0),
    ("ADS", "RST", "P", "Pending", 2, 0),
    # Grade codes: only the school's own become grade comments.
    ("GRD", "MK", "A", "Excellent", 1, 0),
    ("GRD", "MK", "F", "Failing", 0, 0),
    ("GRD", "MK", "D", "Retired mark", 1, 1),
    ("GRD", "MK", "B", "Good", 2, 0),
    ("GRD", "WH", "S", "Satisfactory", 1, 0),
    ("GRD", "CI", "O", "Outstanding", 1, 0),
    ("GRD", "C1", "X", "Excellent effort", 1, 0),
    ("GRD", "C2", "Y", "Parent conference", 1, 0),
))

MED = _rows(
    ("SN", "PID", "SQ", "CD", "DT", "CO", "SC", "DEL"),
    (101, 5001, 1, "SCR", "2026-09-14 08:30:00", "Passed both eyes", 1, 0),
    (101, 5001, 2, "INJ", "2026-10-02 13:05:00", "Ice pack\tparent called\r\nReturned to class", 1, 0),
    (102, 5002, 1, "HRG", "2026-09-15", "", 1, 0),          # a code COD does not list; no time of day
    (103, 5003, 1, "SCR", "2026-09-14 09:00:00", "Left", 1, 0),
    (105, None, 1, "SCR", "2026-09-16 10:00:00", "No permanent number", 1, 0),
    (101, 5001, 3, "SCR", "2026-09-17 10:00:00", "Deleted", 1, 1),
    (102, 5002, 2, "INJ", "2026-11-20 11:45:00", "Other school", 2, 0),
    (201, 6001, 1, "SCR", "2026-09-21 09:15:00", "Glasses", 2, 0),
    (203, 201, 1, "INJ", "2026-10-05 14:00:00", "Bumped head", 2, 0),
)

MHS = _rows(
    ("SN", "PID", "SQ", "CD", "CO", "SC", "DEL"),
    (101, 5001, 1, "AST", "Inhaler in the office", 1, 0),
    (101, 5001, 2, "ALG", "Peanuts", 1, 0),                 # a code COD does not list
    (102, 5002, 1, "DIA", "", 1, 0),
    (102, 5002, 2, "EPI", "Seizure plan on file", 1, 0),  # its COD row is deleted
    (104, 5004, 1, "AST", "Deleted student", 1, 0),
    (105, None, 1, "AST", "", 1, 1),
    (201, 6001, 1, "AST", "", 2, 0),
    (203, 201, 1, "DIA", "Insulin at lunch", 2, 0),       # DIA is a code of school 1
)


def _imm(sn, pid, sc=1, deleted=0, **dates_and_notes):
    """An IMM row: every column NULL except the ones given."""
    return dict(dates_and_notes, SN=sn, PID=pid, SC=sc, DEL=deleted)


IMM = [
    # Polio 1 and 3 without 2, a quote in a note, a tab and a line break in another, a
    # varicella dose with its kind, skin tests with a measurement and a positive result,
    # a physical with a waiver, a chest X-ray, another immunization, and the varicella
    # exemption.
    _imm(101, 5001, P1="2010-05-05", P3="2010-09-05", PC="IPV", D1="2010-05-05",
         DC='Given at "Main St" clinic', U1="2011-03-05", UC="first dose\tlate\r\nsee chart",
         V2="2011-06-01", VD="chickenpox", VC="", T1="2015-03-02", T2="2015-09-02", TC="", M1="10",
         B1="X", N1="", TT1="", H1="2016-08-01", HC="Cleared", HW="Religious", XD="2016-09-01",
         XC="Follow-up", XN="X", XA="", O11="2020-10-01", O1T="Flu", VE="Medical", VED="2024-08-01"),
    # A later skin test with a clinic note, a negative result and its type, an abnormal
    # X-ray, the booster, an unnamed other immunization, and exemptions with and without
    # a reason.
    _imm(102, 5002, T3="2016-01-10", TC="Clinic", M2="", N1="X", TT1="Mantoux", PE="Religious",
         PED="2023-08-21", HAE="", HAD="2023-08-22", DB="2015-01-01", O21="2022-01-01", O2T="",
         XD="2017-01-01", XC="", XN="", XA="X", HA1="2012-02-02", HAC="Havrix"),
    _imm(102, 5002, PC="A note without a date"),            # no date: no line
    _imm(105, None, H1="2018-09-01", HC="", HW="Medical", A1="2018-10-01", MC=""),
    _imm(103, 5003, P1="2010-01-01"),
    _imm(101, 5001, deleted=1, P1="2009-01-01"),
    _imm(101, 5001, sc=2, P2="2011-01-01"),
    _imm(201, 6001, sc=2, A1="2020-04-02", MC="MMR"),
    _imm(203, 201, sc=2, Y1="2021-01-01", YC=""),
]

_CONDUCT_COLUMNS = ("SN", "PID", "SQ", "DT", "CD", "CD2", "CD3", "CD4", "CD5", "CO", "RF", "DD", "ED", "DM", "DS",
                    "DY", "HR", "RST", "RD", "RS", "ST", "PL", "SC", "DEL")

ADS = _rows(
    _CONDUCT_COLUMNS,
    # Blank second code (spaces), a day and two hours.
    (101, 5001, 3, "2026-10-05 10:15:00", "01", "  ", "02", "", None, "Pushed a student\tin line\r\nParent called",
     "Mr. Lee", "2026-10-06", "2026-10-07", 2, "SU", 1, 2, "R", "2026-10-08", "Completed", "Y", "H", 1, 0),
    # Another school's code, three days, a placement COD does not list.
    (102, 5002, 1, "2026-11-02 09:00:00", "09", "", "", "", "", "", "", "2026-11-02", None, 0, "DT", 3, None, "",
     None, "", "", "X", 1, 0),
    # SN says 102, the permanent number says 101: the row is 101's. No days, four hours.
    (102, 5001, 2, "2026-11-03 12:30:00", "02", "", "", "", "", "Joined by permanent number", "Ms. Díaz",
     "2026-11-03", "2026-11-03", 1, "SU", 0, 4, "P", "2026-11-04", "", "", "", 1, 0),
    # Nearly everything NULL, a code of spaces only.
    (102, 5002, 5, None, "   ", None, None, None, None, None, None, None, None, None, None, None, None, None, None,
     None, None, None, 1, 0),
    # No permanent number: ADS is joined by it, so the row reaches no student.
    (105, None, 1, "2026-10-10 10:00:00", "01", "", "", "", "", "", "", "2026-10-10", None, 0, "DT", 1, None, "",
     None, "", "", "", 1, 0),
    (101, 5001, 4, "2026-10-12 10:00:00", "01", "", "", "", "", "Deleted", "", None, None, 0, "DT", 1, None, "",
     None, "", "", "", 1, 1),
    (201, 6001, 1, "2026-10-13 10:00:00", "09", "", "", "", "", "", "", None, None, 0, "DT", 1, None, "", None,
     "", "", "", 2, 0),
    (101, 5001, 5, "2026-10-14 10:00:00", "01", "", "", "", "", "At school 2", "", None, None, 0, "DT", 1, None,
     "", None, "", "", "", 2, 0),
    (103, 5003, 1, "2026-10-15 10:00:00", "01", "", "", "", "", "Left", "", None, None, 0, "DT", 1, None, "",
     None, "", "", "", 1, 0),
)


def _grade(sn, se, sc=1, deleted=0, **marks):
    """A GRD row: every mark and comment empty except the ones given."""
    row = {name: "" for name in ("MK", "Q1", "Q2", "FX", "WH", "CI", "C1", "C2", "C3")}
    row.update({"M%d" % n: "" for n in range(1, 13)})
    row.update(marks, SN=sn, SE=se, SC=sc, DEL=deleted)
    return row


GRD = [
    # A mark, work habits, citizenship and comment 1 that are grade codes; comment 2 falls
    # back to comment 1's code, comment 3 is no code at all.
    _grade(101, 1, MK="A", Q1="B+", Q2="A-", FX="A", M1="A", M2="B", M12="C", WH="S", CI="O", C1="X", C2="X",
           C3="Z"),
    # A mark of school 2's codes, comment 2's own code, comment 3 from comment 1's codes.
    _grade(101, 2, MK="B", WH="N", C2="Y", C3="X"),
    _grade(102, 1, MK="F", Q1="  C "),                      # F is a district code
    _grade(102, 0, MK="I"),                                 # section 0
    _grade(102, 3, deleted=1, MK="A"),
    _grade(103, 1, MK="A"),
    _grade(105, 4),
    _grade(101, 5, sc=2, MK="A"),
    _grade(201, 11, sc=2, MK="B"),
]


def _periods(sc, **labels):
    """A GRP row: the H (name) and S (suffix) parts of the twelve period titles, NULL
    where not given."""
    return dict(labels, SC=sc)


GRP = [
    _periods(2, H1="T1", S1=""),
    # "Q1" + " Prog"; a name alone; an empty name; NULL; a quote in a title; a tab and a
    # line break, which must not break the title's line in the import index.
    _periods(1, H1="Q1", S1=" Prog", H2="Q2", S2="", H3="", S3="", H5="Sem", S5="ester 1", H6='Final "Exam"',
             S6="", H7="Late\tstart", S7="\r\n"),
    _periods(1, H1="Second row", S1=""),                    # only the first row counts
]

FEE = _rows(
    ("SN", "PID", "SQ", "CD", "AM", "DT", "DP", "CO", "RN", "SC", "DEL"),
    (101, 5001, 7, "LIB", 12.5, "2026-09-01 09:00:00", "2026-09-10 13:30:00", "Lost book: Of Mice & Men", "R000123",
     1, 0),
    (101, 5001, 8, "BUS", 100.0, "2026-10-01 09:00:00", None, "", "", 1, 0),   # not paid; code not in COD
    (102, 5002, 1, "LAB", 0.75, "2026-09-02 10:00:00", "2026-09-02 10:05:00", "Paid in cash", "R000124", 1, 0),
    (102, 5002, 2, "LIB", 5.25, "2026-09-03 09:00:00", None, "Entered twice", "", 1, 1),
    (105, None, 1, "LIB", 35.0, "2026-09-04 09:00:00", None, "", "", 1, 0),
    (103, 5003, 1, "LIB", 1.0, "2026-09-05 09:00:00", None, "", "", 1, 0),
    # Charged by school 2: a fee follows its student's school.
    (101, 5001, 9, "LAB", 3.0, "2026-11-09 09:00:00", None, "Charged at school 2", "", 2, 0),
    (201, 6001, 1, "LIB", 20.0, "2026-09-08 09:00:00", None, "", "", 2, 0),
    (203, 201, 1, "LAB", 7.5, "2026-09-09 09:00:00", "2026-09-09 15:00:00", "", "R000200", 2, 0),
)

STUDENT_RECORDS = dict(MED=MED, MHS=MHS, IMM=IMM, ADS=ADS, GRD=GRD, GRP=GRP, FEE=FEE)


def _attendance(sn, dt, dts, sc=1, deleted=0, al="", **periods):
    """An ATT row: the daily code AL and the period codes given as A0="..." to A9="..."."""
    row = dict(SN=sn, DT=dt, AL=al, DTS=dts, SC=sc, DEL=deleted)
    row.update({"A%d" % n: periods.get("A%d" % n, "") for n in range(10)})
    return row


# Attendance, read by its change stamp DTS on 13 December 2026: school 1's windows run from
# its first school day, 17 August, to the end of 13 December (the window ends on the 14th).
# A first run then reads every live row by its date from the first school day on, as the
# SIS holds it.
ATT = [
    # Absent all day: the daily code and six period codes.
    _attendance(101, "2026-09-08", "2026-09-08 08:10:00", al="A", A1="A", A2="A", A3="A", A4="A", A5="A", A6="A"),
    # Tardy to period 2 only: no daily line.
    _attendance(101, "2026-10-05", "2026-10-05 09:05:00", A2="T"),
    # Periods 0 and 9, the first and the last.
    _attendance(102, "2026-11-02", "2026-11-02 07:45:00", al="E", A0="E", A9="E"),
    # The first school day, stamped early that morning: inside the first window.
    _attendance(105, "2026-08-17", "2026-08-17 07:30:00", al="U", A1="U"),
    # Stamped this morning: the last window ends tomorrow, so it is read.
    _attendance(101, "2026-12-13", "2026-12-13 08:05:00", A3="L"),
    # A code stored with a blank before it is read trimmed.
    _attendance(105, "2026-10-06", "2026-10-06 10:00:00", A7=" L"),
    # Stamped on the 14th at 09:00 (a clock ahead): after today's last window, but its day is
    # read by date, so it goes out now.
    _attendance(101, "2026-12-11", "2026-12-14 09:00:00", al="U"),
    # Students the run does not export: left before today (103), deleted (104), left today (106).
    _attendance(103, "2026-09-08", "2026-09-08 08:00:00", al="A"),
    _attendance(104, "2026-09-08", "2026-09-08 08:00:00", al="A"),
    _attendance(106, "2026-09-09", "2026-09-09 08:00:00", al="A"),
    # A row marked deleted before any export: nothing to take back.
    _attendance(101, "2026-09-15", "2026-09-15 08:00:00", deleted=1, al="K"),
    # Kept by school 2 for a student of school 1.
    _attendance(101, "2026-09-16", "2026-09-16 08:00:00", sc=2, al="S"),
    # Dated and stamped before school 1's first day: not read; never stamped: read by its day.
    _attendance(102, "2026-08-10", "2026-08-10 08:00:00", al="A"),
    _attendance(102, "2026-09-21", None, al="E"),
    # School 2.
    _attendance(201, "2026-08-11", "2026-08-11 08:00:00", sc=2, al="A"),
]


def golden_tables(table_names):
    """Every table of the layout as {table: [row dict]}; tables this module does not fill
    stay empty."""
    filled = dict(LOC=LOC, STU=STU, CON=CON, LKR=LKR, SUP=SUP, SEC=SEC, TCH=TCH, STF=STF, COD=COD, DAY=DAY,
                  TRM=TRM, CRS=CRS, MST=MST, ABS=ABS, ATT=ATT)
    filled.update(STUDENT_RECORDS)
    return {name: [dict(row) for row in filled.get(name, [])] for name in table_names}
