"""Tiny deterministic pictures for the photo folder of a generated Ilvane database.

Written with the standard library only, so that no image tool is needed to make a
test database. Each picture is a flat square of one colour with a darker diagonal,
enough for a converter to read and write back.
"""

import struct
import zlib

SIZE = 8


def _pixels(colour):
    r, g, b = colour
    dark = (r // 2, g // 2, b // 2)
    return [[dark if x == y else colour for x in range(SIZE)] for y in range(SIZE)]


def png(colour):
    """PNG bytes (8-bit RGB, no interlace) of one SIZE x SIZE picture."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in _pixels(colour))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def bmp(colour):
    """BMP bytes (24-bit, bottom-up rows padded to four bytes) of one SIZE x SIZE picture."""
    row_bytes = (SIZE * 3 + 3) & ~3
    rows = []
    for row in reversed(_pixels(colour)):
        line = bytes(c for r, g, b in row for c in (b, g, r))
        rows.append(line + b"\x00" * (row_bytes - len(line)))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + data


def corrupt():
    """Bytes that start like a JPEG file and then stop: a picture no reader accepts."""
    return b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + b"not really a picture"
