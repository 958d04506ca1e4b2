#!/usr/bin/env python3
"""Writes the hand-made game files of tests/data/formats/ and the BMP files that
converting each must give, byte by byte from the layouts themselves: nothing here
uses the program's own code, so that a reading rule that the program and its sample
generator get wrong together still fails a test.

    tests/data/make_fixtures.py [OUT_DIR]      (default: formats/ beside this script)

OUT_DIR/<case>/ holds a game file's bytes, OUT_DIR/expected/ the BMP files that
converting them must write (each kept once: the same picture in two layouts gives
the same file), and OUT_DIR/cases.txt what each case runs:

    case <name> <mode word> <input name>   a case and its command line
    out <text>                             one line that the run prints, in order
    bmp <output> <expected>                an output it writes, the same bytes as
                                           expected/<expected>

Every picture is as small as its layout allows. The files change only when this
script does; run it again after changing it and commit what it writes.
"""

import os
import shutil
import struct
import sys

# --- Colours -----------------------------------------------------------------------
#
# A raw palette is 256 big-endian 16-bit values: bit 15 unused, bits 14-10 blue, 9-5
# green, 4-0 red. A BMP colour table holds, for each, blue, green, red and a zero byte,
# each component c as c * 255 // 31 (multiplied first, the quotient truncated).


def raw_colour(blue, green, red, bit15=0):
    return bit15 << 15 | blue << 10 | green << 5 | red


def raw_palette(seed):
    """256 colours that differ from entry to entry and from seed to seed. Entry 0 is
    never black (a packed file's second palette is told by its first two bytes), and
    entries 1 to 5 are the corners of the scale: pure blue, green and red, white with
    bit 15 set, and black with only bit 15 set (the bit is ignored)."""
    colours = []
    for i in range(256):
        red = (i + seed) % 32
        green = (3 * i + 5 * seed) % 32
        blue = (7 * i + 11 * seed) % 32
        colours.append(raw_colour(blue, green, red, bit15=i % 2))
    colours[0] = raw_colour(seed % 32, 1, (seed + 1) % 32 or 1)
    colours[1:6] = [0x7C00, 0x03E0, 0x001F, 0xFFFF, 0x8000]
    return b"".join(struct.pack(">H", v) for v in colours)


