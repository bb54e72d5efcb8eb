"""Students and teachers of school 1 whose keys and photo numbers would lead a photo
export astray, for the tests of the photo steps (make_ilvane_db.py --photo-hazards).

Keys become file names in the import folder and photo numbers the names searched in the
photo folder, so STU.ID and TCH.TN are declared as text here (RETYPE) to hold them. Each
row stays one of the school's current students or teachers; its case is in its comment.
"""

import os

from ilvane_pictures import Portrait

# Columns declared as text instead of numbers while the hazards are written.
RETYPE = {("STU", "ID"): "VARCHAR(40)", ("TCH", "TN"): "VARCHAR(20)"}

# (key, photo number) of students; "{good}" is the photo number of school 1's first
# student (a PNG), "{bad}" the one of its corrupt picture, "{two}" the one with a BMP and
# a PNG. Keys that are not plain file names are skipped with a log line naming them.
STUDENTS = [
    ("../../escaped", "{good}"),   # key climbing out of the target folder
    ("sub/nested", "{good}"),      # key naming a subfolder
    ("back\\slash", "{good}"),     # backslash, a separator elsewhere
    ("star*", "{good}"),           # wildcard in the key
    ("what?", "{good}"),           # wildcard in the key
    ("line\nbreak", "{good}"),     # control character (logged as \x0A)
    ("bell\x07", "{good}"),         # control character (logged as \x07); the field reader
                                    # drops tabs, so a tab would not reach the guard
    ("dots..", "{good}"),          # ".." anywhere
    ("plain-1", "../outside"),     # photo number climbing out of the photo folder
    ("plain-2", "sub/inner"),      # photo number naming a subfolder of the photo folder
    ("plain-3", "*"),              # photo number matching any picture
    ("plain-4", "{good_q}"),       # photo number with "?" matching the first student's
    ("plain-5", "   "),            # photo number of blanks: no picture, no log line
    ("plain-6", "{good}"),         # a plain key and number beside them: converted
    ("dup-1", "{bad}"),            # two students, one key: the first picture is corrupt,
    ("dup-1", "{good}"),           # so the second one is stored
    ("dup-2", "{two}"),            # two students, one key, both pictures good: the
    ("dup-2", "{good}"),           # first one is stored (the BMP of "{two}")
]
# (TN, photo number) of teachers.
TEACHERS = [
    ("../t1", "{teacher}"),        # key climbing out of the target folder
    ("90", "{teacher}"),           # plain: converted
]


def add_hazards(tables, folder):
    """Adds the rows of STUDENTS and TEACHERS to school 1, and a picture in a subfolder
    of the photo folder for the photo number "sub/inner"."""
    students = [row for row in tables["STU"] if row["SC"] == 1]
    good, bad, two = students[0]["BM"], students[6]["BM"], students[4]["BM"]
    numbers = dict(good=good, bad=bad, two=two, good_q=good[:-1] + "?")
    base = max(row["SN"] for row in tables["STU"]) + 1
    for n, (key, photo) in enumerate(STUDENTS):
        row = dict(students[0], SN=base + n, ID=key, BM=photo.format(**numbers), LD=None, DEL=0)
        tables["STU"].append(row)
    teacher = next(row for row in tables["TCH"] if row["SC"] == 1 and row["TN"] == 1)
    for key, photo in TEACHERS:
        tables["TCH"].append(dict(teacher, TN=key, BM=photo.format(teacher=teacher["BM"])))
    os.makedirs(os.path.join(folder, "sub"), exist_ok=True)
    with open(os.path.join(folder, "sub", "inner.png"), "wb") as f:
        f.write(Portrait(40, 50, (10, 200, 10)).png())
