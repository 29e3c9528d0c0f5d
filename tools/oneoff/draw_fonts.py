#!/usr/bin/env python3
"""Draws the magazine's three own 8x16 faces over the standard VGA set and
writes them as glyph grids (src/data/fonts/*_font.cpp), one block of 16
rows of eight '#'/'.' per redrawn glyph.

The hand-drawn glyphs come from tools/oneoff/font_designs/<face>.txt:
blocks headed "== C TOP" (C a character or 0xNN, TOP the first scan line
given), then the rows from TOP down; rows not given are blank. On top of
them this script derives, in each face's own style:
  - the accented letters: the face's base letter with the face's accent
    (capitals are squeezed by a row or two to make room above them),
  - "main font" only: the single and double line-drawing characters with
    one-pixel lines and rounded single corners,
  - "surreal" and "archon" only: their own shades (B0h-B2h).
Run once, and again after a design changes:
    tools/oneoff/draw_fonts.py [--preview SHEET.png]
(--preview draws a contact sheet of the standard set and the three faces
instead of writing the grids.)
The grids it writes are what the build compiles; a later touch-up can be
made in the grids by hand.
"""
import os
import re
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
DESIGNS = os.path.join(ROOT, 'tools', 'oneoff', 'font_designs')


def standard_font():
    src = open(os.path.join(ROOT, 'src', 'platform', 'vga_rom_font.cpp')).read()
    vals = [int(x, 16) for x in re.findall(r'0x([0-9A-F]{2})', src.split('= {', 1)[1])]
    assert len(vals) == 4096
    return [vals[c * 16:c * 16 + 16] for c in range(256)]


def parse_designs(path):
    glyphs = {}
    code = None
    top = 0
    for number, line in enumerate(open(path), 1):
        line = line.rstrip('\n')
        if line.startswith('== '):
            name, top_text = line[3:].rsplit(' ', 1)
            code = int(name, 16) if name.startswith('0x') else ord(name)
            top = int(top_text)
            assert code not in glyphs, '%s:%d: %r drawn twice' % (path, number, name)
            glyphs[code] = [0] * 16
        elif line.strip():
            row = line.strip()
            assert code is not None and len(row) == 8 and set(row) <= set('#.'), \
                '%s:%d: bad row %r' % (path, number, row)
            assert top < 16, '%s:%d: below the cell' % (path, number)
            glyphs[code][top] = int(row.replace('#', '1').replace('.', '0'), 2)
            top += 1
    return glyphs


def rows_of(lines, top):
    g = [0] * 16
    for i, r in enumerate(lines):
        g[top + i] = int(r.replace('#', '1').replace('.', '0'), 2)
    return g


def overlay(a, b):
    return [x | y for x, y in zip(a, b)]


def extent(g):
    used = [r for r in range(16) if g[r]]
    return used[0], used[-1]


def squeeze(g, rows_to_remove, new_top):
    """Moves a capital down to start at new_top, keeping its bottom row, by
    dropping the rows most like a neighbour (nearest the middle first)."""
    top, bottom = extent(g)
    body = g[top:bottom + 1]
    for _ in range(rows_to_remove):
        middle = (len(body) - 1) / 2

        def cost(i):
            likeness = min(bin(body[i] ^ body[i - 1]).count('1'), bin(body[i] ^ body[i + 1]).count('1'))
            return (likeness, abs(i - middle))
        drop = min(range(1, len(body) - 1), key=cost)
        del body[drop]
    out = [0] * 16
    start = bottom - len(body) + 1
    assert start == new_top, (start, new_top)
    out[start:bottom + 1] = body
    return out


def turned(g):
    """The glyph turned half round (for the inverted ? and !), on the rows it
    had; a glyph that then reaches column 7 with column 0 free moves back
    left, so a face drawn in columns 0-6 stays there."""
    top, bottom = extent(g)
    out = [0] * 16
    for r in range(top, bottom + 1):
        out[r] = int(format(g[top + bottom - r], '08b')[::-1], 2)
    if any(v & 0x01 for v in out) and not any(v & 0x80 for v in out):
        out = [(v << 1) & 0xFF for v in out]
    return out