def colour_table(palette):
    table = bytearray()
    for i in range(256):
        (v,) = struct.unpack_from(">H", palette, 2 * i)
        blue, green, red = (v >> 10) & 31, (v >> 5) & 31, v & 31
        table += bytes([blue * 255 // 31, green * 255 // 31, red * 255 // 31, 0])
    assert table[4:20] == bytes([255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0])
    return bytes(table)


# --- BMP output --------------------------------------------------------------------
#
# A 14-byte file header and a 40-byte information header, little-endian, then the
# 1024-byte colour table at 54 and the pixel rows at 1078, bottom row first, each row
# `width` bytes (every width here is a multiple of 4: no padding).

def bmp_file(width, height, table, pixels):
    assert len(pixels) == width * height and width % 4 == 0 and len(table) == 1024
    header = b"BM" + struct.pack("<IHHI", width * height + 1078, 0, 0, 1078)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, 0, 0, 0, 0, 0)
    rows = b"".join(pixels[y * width:(y + 1) * width] for y in reversed(range(height)))
    out = header + info + table + rows
    assert len(out) == width * height + 1078
    return out


# --- Tile maps ---------------------------------------------------------------------
#
# A map entry is 4 bytes: an attribute (0x00, 0x40, 0x80 or 0xC0, all placed alike)
# and a 24-bit big-endian pattern number. A pattern is 64 bytes, 8 rows of 8 pixels.
# Entries are walked in row order (every map here is at most 64 cells wide, so the
# file's order is the row order); an entry whose number is above every number placed
# before it takes the next pattern of the stream, any other copies the cell of the
# first placed entry with its number, or a cell of zeros when no entry has it.

def entry(attribute, number):
    return bytes([attribute]) + number.to_bytes(3, "big")


def pattern(seed):
    """64 pixels, each row and column its own value."""
    return bytes((seed * 37 + 16 * row + 3 * column) % 256 for row in range(8) for column in range(8))


def tile_map(columns, rows, seed, first_number=0, period=3):
    """A map of columns x rows cells: (attribute, number) for each cell in row order.
    It begins with the walk's cases (a first number that may mark a skipped pattern,
    a gap in the numbers, a repeat of a number equal to the last new one, of an older
    one, of one never placed, a number above 65535), then mixes new cells (one in
    `period`) and repeats. The first two entries' attributes are 0, as the palette
    end test of a packed file needs of the map that it reads as a palette."""
    cells = [
        (0x00, first_number),
        (0x00, first_number + 1),
        (0x80, first_number),  # repeat of the first cell
        (0xC0, first_number + 5),  # a gap: one pattern read all the same
        (0x40, first_number + 3),  # below the last new number, never placed: zeros
        (0x40, first_number + 5),  # equal to the last new number: a repeat
        (0x00, 0x012345 + seed),  # the high bytes count
    ]
    last = cells[-1][1]
    while len(cells) < columns * rows:
        i = len(cells)
        if (i + seed) % period == 0:
            last += 1 + i % 2
            cells.append((0x40 * (i % 4), last))
        else:
            cells.append((0x40 * ((i >> 2) % 4), cells[(i * 7 + seed) % i][1]))
    return cells


def render(columns, rows, cells, stream, at=0):
    """The picture that the walk builds (top row first) and the patterns it read."""
    width = columns * 8
    pixels = bytearray(width * rows * 8)
    placed = {}
    last = -1
    read = 0
    for i, (_, number) in enumerate(cells):
        cx, cy = i % columns, i // columns
        if number > last:
            block = stream[at + 64 * read:at + 64 * read + 64].ljust(64, b"\0")
            read += 1
            last = number
            placed.setdefault(number, i)
        else:
            source = placed.get(number)
            block = bytearray(64)
            if source is not None:
                sx, sy = source % columns, source // columns
                block = b"".join(pixels[(sy * 8 + r) * width + sx * 8:(sy * 8 + r) * width + sx * 8 + 8]
                                 for r in range(8))
        for r in range(8):
            start = (cy * 8 + r) * width + cx * 8
            pixels[start:start + 8] = block[8 * r:8 * r + 8]
    return bytes(pixels), read


def new_patterns(cells, seed):
    """The stream of patterns that the walk of `cells` reads, one for each new number."""
    count, last = 0, -1
    for _, number in cells:
        if number > last:
            count, last = count + 1, number
    return b"".join(pattern(seed + k) for k in range(count))


def map_bytes(cells):
    return b"".join(entry(a, n) for a, n in cells)


JUNK = b"\xEE" * 64  # a pattern that no picture shows: bytes that must be skipped


# --- The cases ---------------------------------------------------------------------

class Case:
    def __init__(self, name, mode, named):
        self.name, self.mode, self.named = name, mode, named
        self.files, self.lines, self.bmps, self.pictures = {}, [], [], []

    def picture(self, name, width, height, palette, pixels):
        self.lines.append("-->" + name)
        self.bmps.append((name, bmp_file(width, height, colour_table(palette), pixels)))
        self.pictures.append((palette, pixels))


def mode0():
    """A single set of 8 x 8 cells (64 entries, the smallest size of the table): its
    first entry's number 2 skips the first pattern of the pattern member; the palette
    member has bytes behind its palette and the map member 3 behind its last entry,
    none of them read."""
    case = Case("mode0-set", "-M0", "SMALL.CL")
    palette = raw_palette(3)
    cells = tile_map(8, 8, 0, first_number=2)
    patterns = new_patterns(cells, 40)
    case.files["SMALL.CL"] = palette + b"\x12" * 16
    case.files["SMALL.A"] = map_bytes(cells) + b"\x40\x00\x00"
    case.files["SMALL.CG"] = JUNK + patterns
    pixels, read = render(8, 8, cells, case.files["SMALL.CG"], at=64)
    assert read * 64 == len(patterns)
    case.lines += ["open SMALL.CL", "open SMALL.A", "open SMALL.CG"]
    case.picture("SMALL.BMP", 64, 64, palette, pixels)
    return case


def mode0_strips():
    """A single set of 80 x 32 cells, the smallest size of the table wider than 64
    cells: its map member holds the left 64 columns of every row first, then the other
    16 of every row. Named by its pattern member."""
    case = Case("mode0-strips", "-M0", "WIDE.CG")
    palette = raw_palette(7)
    cells = tile_map(80, 32, 6, period=37)
    in_file = [cells[y * 80 + x] for y in range(32) for x in range(64)]
    in_file += [cells[y * 80 + x] for y in range(32) for x in range(64, 80)]
    case.files["WIDE.CL"] = palette
    case.files["WIDE.A"] = map_bytes(in_file)
    case.files["WIDE.CG"] = new_patterns(cells, 70)
    pixels, _ = render(80, 32, cells, case.files["WIDE.CG"])
    case.lines += ["open WIDE.CL", "open WIDE.A", "open WIDE.CG"]
    case.picture("WIDE.BMP", 640, 256, palette, pixels)
    return case


def mode1():
    """A multi-image set of two 36 x 18-cell pictures: a map member of 40960 bytes
    (blocks of 2592 bytes, each on a 4096-byte stride), palettes on 2048-byte records,
    the last one cut right behind its 512 bytes, and pattern areas on 2048-byte
    boundaries. The first picture skips a pattern and reads 31, 32 in all: its area
    is 4096 bytes, not 2048."""
    case = Case("mode1-multi-set", "-M1", "TWOCL.DAT")
    palettes = [raw_palette(5), raw_palette(9)]
    block, stride = 2592, 4096
    first = tile_map(36, 18, 1, first_number=2)
    # Cut the first picture's new numbers to exactly 31, so that with the skipped one
    # it passes 32 patterns.
    last, count = -1, 0
    for i, (attribute, number) in enumerate(first):
        if number > last:
            if count == 31:
                first[i] = (attribute, last)
                continue
            count, last = count + 1, number
    second = tile_map(36, 18, 2)
    maps = bytearray(40960)
    maps[0:block] = map_bytes(first)
    maps[stride:stride + block] = map_bytes(second)
    first_patterns = new_patterns(first, 60)
    second_patterns = new_patterns(second, 100)
    assert len(first_patterns) == 31 * 64
    areas = JUNK + first_patterns + JUNK * 32  # 32 passed: 32 more skipped
    second_at = len(areas)
    assert second_at == 4096
    areas += second_patterns + JUNK * 3
    case.files["TWOCL.DAT"] = palettes[0] + b"\x34" * 1536 + palettes[1]
    case.files["TWOA.DAT"] = bytes(maps)
    case.files["TWOCG.DAT"] = areas
    case.lines += ["open TWOCL.DAT", "open TWOA.DAT", "open TWOCG.DAT"]
    for k, (cells, at) in enumerate([(first, 64), (second, second_at)]):
        pixels, _ = render(36, 18, cells, areas, at=at)
        case.picture("TWO%d.BMP" % (k + 1), 288, 144, palettes[k], pixels)
    return case


# The pictures of the packed files, 40 x 28 cells, few of them new: the second is in
# both layouts, so that each layout must give the same BMP for it.
PACKED_PALETTES = [raw_palette(17), raw_palette(13)]
PACKED_MAPS = [tile_map(40, 28, 4, period=37), tile_map(40, 28, 3, first_number=2, period=37)]
PACKED_PATTERN_SEEDS = [180, 140]


def mode2_one_palette():
    """A packed file in its one-palette layout (bytes 512 and 513 zero): a palette,
    the 40 x 28-cell map at 512 and the patterns at 4992. The record that would be the
    second palette is the map's first 512 bytes, whose colours 0 and 2 are zero: one
    picture. Its first entry skips a pattern."""
    case = Case("mode2-one-palette", "-M2", "ONEPAL.DAT")
    palette = PACKED_PALETTES[1]
    cells = PACKED_MAPS[1]
    data = palette + map_bytes(cells)
    assert len(data) == 4992 and data[512:514] == b"\0\0" and data[512:514] + data[516:518] == b"\0" * 4
    data += JUNK + new_patterns(cells, PACKED_PATTERN_SEEDS[1])
    case.files["ONEPAL.DAT"] = data
    pixels, _ = render(40, 28, cells, data, at=4992 + 64)
    case.lines.append("open ONEPAL.DAT")
    case.picture("ONEPAL1.BMP", 320, 224, palette, pixels)
    return case


def mode2_two_palettes():
    """A packed file in its two-palette layout (byte 512 or 513 nonzero): palettes at
    0 and 512, maps at 1024 and 5504, the patterns of both pictures from 9984 one
    behind the other. The second picture's first entry skips a pattern where its own
    patterns begin; the third palette read is the first map's first 512 bytes, which
    end the file."""
    case = Case("mode2-two-palettes", "-M2", "TWOPAL.DAT")
    palettes = PACKED_PALETTES
    first, second = PACKED_MAPS
    first_patterns = new_patterns(first, PACKED_PATTERN_SEEDS[0])
    data = palettes[0] + palettes[1] + map_bytes(first) + map_bytes(second)
    assert len(data) == 9984 and data[512:514] != b"\0\0"
    assert data[1024:1026] + data[1028:1030] == b"\0" * 4
    data += first_patterns + JUNK + new_patterns(second, PACKED_PATTERN_SEEDS[1])
    case.files["TWOPAL.DAT"] = data
    case.lines.append("open TWOPAL.DAT")
    for k, (cells, at) in enumerate([(first, 9984), (second, 9984 + len(first_patterns) + 64)]):
        pixels, _ = render(40, 28, cells, data, at=at)
        case.picture("TWOPAL%d.BMP" % (k + 1), 320, 224, palettes[k], pixels)
    return case


def cells_of(pixels, columns, rows):
    """A picture's cells as patterns, row by row."""
    width = columns * 8
    return b"".join(pixels[(cy * 8 + r) * width + cx * 8:(cy * 8 + r) * width + cx * 8 + 8]
                    for cy in range(rows) for cx in range(columns) for r in range(8))


def mode3(packed):
    """A screen file of two records: a palette and 1120 patterns (40 x 28 cells, row by
    row), the first padded to 73728 bytes, the second ending right behind its
    patterns. The records are the packed file's two pictures, cell by cell, so that
    they must give the same BMPs. The base name of seven characters is cut to six in
    the outputs."""
    case = Case("mode3-screens", "-M3", "SCREENS.DAT")
    palettes = [palette for palette, _ in packed.pictures]
    records = [cells_of(pixels, 40, 28) for _, pixels in packed.pictures]
    data = palettes[0] + records[0] + b"\x5A" * 1536 + palettes[1] + records[1]
    assert len(data) == 73728 + 72192
    case.files["SCREENS.DAT"] = data
    case.lines.append("open SCREENS.DAT")
    for k in range(2):
        pixels = bytearray(320 * 224)
        for p in range(1120):
            row, column = p // 40, p % 40
            for r in range(8):
                start = (row * 8 + r) * 320 + column * 8
                pixels[start:start + 8] = records[k][64 * p + 8 * r:64 * p + 8 * r + 8]
        assert bytes(pixels) == packed.pictures[k][1]
        case.picture("SCREEN%d.BMP" % (k + 1), 320, 224, palettes[k], bytes(pixels))
    return case


def mode4():
    """An indexed file of two entries: the image table at 96 and the palette table at
    496, 8-byte entries of big-endian offset and size; a third palette entry of size 0
    ends the tables. The first entry is 20000 bytes (208 whole rows of 96 and 32 bytes
    never read: one 96 x 208 picture); the second 20070 (209 rows: 96 x 208, then the
    209th row read as two rows of 48, 6 bytes never read)."""
    case = Case("mode4-indexed", "-M4", "PICS.IDX")
    palettes = [raw_palette(2), raw_palette(30)]
    sizes = [20000, 20070]
    pixel_data = [bytes((3 * i + i // 96 + 11 * k) % 256 for i in range(size)) for k, size in enumerate(sizes)]
    palette_at = [520, 1032]
    data_at = [1544, 1544 + sizes[0]]
    data = bytearray(b"\x11" * 96)  # not read
    for k in range(2):
        data += struct.pack(">II", data_at[k], sizes[k])
    data += bytes(496 - len(data))
    for k in range(2):
        data += struct.pack(">II", palette_at[k], 512)
    data += struct.pack(">II", 0, 0)
    assert len(data) == palette_at[0]
    data += palettes[0] + palettes[1]
    assert len(data) == data_at[0]
    data += pixel_data[0] + pixel_data[1]
    case.files["PICS.IDX"] = bytes(data)
    case.lines.append("open PICS.IDX")
    case.picture("PICS_1.BMP", 96, 208, palettes[0], pixel_data[0][:96 * 208])
    case.picture("PICS_2.BMP", 96, 208, palettes[1], pixel_data[1][:96 * 208])
    case.picture("PICS_3.BMP", 48, 2, palettes[1], pixel_data[1][96 * 208:96 * 209])
    return case


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "formats")
    if os.path.isdir(out):
        shutil.rmtree(out)
    packed = mode2_two_palettes()
    cases = [mode0(), mode0_strips(), mode1(), mode2_one_palette(), packed, mode3(packed), mode4()]
    listing = []
    expected = {}  # the bytes of each expected BMP: the name it is kept under
    os.makedirs(os.path.join(out, "expected"))
    for case in cases:
        os.makedirs(os.path.join(out, case.name))
        for name, data in case.files.items():
            with open(os.path.join(out, case.name, name), "wb") as f:
                f.write(data)
        listing.append("case %s %s %s" % (case.name, case.mode, case.named))
        listing += ["out " + line for line in case.lines]
        for name, data in case.bmps:
            if data not in expected:
                expected[data] = name
                with open(os.path.join(out, "expected", name), "wb") as f:
                    f.write(data)
            listing.append("bmp %s %s" % (name, expected[data]))
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.write("# Written by tests/data/make_fixtures.py.\n" + "\n".join(listing) + "\n")


if __name__ == "__main__":
    main()
