"""Table layout of a generated Ilvane database and of its variants.

Column types are declared the way the SQLite ODBC driver maps them: INTEGER and
SMALLINT come back as numbers, VARCHAR(n) up to 255 as narrow text, TEXT as long
text, REAL as a double, and DATETIME / TIMESTAMP as SQL timestamps (the values are
stored as 'YYYY-MM-DD HH:MM:SS' text, which the driver parses).
"""

I, S, R, T, D, TS = "INTEGER", "SMALLINT", "REAL", "TEXT", "DATETIME", "TIMESTAMP"


def V(n):
    return "VARCHAR(%d)" % n


def _numbered(prefix, first, last, kind):
    return [(prefix + str(n), kind) for n in range(first, last + 1)]


# Every table reads DEL (deleted flag) and most SC (school id); they close each list.
_TAIL = [("SC", S), ("DEL", S)]

TABLES = {
    "LOC": [("CD", S), ("NM", V(60)), ("E", S), ("AB", V(1)), ("PH", V(200))] + _TAIL,
    "STU": [("SN", I), ("ID", I), ("CID", V(12)), ("BM", V(20)), ("LN", V(40)), ("MN", V(40)),
            ("FN", V(40)), ("SX", V(1)), ("EC", V(3)), ("BD", D), ("RAD", V(60)), ("RCY", V(30)),
            ("RST", V(2)), ("RZC", V(10)), ("RZX", V(4)), ("AD", V(60)), ("CY", V(30)), ("ST", V(2)),
            ("ZC", V(10)), ("ZX", V(4)), ("TR", V(1)), ("GR", S), ("Z17", V(1)), ("Z18", V(1)),
            ("HP", V(120)), ("PG", V(60)), ("CU", S), ("TL", V(24)), ("FW", V(24)), ("FX", V(6)),
            ("MW", V(24)), ("MX", V(6)), ("SEM", V(60)), ("PEM", V(60)), ("HL", V(2)), ("ED", D),
            ("LD", D)] + _numbered("U", 1, 8, V(10)) + _TAIL,
    "CON": [("SN", I), ("PID", I), ("SQ", S), ("NM", V(60)), ("LN", V(40)), ("FN", V(40)),
            ("MN", V(40)), ("PF", V(10)), ("RL", V(2)), ("AD", V(60)), ("AD2", V(60)), ("CY", V(30)),
            ("ST", V(2)), ("ZC", V(10)), ("ZX", V(4)), ("TL", V(24)), ("WP", V(24)), ("WX", V(6)),
            ("EM", V(60)), ("PA", V(24))]
           + [col for n in range(1, 5) for col in (("CT%d" % n, V(1)), ("CN%d" % n, V(60)))]
           + [("DEL", S)],
    "LKR": [("SN", I), ("LK", V(10)), ("CM", V(10))] + _TAIL,
    "SUP": [("SN", I), ("PN", V(10)), ("LC1", V(10)), ("LC2", V(10)), ("LC3", V(10)),
            ("S1", V(4)), ("S2", V(4)), ("S3", V(4))] + _TAIL,
    "SEC": [("SN", I), ("SE", S)] + _TAIL,
    "TCH": [("TN", S), ("ID", I), ("CID", V(12)), ("BM", V(20)), ("TE", V(40)), ("TF", V(40)),
            ("TT", V(10)), ("TR", V(1)), ("RM", V(10)), ("EM", V(60)), ("TG", V(1))] + _TAIL,
    "STF": [("ID", I), ("LN", V(40)), ("FN", V(40)), ("MN", V(40)), ("SX", V(1)), ("AD", V(60)),
            ("CY", V(30)), ("ST", V(2)), ("ZC", V(10)), ("ZX", V(4)), ("TL", V(24)), ("HD", D),
            ("LD", D), ("JC", V(3)), ("TG", V(1)), ("ECN", V(60)), ("ETL", V(24))] + _TAIL,
    "COD": [("TC", V(3)), ("FC", V(4)), ("CD", V(6)), ("DE", V(60))] + _TAIL,
    "DAY": [("DT", D), ("AB", V(1)), ("HO", V(40))] + _TAIL,
    "TRM": [("TM", V(2)), ("D1", D), ("D2", D)] + _TAIL,
    "CRS": [("CN", V(6)), ("CO", V(40))] + _TAIL,
    "MST": [("SE", S), ("CN", V(6)), ("SM", V(2)), ("DY", V(8)), ("PD", S), ("RM", V(10)),
            ("TN", S), ("TN2", S), ("TN3", S), ("CR", R)] + _TAIL,
    "ABS": [("CD", V(2)), ("AB", V(4)), ("TI", V(40)), ("TY", S)] + _TAIL,
    "ATT": [("SN", I), ("DT", D), ("AL", V(2))] + _numbered("A", 0, 9, V(2))
           + [("DTS", TS)] + _TAIL,
    "GRD": [("SN", I), ("SE", S), ("MK", V(3)), ("Q1", V(3)), ("Q2", V(3)), ("FX", V(3))]
           + _numbered("M", 1, 12, V(3))
           + [("WH", V(2)), ("CI", V(2)), ("C1", V(3)), ("C2", V(3)), ("C3", V(3))] + _TAIL,
    "GRP": [("SC", S)] + _numbered("H", 1, 12, V(10)) + _numbered("S", 1, 12, V(10)),
    "MED": [("SN", I), ("PID", I), ("SQ", S), ("CD", V(4)), ("DT", D), ("CO", T)] + _TAIL,
    "MHS": [("SN", I), ("PID", I), ("SQ", S), ("CD", V(4)), ("CO", T)] + _TAIL,
    "IMM": [("SN", I), ("PID", I)]
           + _numbered("P", 1, 5, D) + [("PC", V(60))]
           + _numbered("D", 1, 5, D) + [("DC", V(60))]
           + [("A1", D), ("A2", D), ("MC", V(60)), ("R1", D), ("R2", D), ("RC", V(60)),
              ("U1", D), ("U2", D), ("UC", V(60)), ("H1", D), ("HC", V(60)), ("HW", V(40))]
           + _numbered("T", 1, 4, D)
           + [("TC", V(60)), ("M1", V(6)), ("M2", V(6)), ("B1", V(1)), ("N1", V(1)),
              ("TT1", V(10)), ("XD", D), ("XC", V(60)), ("XN", V(1)), ("XA", V(1)),
              ("A3", D), ("AC", V(60))]
           + _numbered("I", 1, 3, D) + [("IC", V(60))]
           + _numbered("V", 1, 3, D) + [("VC", V(60)), ("VD", V(20))]
           + _numbered("Y", 1, 4, D) + [("YC", V(60)), ("DB", D), ("HA1", D), ("HA2", D),
                                        ("HAC", V(60))]
           + _numbered("O1", 1, 5, D) + [("O1T", V(20))]
           + _numbered("O2", 1, 5, D) + [("O2T", V(20))]
           + [("PE", V(20)), ("PED", D), ("DE", V(20)), ("DED", D), ("AE", V(20)), ("AED", D),
              ("YE", V(20)), ("YED", D), ("IE", V(20)), ("IED", D), ("HAE", V(20)), ("HAD", D),
              ("VE", V(20)), ("VED", D)] + _TAIL,
    "ADS": [("SN", I), ("PID", I), ("SQ", S), ("DT", D), ("CD", V(4)), ("CD2", V(4)),
            ("CD3", V(4)), ("CD4", V(4)), ("CD5", V(4)), ("CO", T), ("RF", V(40)), ("DD", D),
            ("ED", D), ("DM", S), ("DS", V(4)), ("DY", S), ("HR", S), ("RST", V(2)), ("RD", D),
            ("RS", V(40)), ("ST", V(2)), ("PL", V(2))] + _TAIL,
    "FEE": [("SN", I), ("PID", I), ("SQ", S), ("CD", V(4)), ("AM", R), ("DT", D), ("DP", D),
            ("CO", T), ("RN", V(12))] + _TAIL,
    # Not an Ilvane table: every Access column kind, for the tests of Access files.
    "TYP": [("K", S), ("BT", "BIT"), ("BY", "TINYINT"), ("SI", S), ("LG", I), ("CY", "MONEY"),
            ("SG", "FLOAT"), ("DB", R), ("DT", D), ("TX", V(60)), ("ME", T), ("GU", "GUID"),
            ("NU", "DECIMAL(18,4)"), ("BN", "VARBINARY(8)"), ("OL", "BLOB")],
}


