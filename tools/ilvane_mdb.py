"""A minimal Jet 4 (Access 2000) file writer for the generated Ilvane tables.

Nothing installable on Debian can create .mdb files, so the generator writes them
itself. The files hold what a reader needs and no more: the database definition
page (page 0) with its RC4-masked block, the global page-usage map (page 1), the
MSysObjects catalogue (table definition on page 2), one table definition per user
table, data pages, long-value (LVAL) pages for long memo values and the usage-map
rows of every table. There are no indexes, relationships or queries.

Layout notes (all integers little-endian, pages of 4096 bytes):
  data page    01 01 free(2) owner-tdef(4) 0(4) rows(2) row-offsets(2 each) ... rows from the end
  row          columns(2) fixed-area var-data eod(2) var-offsets(2 each, last first) var-count(2) null-mask
  memo field   length(3) kind(1: 80 inline, 40 one LVAL row, 00 chained LVAL rows) page-row(4) 0(4) [inline data]
The null mask has one bit per column (1 = a value); a Yes/No column keeps its value
there. Text is UCS-2, written in the compressed form (FF FE, then one byte per
character, a 00 byte switching to two-byte characters and back) where that is shorter.
"""

import datetime
import math
import re
import struct
from decimal import Decimal

PAGE = 4096
DATA_HEADER = 14  # page type .. row count
ROW_LIMIT = PAGE - DATA_HEADER - 2
INLINE_MEMO_LIMIT = 64  # longer memo values go to LVAL pages
LVAL_CHUNK = PAGE - DATA_HEADER - 2 - 4  # data bytes per chained LVAL row

# Column type codes.
BOOL, BYTE, INT, LONG, MONEY, SINGLE, DOUBLE, DATETIME = 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08
BINARY, TEXT, OLE, MEMO, GUID, NUMERIC = 0x09, 0x0A, 0x0B, 0x0C, 0x0F, 0x10
FIXED_SIZES = {BOOL: 1, BYTE: 1, INT: 2, LONG: 4, MONEY: 8, SINGLE: 4, DOUBLE: 8, DATETIME: 8, GUID: 16,
               NUMERIC: 17}

# Header block masked with RC4 (key C7 DA 39 6B) from offset 0x18, 128 bytes in Jet 4.
HEADER_KEY = bytes([0xC7, 0xDA, 0x39, 0x6B])
HEADER_MASK_START, HEADER_MASK_LENGTH = 0x18, 128
PASSWORD_OFFSET, PASSWORD_LENGTH = 0x42, 40
SORT_ORDER_OFFSET, CREATION_DATE_OFFSET = 0x6E, 0x72
# A fixed creation date keeps the output byte-identical from run to run.
CREATION_DATE = 45536.5  # 2024-09-01 12:00

# MSysObjects ids of the containers; user tables take the page number of their definition.
TABLES_CONTAINER, DATABASES_CONTAINER, RELATIONSHIPS_CONTAINER, MSYSDB_ID = (
    0x0F000000, 0x0F000001, 0x0F000002, 0x0F000003)
SYSTEM_FLAGS = 0x80000002 - (1 << 32)  # Flags is a signed 32-bit column

EPOCH = datetime.datetime(1899, 12, 30)


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


class Column:
    """One column: its name, Jet type code and size (characters for text, bytes for binary)."""

    def __init__(self, name, kind, size=0, precision=0, scale=0):
        self.name, self.kind, self.size = name, kind, size
        self.precision, self.scale = precision, scale
        self.fixed = kind in FIXED_SIZES
        self.length = FIXED_SIZES.get(kind, 0)
        if kind == TEXT:
            self.length = size * 2
        elif kind == BINARY:
            self.length = size
        self.number = self.fixed_offset = self.var_index = 0


