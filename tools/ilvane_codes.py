"""Code tables of a generated Ilvane database: COD (descriptions by table and field) and
ABS (attendance codes).

Most codes are district-wide (SC 0); a few belong to one school, one row is deleted
and one code is listed twice, the shapes a real COD table has after years of use.
"""

# (TC, FC) -> [(CD, DE)], district-wide rows.
DISTRICT_CODES = {
    ("STU", "HL"): [("00", "English"), ("01", "Spanish / Español"), ("02", "Vietnamese"),
                    ("03", "Cantonese"), ("05", "Korean"), ("07", "Tagalog")],
    ("CON", "RL"): [("F", "Father"), ("M", "Mother"), ("G", "Guardian"), ("A", "Aunt/Uncle"),
                    ("S", "Stepparent"), ("O", "Other")],
    ("STF", "JC"): [("PR", "Principal"), ("AP", "Assistant Principal"), ("CN", "Counselor"),
                    ("SE", "Secretary"), ("NU", "Nurse")],
    ("CON", "CT1"): [("C", "Cell Phone"), ("E", "Email"), ("W", "Work Phone"), ("H", "Home Phone"),
                     ("T", "Text Message")],
    ("MHS", "CD"): [("AST", "Asthma"), ("DIA", "Diabetes"), ("ALG", "Allergy - Peanut"),
                    ("EPI", "Epilepsy"), ("ADD", "ADHD")],
    ("ADS", "PL"): [("H", "Home"), ("A", "Alternative Education"), ("C", "Community School")],
    ("MED", "CD"): [("SCR", "Vision Screening"), ("HRG", "Hearing Screening"), ("INJ", "Injury"),
                    ("ILL", "Illness"), ("MDC", "Medication")],
    ("FEE", "CD"): [("LIB", "Library Fine"), ("ATH", "Athletic Fee"), ("LAB", "Lab Fee"),
                    ("TXT", "Textbook"), ("LUN", "Lunch")],
    ("ADS", "CD"): [("01", "Fighting"), ("02", "Defiance"), ("03", "Tardiness"), ("04", "Vandalism"),
                    ("05", "Cell Phone Use")],
    ("ADS", "DS"): [("DT", "Detention"), ("SU", "Suspension"), ("WA", "Warning"),
                    ("SAT", "Saturday School")],
    ("ADS", "RST"): [("R", "Returned"), ("P", "Pending"), ("N", "Not Returned")],
    ("GRD", "MK"): [(m, "Mark " + m) for m in ("A+", "A", "A-", "B+", "B", "B-", "C+", "C", "C-",
                                               "D", "F")],
    ("GRD", "WH"): [("O", "Outstanding"), ("S", "Satisfactory"), ("N", "Needs Improvement"),
                    ("U", "Unsatisfactory")],
    ("GRD", "CI"): [("O", "Outstanding"), ("S", "Satisfactory"), ("N", "Needs Improvement"),
                    ("U", "Unsatisfactory")],
    ("GRD", "C1"): [("10", "Excellent effort"), ("11", "Works well with others"),
                    ("12", "Missing assignments"), ("13", "A pleasure to have in class")],
    ("GRD", "C2"): [("20", "Parent conference requested")],
    ("SUP", "S1"): [("10", "Football"), ("11", "Basketball"), ("12", "Soccer")],
    ("SUP", "S2"): [("20", "Band"), ("21", "Drama")],
    ("SUP", "S3"): [("30", "Chess Club")],
}

# Codes the data uses on purpose although COD has no description for them.
UNLISTED = {"language": "99", "relationship": "Z", "staff_position": "TE", "condition": "ZZZ"}

# ABS: (CD, AB, TI, TY); type 7 is one the bridge does not know.
ATTENDANCE_CODES = [
    ("A", "ABS", "Absent - Unverified", 1), ("E", "EXC", "Excused Absence", 2),
    ("U", "UNX", "Unexcused Absence", 3), ("S", "SCH", "School Activity", 4),
    ("T", "TDY", "Tardy", 5), ("K", "INS", "In-School Suspension", 6),
    ("L", "LTE", "Late - Excused", 8), ("X", "TRU", "Tardy over 30 minutes", 9),
    ("N", "NRS", "Nurse Visit", 7),
]
RETIRED_ATTENDANCE_CODE = ("Z", "OLD", "Retired code", 1)
ABSENCE_CODES = ["A", "E", "U", "S", "K", "N"]
TARDY_CODES = ["T", "L", "X"]


def code_list(tc, fc):
    return [cd for cd, _ in DISTRICT_CODES[(tc, fc)]]


def cod_rows(schools):
    """COD rows: every district code, then per school one code of its own, then the traps."""
    rows = [dict(TC=tc, FC=fc, CD=cd, DE=de, SC=0, DEL=0)
            for (tc, fc), codes in DISTRICT_CODES.items() for cd, de in codes]
    for school in schools:
        rows.append(dict(TC="STF", FC="JC", CD="LI", DE="Librarian", SC=school, DEL=0))
        rows.append(dict(TC="SUP", FC="S3", CD="3%d" % school, DE="Robotics Team %d" % school,
                         SC=school, DEL=0))
        rows.append(dict(TC="ADS", FC="CD", CD="9%d" % school, DE="Local Rule %d" % school,
                         SC=school, DEL=0))
    rows.append(dict(TC="STU", FC="HL", CD="04", DE="Retired language", SC=0, DEL=1))
    rows.append(dict(TC="CON", FC="RL", CD="G", DE="Legal Guardian", SC=0, DEL=0))
    return rows


def abs_rows(schools):
    rows = []
    for school in schools:
        for cd, ab, ti, ty in ATTENDANCE_CODES:
            rows.append(dict(CD=cd, AB=ab, TI=ti, TY=ty, SC=school, DEL=0))
        cd, ab, ti, ty = RETIRED_ATTENDANCE_CODE
        rows.append(dict(CD=cd, AB=ab, TI=ti, TY=ty, SC=school, DEL=1))
    return rows
