"""TYP: one test table holding a value of every Access column kind, with the edge cases
a reader of Access files has to get right (NULL beside the empty text, dates before
30 December 1899 and after 2700, the extremes of the integer and currency ranges,
text that cannot be stored compressed, memo values inline, on one long-value page
and spread over several). It is written only for the "types" variant.
"""

LONG_MEMO = "".join("Line %04d of a long note; Zoë wrote it. " % n for n in range(150))  # > 5000 chars
MEDIUM_MEMO = "Ünïcode memo " * 150  # one long-value page


def type_rows():
    return [
        dict(K=1),
        dict(K=2, BT=1, BY=255, SI=-32768, LG=2147483647, CY="922337203685477.5807", SG=2.5, DB=100.0,
             DT="1899-12-29 06:00:00", TX="", ME="", GU="{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
             NU="-12.50", BN=b"\x00\x01\xff", OL=b"\x89PNG\r\n\x1a\n"),
        dict(K=3, BT=0, BY=0, SI=32767, LG=-2147483648, CY="-12.3456", SG=-0.125, DB=0.00001,
             DT="1800-01-01 00:00:00", TX="\u0141ukasz \u6771\u4eac \u0100", ME=LONG_MEMO,
             NU="12345678901234.5678", BN=b"", OL=b"x" * 3000),
        dict(K=4, BT=1, BY=7, SI=0, LG=0, CY="0.0001", SG=0.0, DB=12.5, DT="2800-05-05 13:14:15", TX="Zo\u00eb",
             ME=MEDIUM_MEMO, NU="0", GU="{00000000-0000-0000-0000-000000000001}"),
        dict(K=5, BT=0, BY=1, SI=-1, LG=-1, CY="-922337203685477.5808", SG=1e10, DB=-1.5e300,
             DT="1899-12-30 00:00:00", TX="tab\there", ME="line\r\nbreak", NU="-0.0001"),
        dict(K=6, DT="2026-12-13 23:59:59", TX="UPPER lower", ME="x", CY="100", NU="100"),
    ]