_DECLARED = [
    (r"INTEGER$", lambda m: (LONG,)), (r"SMALLINT$", lambda m: (INT,)), (r"TINYINT$", lambda m: (BYTE,)),
    (r"BIT$", lambda m: (BOOL,)), (r"REAL$|DOUBLE$", lambda m: (DOUBLE,)), (r"FLOAT$", lambda m: (SINGLE,)),
    (r"MONEY$", lambda m: (MONEY,)), (r"TEXT$", lambda m: (MEMO,)), (r"DATETIME$|TIMESTAMP$", lambda m: (DATETIME,)),
    (r"GUID$", lambda m: (GUID,)), (r"BLOB$", lambda m: (OLE,)),
    (r"VARCHAR\((\d+)\)$", lambda m: (TEXT, int(m.group(1)))),
    (r"VARBINARY\((\d+)\)$", lambda m: (BINARY, int(m.group(1)))),
    (r"DECIMAL\((\d+),(\d+)\)$", lambda m: (NUMERIC, 0, int(m.group(1)), int(m.group(2)))),
]


def column_for(name, declared):
    """The Jet column for a column declared the SQLite way (INTEGER, VARCHAR(40), TEXT ...)."""
    for pattern, make in _DECLARED:
        m = re.match(pattern, declared)
        if m:
            return Column(name, *make(m))
    raise ValueError("no Jet type for %s %s" % (name, declared))


def lay_out(columns):
    """Numbers the columns and gives each fixed column its offset and each variable one its slot."""
    fixed_offset = var_index = 0
    for number, col in enumerate(columns):
        col.number = number
        if col.kind == BOOL:
            col.fixed_offset = fixed_offset  # a Yes/No value lives in the null mask
        elif col.fixed:
            col.fixed_offset = fixed_offset
            fixed_offset += col.length
        else:
            col.var_index = var_index
            var_index += 1
    return fixed_offset, var_index


# ---- values -------------------------------------------------------------------------------

def jet_text(text):
    """UCS-2 bytes of text, compressed (FF FE ...) when that is shorter and possible."""
    units = text.encode("utf-16-le")
    codes = [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)]
    # A unit whose low byte is 0 would read as a mode switch: such text stays plain.
    if not codes or any(c & 0xFF == 0 for c in codes):
        return units
    out = bytearray(b"\xff\xfe")
    compressed = True
    for c in codes:
        narrow = c < 0x100
        if narrow != compressed:
            out.append(0)
            compressed = narrow
        out += bytes([c]) if narrow else struct.pack("<H", c)
    return bytes(out) if len(out) < len(units) else units


def date_value(text):
    """The day number of 'YYYY-MM-DD[ HH:MM:SS]': days since 1899-12-30, the time of day as
    the fraction, which counts forward in time also before that day (-1.25 is 29 Dec 06:00)."""
    if len(text) == 10:
        text += " 00:00:00"
    moment = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
    day = datetime.datetime(moment.year, moment.month, moment.day)
    days = (day - EPOCH).days
    fraction = (moment - day).total_seconds() / 86400.0
    return days + fraction if days >= 0 else days - fraction


def money_bytes(value):
    scaled = int((Decimal(str(value)) * 10000).to_integral_value())
    return struct.pack("<q", scaled)


def numeric_bytes(value, scale):
    scaled = int((Decimal(str(value)).scaleb(scale)).to_integral_value())
    magnitude = abs(scaled).to_bytes(16, "little")
    words = [magnitude[i:i + 4] for i in range(0, 16, 4)]  # least significant first
    return bytes([0x80 if scaled < 0 else 0x00]) + b"".join(reversed(words))


def guid_bytes(text):
    h = text.strip("{}").replace("-", "")
    raw = bytes.fromhex(h)
    return raw[3::-1] + raw[5:3:-1] + raw[7:5:-1] + raw[8:]


def fixed_bytes(col, value):
    if col.kind == BYTE:
        return struct.pack("<B", int(value))
    if col.kind == INT:
        return struct.pack("<h", int(value))
    if col.kind == LONG:
        return struct.pack("<i", int(value))
    if col.kind == MONEY:
        return money_bytes(value)
    if col.kind == SINGLE:
        return struct.pack("<f", float(value))
    if col.kind == DOUBLE:
        return struct.pack("<d", float(value))
    if col.kind == DATETIME:
        return struct.pack("<d", date_value(value))
    if col.kind == GUID:
        return guid_bytes(value)
    if col.kind == NUMERIC:
        return numeric_bytes(value, col.scale)
    raise ValueError(col.kind)