class Variant:
    """Which tables and columns a variant leaves out of the full layout. The test table TYP
    is left out unless the variant asks for it."""

    def __init__(self, drop_tables=(), drop_columns=None, with_types=False):
        self.drop_tables = set(drop_tables) | (set() if with_types else {"TYP"})
        self.drop_columns = {t: set(cols) for t, cols in (drop_columns or {}).items()}

    def columns(self, table):
        """Columns of the table in this variant, or None when the table is left out."""
        if table in self.drop_tables:
            return None
        dropped = self.drop_columns.get(table, set())
        return [(name, kind) for name, kind in TABLES[table] if name not in dropped]


VARIANTS = {
    # Every table and field the exports can read; attendance carries its change time stamp.
    "full": Variant(),
    # The full layout and TYP, a table with a value of every Access column kind.
    "types": Variant(with_types=True),
    # Attendance without DTS, so the bridge falls back to its attendance cache.
    "no-dts": Variant(drop_columns={"ATT": ["DTS"]}),
    # The smallest database the bridge still runs on: optional tables gone, contacts and
    # medical events linked by permanent id only, fees without any student link, and a
    # few optional columns missing.
    "minimal": Variant(
        drop_tables=["LKR", "GRP", "MHS", "IMM", "ADS", "TRM", "DAY", "STF"],
        drop_columns={
            "ATT": ["DTS"],
            "CON": ["SN"],
            "MED": ["SN"],
            "FEE": ["SN", "PID"],
            "STU": ["CID", "Z17", "Z18", "PEM", "RZX", "U5", "U6", "U7", "U8"],
            "TCH": ["CID", "TT", "EM", "TG"],
            "MST": ["TN2", "TN3"],
            "COD": ["SC"],
            "ABS": ["SC"],
        }),
    # A required table and a required field missing: a run must fail, not write half an import.
    "no-courses": Variant(drop_tables=["CRS"]),
    "no-contact-key": Variant(drop_columns={"CON": ["SQ"]}),
    # Health and fee rows that name their student by permanent number only; contacts by key.
    "health-by-number": Variant(drop_columns={"MED": ["SN"], "MHS": ["SN"], "IMM": ["SN"], "FEE": ["SN"]}),
    # Contacts by permanent number while fees keep the student key, and medical conditions
    # that name no student at all.
    "contacts-by-number": Variant(drop_columns={"CON": ["SN"], "MHS": ["SN", "PID"]}),
    # A required field of an optional table, and a required table, missing.
    "no-immunization-note": Variant(drop_columns={"IMM": ["PC"]}),
    "no-period-suffix": Variant(drop_columns={"GRP": ["S12"]}),
    "no-fees": Variant(drop_tables=["FEE"]),
}