def clear_above(g, row):
    return [0 if r < row else v for r, v in enumerate(g)]


# The accented letters of code page 437: code, base letter, accent.
ACCENTED = [
    (0x80, 'C', 'cedilla'), (0x81, 'u', 'diaeresis'), (0x82, 'e', 'acute'),
    (0x83, 'a', 'circumflex'), (0x84, 'a', 'diaeresis'), (0x85, 'a', 'grave'),
    (0x86, 'a', 'ring'), (0x87, 'c', 'cedilla'), (0x88, 'e', 'circumflex'),
    (0x89, 'e', 'diaeresis'), (0x8A, 'e', 'grave'), (0x8B, 'dotless i', 'diaeresis'),
    (0x8C, 'dotless i', 'circumflex'), (0x8D, 'dotless i', 'grave'), (0x8E, 'A', 'diaeresis'),
    (0x8F, 'A', 'ring'), (0x90, 'E', 'acute'), (0x93, 'o', 'circumflex'),
    (0x94, 'o', 'diaeresis'), (0x95, 'o', 'grave'), (0x96, 'u', 'circumflex'),
    (0x97, 'u', 'grave'), (0x98, 'y', 'diaeresis'), (0x99, 'O', 'diaeresis'),
    (0x9A, 'U', 'diaeresis'), (0xA0, 'a', 'acute'), (0xA1, 'dotless i', 'acute'),
    (0xA2, 'o', 'acute'), (0xA3, 'u', 'acute'), (0xA4, 'n', 'tilde'), (0xA5, 'N', 'tilde'),
]


class Face:
    """What a face says about its accents and metrics."""

    def __init__(self, name, symbol, title, size, x_height_top, accents, cap_accents,
                 cap_top, cedilla_top):
        self.name = name              # file name part
        self.symbol = symbol          # C++ table name
        self.title = title            # how the options menu names it
        self.size = size              # glyphs it redraws
        self.x_height_top = x_height_top
        self.accents = accents        # name -> (rows, top) over small letters
        self.cap_accents = cap_accents  # name -> (rows, top) over capitals
        self.cap_top = cap_top        # first row of a squeezed capital
        self.cedilla_top = cedilla_top

    def accented(self, glyphs, base_name, accent):
        if accent == 'cedilla':
            rows, _ = self.accents['cedilla']
            base = glyphs[ord(base_name)]
            return overlay(base, rows_of(rows, self.cedilla_top[base_name.isupper()]))
        if base_name == 'dotless i':
            base = clear_above(glyphs[ord('i')], self.x_height_top)
        else:
            base = glyphs[ord(base_name)]
        if base_name.isupper() and base_name != 'dotless i':
            rows, top = self.cap_accents[accent]
            accent_bottom = top + len(rows) - 1
            new_top = self.cap_top[accent]
            cap_top, _ = extent(base)
            squeezed = squeeze(base, new_top - cap_top, new_top) if new_top > cap_top else base
            assert accent_bottom < new_top
            return overlay(squeezed, rows_of(rows, top))
        rows, top = self.accents[accent]
        return overlay(base, rows_of(rows, top))


# ---- line drawing for the main font: one-pixel lines, rounded single corners ----

# Arms of B3h-DAh: (up, down, left, right), 0 none, 1 single, 2 double.
BOX_ARMS = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}
SINGLE_X, DOUBLE_X = 3, (1, 5)   # columns of vertical lines
SINGLE_Y, DOUBLE_Y = 7, (5, 9)   # scan lines of horizontal lines