# ---- pages ----------------------------------------------------------------------------------

class DataPage:
    """A data page being filled with rows from its end towards its row-offset table."""

    def __init__(self, number, owner):
        self.number, self.owner, self.rows = number, owner, []

    def free(self):
        return PAGE - DATA_HEADER - sum(len(r) + 2 for r in self.rows)

    def add(self, row):
        self.rows.append(row)
        return len(self.rows) - 1

    def render(self):
        page = bytearray(PAGE)
        owner = self.owner if isinstance(self.owner, bytes) else struct.pack("<I", self.owner)
        struct.pack_into("<BBH4sIH", page, 0, 0x01, 0x01, self.free(), owner, 0, len(self.rows))
        end = PAGE
        for i, row in enumerate(self.rows):
            start = end - len(row)
            page[start:end] = row
            struct.pack_into("<H", page, DATA_HEADER + 2 * i, start)
            end = start
        return bytes(page)


class Writer:
    """Lays out the pages of one file; write() returns its bytes."""

    def __init__(self, password=""):
        self.pages = {}  # number -> bytes, or a DataPage to render last
        self.next_page = 3
        self.password = password

    def allocate(self):
        number = self.next_page
        self.next_page += 1
        return number

    # -- long values --
    def long_value(self, data):
        """The 12-byte memo header for data, placing the data inline or on LVAL pages."""
        if len(data) <= INLINE_MEMO_LIMIT:
            return struct.pack("<I", len(data) | 0x80000000) + bytes(8) + data
        if len(data) <= LVAL_CHUNK + 4:
            page = DataPage(self.allocate(), b"LVAL")
            self.pages[page.number] = page
            row = page.add(data)
            return struct.pack("<IiI", len(data) | 0x40000000, page.number << 8 | row, 0)
        chunks = [data[i:i + LVAL_CHUNK] for i in range(0, len(data), LVAL_CHUNK)]
        pages = [DataPage(self.allocate(), b"LVAL") for _ in chunks]
        for i, (page, chunk) in enumerate(zip(pages, chunks)):
            following = pages[i + 1].number << 8 if i + 1 < len(pages) else 0
            page.add(struct.pack("<i", following) + chunk)
            self.pages[page.number] = page
        return struct.pack("<IiI", len(data), pages[0].number << 8, 0)

    def row_bytes(self, columns, fixed_size, var_count, values):
        fixed = bytearray(fixed_size)
        mask = bytearray((len(columns) + 7) // 8)
        var_data = [b""] * var_count
        for col in columns:
            value = values.get(col.name)
            if col.kind == BOOL:
                present = bool(value)
            else:
                present = value is not None
                if present and col.fixed:
                    data = fixed_bytes(col, value)
                    fixed[col.fixed_offset:col.fixed_offset + len(data)] = data
                elif present and col.kind in (TEXT, MEMO):
                    text = jet_text(str(value))
                    if col.kind == TEXT and len(text) > col.length:
                        raise ValueError("%s: %r is longer than %d characters" % (col.name, value, col.size))
                    var_data[col.var_index] = text if col.kind == TEXT else self.long_value(text)
                elif present and col.kind == BINARY:
                    var_data[col.var_index] = bytes(value)
                elif present and col.kind == OLE:
                    var_data[col.var_index] = self.long_value(bytes(value))
            if present:
                mask[col.number // 8] |= 1 << (col.number % 8)
        row = bytearray(struct.pack("<H", len(columns)))
        row += fixed
        offsets = []
        for data in var_data:
            offsets.append(len(row))
            row += data
        if var_count:
            row += struct.pack("<H", len(row))  # end of the variable data
            for offset in reversed(offsets):
                row += struct.pack("<H", offset)
            row += struct.pack("<H", var_count)
        row += mask
        if len(row) > ROW_LIMIT:
            raise ValueError("row of %d bytes does not fit a page" % len(row))
        return bytes(row)

    def data_pages(self, tdef_page, rows):
        pages = []
        for row in rows:
            if not pages or pages[-1].free() < len(row) + 2:
                pages.append(DataPage(self.allocate(), tdef_page))
                self.pages[pages[-1].number] = pages[-1]
            pages[-1].add(row)
        return [p.number for p in pages]

    # -- table definitions --
    @staticmethod
    def tdef_body(columns, rows, var_count, system, used_map, free_map):
        body = bytearray(55)  # from offset 8 of the first page
        struct.pack_into("<I", body, 8, rows)  # offset 16: row count
        body[32] = 0x53 if system else 0x4E    # offset 40: table kind
        struct.pack_into("<HHH", body, 33, len(columns), var_count, len(columns))
        struct.pack_into("<ii", body, 39, 0, 0)  # logical and real indexes
        struct.pack_into("<ii", body, 47, used_map, free_map)
        for col in columns:
            entry = bytearray(25)
            entry[0] = col.kind
            struct.pack_into("<HHH", entry, 5, col.number, col.var_index if not col.fixed else 0, col.number)
            if col.kind == NUMERIC:
                entry[11], entry[12] = col.precision, col.scale
            elif col.kind in (TEXT, MEMO):
                struct.pack_into("<HH", entry, 11, 0x0409, 0)  # General sort order
            entry[15] = (0x01 if col.fixed else 0x00) | 0x02
            entry[16] = 0x01 if col.kind in (TEXT, MEMO) else 0x00  # compressed Unicode allowed
            struct.pack_into("<HH", entry, 21, col.fixed_offset, col.length)
            body += entry
        for col in columns:
            name = col.name.encode("utf-16-le")
            body += struct.pack("<H", len(name)) + name
        body += b"\xff\xff"
        struct.pack_into("<I", body, 0, len(body) + 8)
        return bytes(body)

    @staticmethod
    def tdef_pages(body):
        """The body split over definition pages (8-byte page header each)."""
        size = PAGE - 8
        return [body[i:i + size] for i in range(0, len(body), size)] or [b""]

    def write(self, tables):
        """tables: [(name, [Column], [row dict])] in catalogue order; returns the file bytes."""
        system_columns = [Column("Id", LONG), Column("ParentId", LONG), Column("Name", TEXT, 255),
                          Column("Type", INT), Column("DateCreate", DATETIME), Column("DateUpdate", DATETIME),
                          Column("Flags", LONG), Column("Database", MEMO), Column("Connect", MEMO),
                          Column("ForeignName", TEXT, 255), Column("Lv", OLE), Column("LvProp", OLE),
                          Column("LvModule", OLE), Column("LvExtra", OLE)]
        catalogue = [("MSysObjects", system_columns, None, True)] + [(n, c, r, False) for n, c, r in tables]
        layouts = {}
        tdef_pages = {}
        for name, columns, _, system in catalogue:
            layouts[name] = lay_out(columns)
            probe = self.tdef_body(columns, 0, layouts[name][1], system, 0, 0)
            count = len(self.tdef_pages(probe))
            first = 2 if system else self.allocate()
            numbers = [first] + [self.allocate() for _ in range(count - 1)]
            tdef_pages[name] = numbers

        created = "%s 12:00:00" % (EPOCH + datetime.timedelta(days=int(CREATION_DATE))).date()
        objects = [dict(Id=TABLES_CONTAINER, ParentId=TABLES_CONTAINER, Name="Tables", Type=3, Flags=SYSTEM_FLAGS),
                   dict(Id=DATABASES_CONTAINER, ParentId=TABLES_CONTAINER, Name="Databases", Type=3,
                        Flags=SYSTEM_FLAGS),
                   dict(Id=RELATIONSHIPS_CONTAINER, ParentId=TABLES_CONTAINER, Name="Relationships", Type=3,
                        Flags=SYSTEM_FLAGS),
                   dict(Id=MSYSDB_ID, ParentId=DATABASES_CONTAINER, Name="MSysDb", Type=2, Flags=SYSTEM_FLAGS)]
        for name, _, _, system in catalogue:
            objects.append(dict(Id=tdef_pages[name][0], ParentId=TABLES_CONTAINER, Name=name, Type=1,
                                Flags=SYSTEM_FLAGS if system else 0))
        for obj in objects:
            obj.update(DateCreate=created, DateUpdate=created)

        data = {}
        for name, columns, rows, _ in catalogue:
            fixed_size, var_count = layouts[name]
            rows = objects if rows is None else rows
            encoded = [self.row_bytes(columns, fixed_size, var_count, row) for row in rows]
            data[name] = (len(encoded), self.data_pages(tdef_pages[name][0], encoded))

        # Usage maps: one map row and one free-space row per table, on pages after the data.
        map_bytes = (self.next_page + 7) // 8
        map_rows = []
        for name, _, _, _ in catalogue:
            used = bytearray(map_bytes)
            for number in data[name][1]:
                used[number // 8] |= 1 << (number % 8)
            map_rows.append(b"\x00" + struct.pack("<I", 0) + bytes(used))
            map_rows.append(b"\x00" + struct.pack("<I", 0) + bytes(map_bytes))
        pointers = []
        page = None
        for row in map_rows:
            if page is None or page.free() < len(row) + 2:
                page = DataPage(self.allocate(), 0)
                self.pages[page.number] = page
            pointers.append(page.number << 8 | page.add(row))

        for i, (name, columns, _, system) in enumerate(catalogue):
            body = self.tdef_body(columns, data[name][0], layouts[name][1], system, pointers[2 * i],
                                  pointers[2 * i + 1])
            numbers = tdef_pages[name]
            parts = self.tdef_pages(body)
            assert len(parts) == len(numbers)
            for j, part in enumerate(parts):
                page = bytearray(PAGE)
                following = numbers[j + 1] if j + 1 < len(numbers) else 0
                struct.pack_into("<BBHI", page, 0, 0x02, 0x01, PAGE - 8 - len(part), following)
                page[8:8 + len(part)] = part
                self.pages[numbers[j]] = bytes(page)

        total = self.next_page
        everything = bytearray((total + 7) // 8)
        for number in range(total):
            everything[number // 8] |= 1 << (number % 8)
        global_map = DataPage(1, 0)
        global_map.add(b"\x00" + struct.pack("<I", 0) + bytes(everything))
        self.pages[1] = global_map
        self.pages[0] = self.header()
        out = bytearray()
        for number in range(total):
            page = self.pages[number]
            out += page.render() if isinstance(page, DataPage) else page
        return bytes(out)

    def header(self):
        page = bytearray(PAGE)
        page[0:4] = b"\x00\x01\x00\x00"
        page[4:20] = b"Standard Jet DB\x00"
        struct.pack_into("<I", page, 0x14, 1)  # Jet 4
        block = bytearray(HEADER_MASK_LENGTH)

        def put(offset, data):
            block[offset - HEADER_MASK_START:offset - HEADER_MASK_START + len(data)] = data

        put(0x3C, struct.pack("<H", 1252))
        put(0x3E, bytes(4))  # no page encoding key
        put(SORT_ORDER_OFFSET, struct.pack("<I", 0x0409))
        put(CREATION_DATE_OFFSET, struct.pack("<d", CREATION_DATE))
        password = self.password.encode("utf-16-le")[:PASSWORD_LENGTH].ljust(PASSWORD_LENGTH, b"\x00")
        # The database password is stored masked with the whole days of the creation date.
        mask = struct.pack("<i", int(math.floor(CREATION_DATE))) * (PASSWORD_LENGTH // 4)
        put(PASSWORD_OFFSET, bytes(a ^ b for a, b in zip(password, mask)))
        page[HEADER_MASK_START:HEADER_MASK_START + HEADER_MASK_LENGTH] = rc4(HEADER_KEY, bytes(block))
        return bytes(page)


def write_mdb(path, tables, password=""):
    """Writes tables [(name, [(column, declared type)], [row dict])] as a Jet 4 file at path."""
    jet_tables = [(name, [column_for(c, t) for c, t in columns], rows) for name, columns, rows in tables]
    data = Writer(password).write(jet_tables)
    with open(path, "wb") as f:
        f.write(data)
