"""Deterministic portrait pictures for the photo folder of a generated Ilvane database.

Written with the standard library only, so that no image tool is needed to make a
test database. A portrait is a background shading from top to bottom, shoulders in the
person's colour and a head above them: flat enough to write quickly at any size, real
enough for a converter to decode and encode as it would a school photo. The same
picture can be written as PNG, BMP, GIF or PPM.
"""

import struct
import zlib

# Shades of the background; GIF pictures hold them in their 256-entry palette.
_SHADES = 64
_SKIN = (224, 172, 140)


def _ellipse_span(y, cx, cy, rx, ry, width):
    """The [x0, x1) columns of row y inside the ellipse, or None."""
    dy = (y + 0.5 - cy) / ry
    if abs(dy) >= 1:
        return None
    half = rx * (1 - dy * dy) ** 0.5
    x0, x1 = max(0, int(round(cx - half))), min(width, int(round(cx + half)))
    return (x0, x1) if x0 < x1 else None


class Portrait:
    """One picture of width x height pixels: each row is a background shade with the
    spans of the shoulders and the head painted over it."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        r, g, b = colour
        top, bottom = (r // 4 + 150, g // 4 + 150, b // 4 + 170), (r // 3, g // 3, b // 3)
        self.palette = [tuple(t + (d - t) * s // (_SHADES - 1) for t, d in zip(top, bottom))
                        for s in range(_SHADES)]
        self.palette += [_SKIN, tuple(colour)]
        self.skin, self.shirt = _SHADES, _SHADES + 1
        cx = width / 2
        self.rows = []  # (shade, [(x0, x1, palette index) ...]) per row, top to bottom
        for y in range(height):
            spans = []
            body = _ellipse_span(y, cx, height * 1.05, width * 0.42, height * 0.38, width)
            if body:
                spans.append(body + (self.shirt,))
            head = _ellipse_span(y, cx, height * 0.40, width * 0.21, height * 0.24, width)
            if head:
                spans.append(head + (self.skin,))
            self.rows.append((y * _SHADES // height, spans))

    def _pixel_rows(self, pixel):
        """Rows as bytes, each pixel written by pixel(palette index) (bytes of one pixel)."""
        pixels = [pixel(i) for i in range(len(self.palette))]
        for shade, spans in self.rows:
            row = bytearray(pixels[shade] * self.width)
            for x0, x1, index in spans:
                size = len(pixels[index])
                row[x0 * size:x1 * size] = pixels[index] * (x1 - x0)
            yield bytes(row)

    def png(self, level=6):
        """PNG bytes (8-bit RGB, no interlace)."""

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        raw = b"".join(b"\x00" + row for row in self._pixel_rows(lambda i: bytes(self.palette[i])))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, level))
                + chunk(b"IEND", b""))

    def bmp(self):
        """BMP bytes (24-bit, bottom-up rows padded to four bytes)."""
        pad = b"\x00" * ((4 - self.width * 3 % 4) % 4)
        rows = list(self._pixel_rows(lambda i: bytes(reversed(self.palette[i]))))
        data = b"".join(row + pad for row in reversed(rows))
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
        return header + info + data

    def ppm(self):
        """Binary PPM (P6) bytes."""
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        return header + b"".join(self._pixel_rows(lambda i: bytes(self.palette[i])))

    def gif(self):
        """GIF89a bytes with a 256-entry palette. The LZW stream holds one code per pixel
        and starts over (clear code) before the code table would need 10-bit codes, which
        every decoder reads and which needs no compressor."""
        palette = b"".join(bytes(c) for c in self.palette) + b"\x00\x00\x00" * (256 - len(self.palette))
        clear, end = 256, 257
        codes = [clear]
        run = 0
        for row in self._pixel_rows(lambda i: bytes((i,))):
            for index in row:
                if run == 250:
                    codes.append(clear)
                    run = 0
                codes.append(index)
                run += 1
        codes.append(end)
        packed, bits, count = bytearray(), 0, 0
        for code in codes:  # 9-bit codes, least significant bit first
            bits |= code << count
            count += 9
            while count >= 8:
                packed.append(bits & 0xFF)
                bits >>= 8
                count -= 8
        if count:
            packed.append(bits & 0xFF)
        blocks = b"".join(bytes((len(packed[i:i + 255]),)) + bytes(packed[i:i + 255])
                          for i in range(0, len(packed), 255))
        screen = struct.pack("<6sHHBBB", b"GIF89a", self.width, self.height, 0xF7, 0, 0)
        image = struct.pack("<BHHHHB", 0x2C, 0, 0, self.width, self.height, 0)
        return screen + palette + image + b"\x08" + blocks + b"\x00" + b"\x3b"


def corrupt():
    """Bytes that start like a JPEG file and then stop: a picture no reader accepts."""
    return b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + b"not really a picture"