def box_glyph(up, down, left, right):
    pixels = set()

    def vline(x, y0, y1):
        pixels.update((x, y) for y in range(y0, y1 + 1))

    def hline(y, x0, x1):
        pixels.update((x, y) for x in range(x0, x1 + 1))

    v = max(up, down)
    h = max(left, right)
    if v == 2 and h == 2:
        # Double meets double: outer lines round the missing arms, inner corners between arms.
        lx, rx = DOUBLE_X
        ty, by = DOUBLE_Y
        for x, side in ((lx, left), (rx, right)):
            if side:
                if up:
                    vline(x, 0, ty)
                if down:
                    vline(x, by, 15)
            else:
                vline(x, 0 if up else ty, 15 if down else by)
        for y, side in ((ty, up), (by, down)):
            if side:
                if left:
                    hline(y, 0, lx)
                if right:
                    hline(y, rx, 7)
            else:
                hline(y, 0 if left else lx, 7 if right else rx)
    elif v == 2:
        # Double vertical, single (or no) horizontal.
        lx, rx = DOUBLE_X
        through = up and down
        for x in (lx, rx):
            vline(x, 0 if up else SINGLE_Y, 15 if down else SINGLE_Y)
        if left:
            hline(SINGLE_Y, 0, lx if through else rx)
        if right:
            hline(SINGLE_Y, rx if through else lx, 7)
    elif h == 2:
        # Double horizontal, single (or no) vertical.
        ty, by = DOUBLE_Y
        through = left and right
        for y in (ty, by):
            hline(y, 0 if left else SINGLE_X, 7 if right else SINGLE_X)
        if up:
            vline(SINGLE_X, 0, ty if through else by)
        if down:
            vline(SINGLE_X, by if through else ty, 15)
    else:
        corner = (up, down, left, right).count(1) == 2 and up != down
        if corner:
            # A rounded single corner: the arc takes one diagonal step.
            dx = 1 if right else -1
            dy = 1 if down else -1
            hline(SINGLE_Y, SINGLE_X + 2 * dx if right else 0, 7 if right else SINGLE_X + 2 * dx)
            pixels.add((SINGLE_X + dx, SINGLE_Y + dy))
            if down:
                vline(SINGLE_X, SINGLE_Y + 2 * dy, 15)
            else:
                vline(SINGLE_X, 0, SINGLE_Y + 2 * dy)
        else:
            if up:
                vline(SINGLE_X, 0, SINGLE_Y)
            if down:
                vline(SINGLE_X, SINGLE_Y, 15)
            if left:
                hline(SINGLE_Y, 0, SINGLE_X)
            if right:
                hline(SINGLE_Y, SINGLE_X, 7)
    g = [0] * 16
    for x, y in pixels:
        g[y] |= 0x80 >> x
    return g


# ---- shades: nested dithers, so that the three densities blend ----

def shades(order):
    """order: an 8x16 matrix of ranks 0..127 (a dither order). Shade k sets
    the pixels of rank below (k + 1) * 32."""
    out = []
    for k in range(3):
        limit = (k + 1) * 32
        out.append([sum(0x80 >> x for x in range(8) if order[y][x] < limit) for y in range(16)])
    return out


def archon_order():
    # Square 2x2 dots on a 4x4 grid of cells: 25% one cell of four, 50% a
    # checkerboard of cells, 75% three of four.
    cell_rank = [[0, 2], [3, 1]]
    order = [[0] * 8 for _ in range(16)]
    for y in range(16):
        for x in range(8):
            cy, cx = (y // 2) % 2, (x // 2) % 2
            within = (y % 2) * 2 + (x % 2)
            order[y][x] = cell_rank[cy][cx] * 32 + within * 8 + (x // 4) * 4 + (y // 4) % 4
    return order


def surreal_order():
    # A fixed scatter: every row and every column pair gets its share at
    # each density, the places drawn from a small deterministic generator.
    state = 0x2545F491
    order = [[0] * 8 for _ in range(16)]
    for y in range(16):
        columns = list(range(8))
        for i in range(7, 0, -1):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            j = state % (i + 1)
            columns[i], columns[j] = columns[j], columns[i]
        for rank, x in enumerate(columns):
            order[y][x] = rank * 16 + y
    return order


# ---- the faces ----

MAIN = Face(
    'main', 'MainFontGlyphs', '" main font "', 221, 5,
    accents={
        'diaeresis': (['.##.##..', '.##.##..'], 2),
        'acute': (['....##..', '...##...'], 2),
        'grave': (['..##....', '...##...'], 2),
        'circumflex': (['..###...', '.##.##..'], 2),
        'ring': (['..###...', '.##.##..', '..###...'], 1),
        'tilde': (['.###.##.', '##.###..'], 2),
        'cedilla': (['...##...', '....##..', '..###...'], None),
    },
    cap_accents={
        'diaeresis': (['.##.##..'], 0),
        'acute': (['....##..', '...##...'], 0),
        'ring': (['..###...', '.##.##..', '..###...'], 0),
        'tilde': (['.###.##.', '##.###..'], 0),
    },
    cap_top={'diaeresis': 2, 'acute': 3, 'ring': 3, 'tilde': 3},
    cedilla_top={True: 12, False: 12})

SURREAL = Face(
    'surreal', 'SurrealFontGlyphs', '" surreal   "', 131, 5,
    accents={
        'diaeresis': (['..#..#..'], 3),
        'acute': (['.....#..', '....#...'], 2),
        'grave': (['..#.....', '...#....'], 2),
        'circumflex': (['...#....', '..#.#...'], 2),
        'ring': (['...#....', '..#.#...', '...#....'], 1),
        'tilde': (['.##..#..', '#..##...'], 2),
        'cedilla': (['...#....', '....#...', '..##....'], None),
    },
    cap_accents={
        'diaeresis': (['..#..#..'], 0),
        'acute': (['....#...'], 0),
        'ring': (['...#....', '..#.#...'], 0),
        'tilde': (['.##.#...'], 0),
    },
    cap_top={'diaeresis': 2, 'acute': 2, 'ring': 3, 'tilde': 2},
    cedilla_top={True: 13, False: 13})

ARCHON = Face(
    'archon', 'ArchonFontGlyphs', '" archon    "', 149, 5,
    accents={
        'diaeresis': (['##...##.', '##...##.'], 2),
        'acute': (['....##..', '...##...'], 2),
        'grave': (['.##.....', '..##....'], 2),
        'circumflex': (['.#####..', '##...##.'], 2),
        'ring': (['.#####..', '.##.##..', '.#####..'], 1),
        'tilde': (['###..##.', '##..###.'], 2),
        'cedilla': (['...##...', '....##..', '..###...'], None),
    },
    cap_accents={
        'diaeresis': (['##...##.'], 0),
        'acute': (['...###..'], 0),
        'ring': (['.#####..', '.##.##..'], 0),
        'tilde': (['###.###.'], 0),
    },
    cap_top={'diaeresis': 2, 'acute': 2, 'ring': 3, 'tilde': 2},
    cedilla_top={True: 12, False: 12})


def draw_face(face, standard):
    designs = parse_designs(os.path.join(DESIGNS, face.name + '.txt'))
    # The face as far as it is drawn, the standard set elsewhere: accents
    # go over the face's own letters (or the standard ones it keeps).
    glyphs = {c: designs.get(c, standard[c]) for c in range(256)}
    drawn = dict(designs)
    for code, base, accent in ACCENTED:
        if code in face_accented_codes(face):
            drawn[code] = face.accented(glyphs, base, accent)
    for code, upright in ((0xA8, '?'), (0xAD, '!')):
        drawn[code] = turned(glyphs[ord(upright)])
    if face is MAIN:
        for code, arms in BOX_ARMS.items():
            drawn[code] = box_glyph(*arms)
    if face is SURREAL:
        for k, g in enumerate(shades(surreal_order())):
            drawn[0xB0 + k] = g
    if face is ARCHON:
        for k, g in enumerate(shades(archon_order())):
            drawn[0xB0 + k] = g
    # Only what differs from the standard set is a redrawn glyph.
    return {c: g for c, g in sorted(drawn.items()) if g != standard[c]}


def face_accented_codes(face):
    codes = [code for code, _, _ in ACCENTED]
    if face is SURREAL:
        codes.remove(0x98)  # ÿ stays standard in this face
    return codes


CP437 = (
    '\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼'
    ' !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`'
    'abcdefghijklmnopqrstuvwxyz{|}~⌂'
    'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐'
    '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0')
assert len(CP437) == 256


def write_grids(face, redrawn):
    path = os.path.join(ROOT, 'src', 'data', 'fonts', face.name + '_font.cpp')
    out = []
    out.append('// %s %s' % (face.title, FACE_NOTES[face.name]))
    out.append('// Drawn by tools/oneoff/draw_fonts.py from its designs; one block per')
    out.append('// redrawn glyph (see glyph_grid.h), the rest of the face is the standard set.')
    out.append('#include "data/fonts/glyph_grid.h"')
    out.append('')
    out.append('namespace vorlane {')
    out.append('')
    out.append('// clang-format off')
    out.append('constexpr std::array<GlyphGrid, %d> %s = {{' % (len(redrawn), face.symbol))
    for code, g in redrawn.items():
        char = CP437[code]
        label = ' ' + char if char.isprintable() and char not in ' \\' else ''
        out.append('    {0x%02X, {  // %02Xh%s' % (code, code, label))
        for r in g:
            out.append('        "%s",' % format(r, '08b').replace('1', '#').replace('0', '.'))
        out.append('    }},')
    out.append('}};')
    out.append('// clang-format on')
    out.append('static_assert(glyph_grids_well_formed(%s));' % face.symbol)
    out.append('')
    out.append('} // namespace vorlane')
    open(path, 'w', encoding='utf-8').write('\n'.join(out) + '\n')


FACE_NOTES = {
    'main': 'is a rounded book face: strokes two pixels wide, and line drawing\n'
            '// of one-pixel lines with rounded single corners.',
    'surreal': 'is an irregular hand-drawn face of one-pixel strokes with its own\n'
               '// shades; line drawing and blocks stay standard.',
    'archon': 'is a squared techno face with its own shades; line drawing,\n'
              '// blocks and the letter "A" stay standard.',
}


def write_preview(path, standard, faces):
    """A contact sheet: each font's 256 glyphs in 8 rows of 32, and a line
    of text in it, at twice the size, light on dark."""
    scale, columns = 2, 32
    sample = b'the quick brown fox jumps over the lazy dog. PACK REVIEW #7!'
    fonts = [standard] + [[redrawn.get(c, standard[c]) for c in range(256)]
                          for redrawn in faces.values()]
    block = (8 + 1) * 16 * scale
    width, height = 8 * (len(sample)) * scale, block * len(fonts)
    pixels = [bytearray(b'\x14\x14\x1e' * width) for _ in range(height)]

    def draw(glyph, x0, y0):
        for r in range(16):
            for b in range(8):
                if glyph[r] >> (7 - b) & 1:
                    for dy in range(scale):
                        row = pixels[y0 + r * scale + dy]
                        for dx in range(scale):
                            x = (x0 + b * scale + dx) * 3
                            row[x:x + 3] = b'\xe6\xe6\xc8'
    for k, font in enumerate(fonts):
        for code in range(256):
            draw(font[code], (code % columns) * 8 * scale,
                 k * block + (code // columns) * 16 * scale)
        for i, code in enumerate(sample):
            draw(font[code], i * 8 * scale, k * block + 8 * 16 * scale)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b''.join(b'\x00' + bytes(row) for row in pixels)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def main():
    standard = standard_font()
    preview = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == '--preview' else None
    ok = True
    faces = {}
    for face in (MAIN, SURREAL, ARCHON):
        redrawn = draw_face(face, standard)
        faces[face.name] = redrawn
        print('%-8s %3d redrawn (wants %d)' % (face.name, len(redrawn), face.size))
        if len(redrawn) != face.size:
            ok = False
        if preview is None:
            write_grids(face, redrawn)
    if preview:
        write_preview(preview, standard, faces)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
