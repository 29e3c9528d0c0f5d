"""Drawing kit for the gallery pieces: full-width ANSI compositions.

The picture is drawn on a plane of square "half-block pixels", 80 across and
two per text row down. A pixel holds a tone: a colour, or two colours of one
ramp with the share of the second (0..1). When the plane becomes text cells,
a cell whose two pixels share a ramp step becomes a shade character
(space, light, medium, dark or full block, dithered in an ordered pattern),
a cell whose pixels are two plain colours becomes an upper or lower half
block, and anything else gets the character and colours that come nearest.
Text and single characters can be laid over the cells.

Everything is 0-based here: columns 0-79, rows 0..rows-1, pixels x 0-79 and
y 0..2*rows-1. Colours are the 16 text colours, but a background is always
one of the dark eight (0-7): no cell sets attribute bit 7, so a piece looks
the same whether that bit blinks or brightens the background (the magazine
shows the gallery after its top-ten menu has turned blinking on). Where two
bright colours meet in one cell, the encoder steps between them with shade
characters over the dark form of one of them.
"""

import math
import random

FULL, UPPER, LOWER, LEFT, RIGHT = 0xDB, 0xDF, 0xDC, 0xDD, 0xDE
LIGHT, MEDIUM, DARK = 0xB0, 0xB1, 0xB2
BLANK = 0x20
SHADES = [None, LIGHT, MEDIUM, DARK, None]
COVER = {LIGHT: 0.25, MEDIUM: 0.5, DARK: 0.75}

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def bayer(x, y):
    return (BAYER4[y % 4][x % 4] + 0.5) / 16.0


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smooth(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0)) if e1 != e0 else (1.0 if v >= e1 else 0.0)
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def mix_rgb(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def dist2(a, b):
    dr, dg, db = a[0] - b[0], a[1] - b[1], a[2] - b[2]
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db


# ---- tones and ramps -------------------------------------------------------

def solid(c):
    return (c, c, 0.0)


def tone_rgb(t):
    a, b, f = t
    return mix_rgb(PALETTE[a], PALETTE[b], f)


class Ramp:
    """Colours dark to light; a value 0..1 becomes a tone between two steps."""

    def __init__(self, colours):
        self.colours = list(colours)

    def __call__(self, v):
        v = clamp(v)
        n = len(self.colours) - 1
        pos = v * n
        i = min(int(pos), n - 1)
        f = pos - i
        return (self.colours[i], self.colours[i + 1], f)

    def at(self, i):
        return solid(self.colours[max(0, min(len(self.colours) - 1, i))])


GREY = Ramp([0, 8, 7, 15])
BLUE = Ramp([0, 1, 9, 11, 15])
DEEP = Ramp([0, 1, 9, 11])
WARM = Ramp([0, 4, 12, 14, 15])
FIRE = Ramp([0, 4, 6, 12, 14, 15])
PURPLE = Ramp([0, 5, 13, 15])
GREEN = Ramp([0, 2, 10, 15])
CYAN = Ramp([0, 3, 11, 15])
BRASS = Ramp([0, 6, 14, 15])
DUSK = Ramp([0, 1, 5, 4, 12, 14, 15])


# ---- noise -------------------------------------------------------------------

def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, seed=0):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    a = _hash(ix, iy, seed)
    b = _hash(ix + 1, iy, seed)
    c = _hash(ix, iy + 1, seed)
    d = _hash(ix + 1, iy + 1, seed)
    return lerp(lerp(a, b, fx), lerp(c, d, fx), fy)


def fbm(x, y, seed=0, octaves=4, gain=0.5):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amp * value_noise(x, y, seed + o * 17)
        norm += amp
        amp *= gain
        x *= 2.03
        y *= 2.03
    return total / norm


# ---- masks -------------------------------------------------------------------

class Mask:
    """A set of pixels."""

    def __init__(self, pixels=None):
        self.p = set(pixels or ())

    def __contains__(self, xy):
        return xy in self.p

    def __iter__(self):
        return iter(self.p)

    def __len__(self):
        return len(self.p)

    def __or__(self, other):
        return Mask(self.p | other.p)

    def __sub__(self, other):
        return Mask(self.p - other.p)

    def __and__(self, other):
        return Mask(self.p & other.p)

    @staticmethod
    def from_fn(fn, x0, y0, x1, y1):
        return Mask((x, y) for y in range(y0, y1) for x in range(x0, x1) if fn(x + 0.5, y + 0.5))

    def shift(self, dx, dy):
        return Mask((x + dx, y + dy) for x, y in self.p)

    def dilate(self, r=1, diagonal=True):
        out = set(self.p)
        for x, y in self.p:
            for dy in range(-r, r + 1):
                for dx in range(-r, r + 1):
                    if diagonal or abs(dx) + abs(dy) <= r:
                        out.add((x + dx, y + dy))
        return Mask(out)

    def erode(self, r=1):
        return Mask(p for p in self.p if all(
            (p[0] + dx, p[1] + dy) in self.p
            for dy in range(-r, r + 1) for dx in range(-r, r + 1) if abs(dx) + abs(dy) <= r))

    def edge(self, dx, dy):
        """Pixels of the mask whose neighbour at (dx, dy) lies outside it."""
        return Mask(p for p in self.p if (p[0] + dx, p[1] + dy) not in self.p)

    def rounded(self):
        """Drops the pixels of outer corners (two touching sides open)."""
        out = set()
        for x, y in self.p:
            l = (x - 1, y) in self.p
            r = (x + 1, y) in self.p
            u = (x, y - 1) in self.p
            d = (x, y + 1) in self.p
            if (not l and not u) or (not r and not u) or (not l and not d) or (not r and not d):
                if (l or r) and (u or d) and (l + r + u + d) == 2:
                    continue
            out.add((x, y))
        return Mask(out)

    def bounds(self):
        xs = [x for x, _ in self.p]
        ys = [y for _, y in self.p]
        return min(xs), min(ys), max(xs), max(ys)


# ---- glyphs ------------------------------------------------------------------

def vga_font():
    """The standard 8x16 glyphs, read from the machine's ROM table."""
    import os
    import re
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(here, "..", "..", "src", "platform", "vga_rom_font.cpp")
    text = open(src).read()
    body = text[text.index("{") + 1:text.index("};")]
    values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", body)]
    assert len(values) == 4096
    return [values[i * 16:(i + 1) * 16] for i in range(256)]


_VGA = None


def vga_glyph_mask(ch, x0, y0, sx=1, sy=1, top=0, bottom=16):
    """A VGA glyph's pixels, each font dot sx by sy plane pixels."""
    global _VGA
    if _VGA is None:
        _VGA = vga_font()
    code = cp437(ch) if isinstance(ch, str) else ch
    out = set()
    for gy in range(top, bottom):
        bits = _VGA[code][gy]
        for gx in range(8):
            if bits & (0x80 >> gx):
                for yy in range(sy):
                    for xx in range(sx):
                        out.add((x0 + gx * sx + xx, y0 + (gy - top) * sy + yy))
    return Mask(out)


def vga_text_mask(s, x0, y0, sx=1, sy=1, spacing=8, top=0, bottom=16):
    m = Mask()
    for i, ch in enumerate(s):
        m = m | vga_glyph_mask(ch, x0 + i * spacing * sx, y0, sx, sy, top, bottom)
    return m


# A chunky logo alphabet: two-unit strokes, x-height 6, ascenders and
# descenders of 2 (rows 0-1 and 8-9).
LOGO_GLYPHS = {
    "a": ["", "", ".####.", "....##", ".#####", "##..##", "##..##", ".#####"],
    "b": ["##....", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", "#####."],
    "c": ["", "", ".#####", "##....", "##....", "##....", "##....", ".#####"],
    "d": ["....##", "....##", ".#####", "##..##", "##..##", "##..##", "##..##", ".#####"],
    "e": ["", "", ".####.", "##..##", "######", "##....", "##....", ".#####"],
    "f": ["..###", ".##..", "####.", ".##..", ".##..", ".##..", ".##..", ".##.."],
    "g": ["", "", ".#####", "##..##", "##..##", "##..##", "##..##", ".#####", "....##",
          "#####."],
    "h": ["##....", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", "##..##"],
    "i": ["##", "", "##", "##", "##", "##", "##", "##"],
    "j": ["..##", "", "..##", "..##", "..##", "..##", "..##", "..##", "..##", "###."],
    "k": ["##....", "##....", "##..##", "##.##.", "####..", "##.##.", "##..##", "##..##"],
    "l": ["##.", "##.", "##.", "##.", "##.", "##.", "##.", ".##"],
    "m": ["", "", "#######.", "##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##"],
    "n": ["", "", "#####.", "##..##", "##..##", "##..##", "##..##", "##..##"],
    "o": ["", "", ".####.", "##..##", "##..##", "##..##", "##..##", ".####."],
    "p": ["", "", "#####.", "##..##", "##..##", "##..##", "##..##", "#####.", "##....",
          "##...."],
    "q": ["", "", ".#####", "##..##", "##..##", "##..##", "##..##", ".#####", "....##",
          "....##"],
    "r": ["", "", "#####", "##..#", "##...", "##...", "##...", "##..."],
    "s": ["", "", ".#####", "##....", ".####.", "....##", "....##", "#####."],
    "t": [".##..", ".##..", "####.", ".##..", ".##..", ".##..", ".##..", "..###"],
    "u": ["", "", "##..##", "##..##", "##..##", "##..##", "##..##", ".#####"],
    "v": ["", "", "##..##", "##..##", "##..##", "##..##", ".####.", "..##.."],
    "w": ["", "", "##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##", ".######."],
    "x": ["", "", "##..##", "##..##", ".####.", ".####.", "##..##", "##..##"],
    "y": ["", "", "##..##", "##..##", "##..##", "##..##", "##..##", ".#####", "....##",
          "#####."],
    "z": ["", "", "######", "...##.", "..##..", ".##...", "##....", "######"],
    "0": ["", ".####.", "##..##", "##.###", "###.##", "##..##", "##..##", ".####."],
    "1": ["", "..##..", ".###..", "..##..", "..##..", "..##..", "..##..", ".####."],
    "2": ["", ".####.", "##..##", "....##", "..###.", ".##...", "##....", "######"],
    "3": ["", "#####.", "....##", "....##", ".####.", "....##", "....##", "#####."],
    "4": ["", "...##.", "..###.", ".####.", "##.##.", "######", "...##.", "...##."],
    "5": ["", "######", "##....", "#####.", "....##", "....##", "##..##", ".####."],
    "6": ["", ".####.", "##....", "#####.", "##..##", "##..##", "##..##", ".####."],
    "7": ["", "######", "....##", "...##.", "..##..", ".##...", ".##...", ".##..."],
    "8": ["", ".####.", "##..##", "##..##", ".####.", "##..##", "##..##", ".####."],
    "9": ["", ".####.", "##..##", "##..##", ".#####", "....##", "....##", ".####."],
    ".": ["", "", "", "", "", "", "##", "##"],
    "!": ["##", "##", "##", "##", "##", "##", "", "##"],
    "-": ["", "", "", "", "####", "", "", ""],
    "'": ["##", "##", "#.", "", "", "", "", ""],
    " ": ["", "", "", "", "", "", "", ""],
}


def logo_width(ch):
    rows = LOGO_GLYPHS[ch]
    w = max(len(r) for r in rows)
    return w if ch != " " else 3


def logo_text_mask(s, x0, y0, sx=2, sy=2, gap=1, slant=0.0, round_r=0.0):
    """A word in the logo alphabet; each unit sx by sy pixels (any size).
    Outer corners are cut round with a radius of round_r units; `slant`
    shifts rows right by that many pixels per pixel upwards (italic).
    Returns the mask and the width in pixels."""
    out = set()
    units = 0
    placed = []
    for ch in s:
        placed.append((units, LOGO_GLYPHS[ch]))
        units += logo_width(ch) + gap
    units -= gap
    base = y0 + 8 * sy
    for ux, rows in placed:
        def on(gx, gy):
            return 0 <= gy < len(rows) and 0 <= gx < len(rows[gy]) and rows[gy][gx] == "#"
        for gy, row in enumerate(rows):
            for gx, c in enumerate(row):
                if c != "#":
                    continue
                xa = int(round(x0 + (ux + gx) * sx))
                xb = int(round(x0 + (ux + gx + 1) * sx))
                ya = int(round(y0 + gy * sy))
                yb = int(round(y0 + (gy + 1) * sy))
                for py in range(ya, yb):
                    for px in range(xa, xb):
                        fx = (px + 0.5 - xa) / (xb - xa)
                        fy = (py + 0.5 - ya) / (yb - ya)
                        if round_r > 0 and _cut_corner(on, gx, gy, fx, fy, round_r, sx, sy):
                            continue
                        shear = int(round((base - py) * slant))
                        out.add((px + shear, py))
    return Mask(out), int(round(units * sx))


def _cut_corner(on, gx, gy, fx, fy, r, sx, sy):
    for cx, cy, nx, ny in ((0, 0, -1, -1), (1, 0, 1, -1), (0, 1, -1, 1), (1, 1, 1, 1)):
        if on(gx + nx, gy) or on(gx, gy + ny):
            continue
        # distance from the corner in pixels, against a radius in pixels
        dx = (fx if cx == 0 else 1 - fx) * sx
        dy = (fy if cy == 0 else 1 - fy) * sy
        rp = r * min(sx, sy)
        if dx < rp and dy < rp and (rp - dx) ** 2 + (rp - dy) ** 2 > rp * rp:
            return True
    return False


def logo_text_width(s, sx=2, gap=1):
    return sum((logo_width(ch) + gap) * sx for ch in s) - gap * sx


# ---- the picture -------------------------------------------------------------

class Art:
    def __init__(self, rows, background=0):
        self.rows = rows
        self.width = 80
        self.height = 2 * rows
        self.px = [[solid(background)] * 80 for _ in range(self.height)]
        self.over = {}
        self.dither = [[True] * 80 for _ in range(rows)]

    # pixels
    def inside(self, x, y):
        return 0 <= x < 80 and 0 <= y < self.height

    def pset(self, x, y, tone):
        if 0 <= x < 80 and 0 <= y < self.height:
            self.px[y][x] = tone if isinstance(tone, tuple) else solid(tone)

    def pget(self, x, y):
        if 0 <= x < 80 and 0 <= y < self.height:
            return self.px[y][x]
        return solid(0)

    def paint(self, fn, x0=0, y0=0, x1=80, y1=None):
        """fn(x, y) at pixel centres -> tone, colour or None (leave)."""
        y1 = self.height if y1 is None else y1
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(80, x1)):
                t = fn(x + 0.5, y + 0.5)
                if t is not None:
                    row[x] = t if isinstance(t, tuple) else solid(t)

    def paint_cells(self, fn, c0=0, r0=0, c1=80, r1=None):
        """fn(x, y) at the centre of each cell (in pixel units) -> a tone for
        both of its pixels, or None."""
        r1 = self.rows if r1 is None else r1
        for r in range(max(0, r0), min(self.rows, r1)):
            for c in range(max(0, c0), min(80, c1)):
                t = fn(c + 0.5, 2 * r + 1.0)
                if t is not None:
                    t = t if isinstance(t, tuple) else solid(t)
                    self.px[2 * r][c] = t
                    self.px[2 * r + 1][c] = t

    def fill_mask(self, mask, tone_or_fn):
        for x, y in mask:
            if 0 <= x < 80 and 0 <= y < self.height:
                t = tone_or_fn(x + 0.5, y + 0.5) if callable(tone_or_fn) else tone_or_fn
                if t is not None:
                    self.px[y][x] = t if isinstance(t, tuple) else solid(t)

    def veil(self, fn, x0=0, y0=0, x1=80, y1=None):
        """fn(x, y) -> (colour, share) or None: lays a colour thinly over what
        is there (mist, glow, spray), as that colour's share over the colour
        the pixel mostly shows."""
        y1 = self.height if y1 is None else y1
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(80, x1)):
                v = fn(x + 0.5, y + 0.5)
                if v is None:
                    continue
                colour, share = v
                a, b, f = row[x]
                under = a if f < 0.5 else b
                if share >= 0.98 or under == colour:
                    row[x] = solid(colour)
                elif share > 0.02:
                    row[x] = (under, colour, share)

    def rect(self, x0, y0, x1, y1, tone):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(80, x1)):
                self.px[y][x] = tone if isinstance(tone, tuple) else solid(tone)

    def line(self, x0, y0, x1, y1, tone, width=1.0):
        m = segment_mask(x0, y0, x1, y1, width)
        self.fill_mask(m, tone)

    def no_dither(self, c0, r0, c1, r1):
        for r in range(max(0, r0), min(self.rows, r1)):
            for c in range(max(0, c0), min(80, c1)):
                self.dither[r][c] = False

    # cells over the picture
    def put(self, col, row, ch, fg, bg=None):
        if 0 <= col < 80 and 0 <= row < self.rows:
            code = cp437(ch) if isinstance(ch, str) else ch
            assert code >= 32, "control characters would move the cursor"
            self.over[(col, row)] = (code, fg, bg)

    def text(self, col, row, s, fg, bg=None):
        for i, ch in enumerate(s):
            if ch != "\0":
                self.put(col + i, row, ch, fg, bg)

    def text_ramp(self, col, row, s, colours, bg=None):
        """Text whose letters take the colours in turn from both ends inwards."""
        n = len(s)
        for i, ch in enumerate(s):
            k = min(i, n - 1 - i)
            self.put(col + i, row, ch, colours[min(k, len(colours) - 1)], bg)

    def cell(self, col, row):
        """The cell that the pixels of (col, row) make, before any text."""
        return encode_cell(self.px[2 * row][col], self.px[2 * row + 1][col], col, row,
                           self.dither[row][col])

    def quiet(self, col, row):
        """Whether a character laid on the cell keeps its look: a plain cell,
        or a light or dark shade, whose main colour becomes the background."""
        if not (0 <= col < 80 and 0 <= row < self.rows) or (col, row) in self.over:
            return False
        return self.cell(col, row)[0] in (BLANK, FULL, LIGHT, DARK)

    # encoding
    def cells(self):
        out = []
        for r in range(self.rows):
            row = []
            for c in range(80):
                cell = encode_cell(self.px[2 * r][c], self.px[2 * r + 1][c], c, r,
                                   self.dither[r][c])
                if (c, r) in self.over:
                    ch, fg, bg = self.over[(c, r)]
                    if bg is None:
                        bg = cell_back(cell) & 7
                    assert bg < 8, "a bright background at %d,%d" % (c, r)
                    cell = (ch, fg, bg)
                assert cell[2] < 8, "a bright background at %d,%d" % (c, r)
                row.append(cell)
            out.append(row)
        return out


def cell_back(cell):
    """The colour a cell mostly shows, for text laid on it."""
    ch, fg, bg = cell
    if ch == FULL:
        return fg
    if ch == DARK:
        return fg
    return bg


def _norm(t):
    a, b, f = t
    if a == b or f <= 0.02:
        return (a, a, 0.0)
    if f >= 0.98:
        return (b, b, 0.0)
    return t


def _solid_cell(c):
    if c == 0:
        return (BLANK, 7, 0)
    if c < 8:
        return (BLANK, 7, c) if c != 7 else (FULL, 7, 0)
    return (FULL, c, 0)


# How far the ordered dither reaches between two shade steps: 1 mixes
# neighbouring steps over their whole width, 0 gives clean bands.
DITHER = [0.55]


def _candidate_rgb(cell):
    top, bottom = cell_halves_rgb(cell)
    return mix_rgb(top, bottom, 0.5)


_BRIGHT_STEPS = {}


def _luma(rgb):
    return 0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]


def bright_steps(a, b):
    """The cells between two bright colours a and b without a bright
    background, along the way from a to b: the two solid colours and the
    shade characters of either over the dark form of either, where they lie
    near that way and no darker than its darker end. Returns
    [(share of b, cell), ...] in order."""
    key = (a, b)
    if key in _BRIGHT_STEPS:
        return _BRIGHT_STEPS[key]
    ra, rb = PALETTE[a], PALETTE[b]
    span = [rb[i] - ra[i] for i in range(3)]
    length2 = sum(v * v for v in span) or 1
    floor = min(_luma(ra), _luma(rb)) - 20
    found = []
    for ch in (LIGHT, MEDIUM, DARK):
        for fg in (a, b):
            for bg in sorted({a & 7, b & 7}):
                cell = (ch, fg, bg)
                rgb = _candidate_rgb(cell)
                t = sum((rgb[i] - ra[i]) * span[i] for i in range(3)) / length2
                if not 0.06 < t < 0.94 or _luma(rgb) < floor:
                    continue
                near = [ra[i] + t * span[i] for i in range(3)]
                off = math.sqrt(dist2(rgb, near) / 9.0)
                if off <= 0.2 * math.sqrt(length2) + 10:
                    found.append((t, off, cell))
    # one cell a tenth of the way, the nearest to it
    steps = [(0.0, _solid_cell(a))]
    for t, off, cell in sorted(found, key=lambda f: f[1]):
        if all(abs(t - k) >= 0.1 for k, _ in steps) and 1.0 - t >= 0.1:
            steps.append((t, cell))
    steps.append((1.0, _solid_cell(b)))
    steps.sort(key=lambda st: st[0])
    _BRIGHT_STEPS[key] = steps
    return steps


def _bright_pair_cell(a, b, f, x, y, dithered):
    """Colour a with share f of colour b, both bright: one of the two steps
    of the way between them that f lies between, dithered like the shades."""
    steps = bright_steps(a, b)
    for (t0, c0), (t1, c1) in zip(steps, steps[1:]):
        if f <= t1:
            u = (f - t0) / (t1 - t0)
            q = u + ((bayer(x, y) - 0.5) * DITHER[0] if dithered else 0.0)
            return c1 if q >= 0.5 else c0
    return steps[-1][1]


def _pair_cell(a, b, f, x, y, dithered):
    """Colour a with share f of colour b, as a shade cell."""
    if a >= 8 and b >= 8 and a != b:
        return _bright_pair_cell(a, b, f, x, y, dithered)
    q = f * 4 + ((bayer(x, y) - 0.5) * DITHER[0] if dithered else 0.0)
    k = int(math.floor(q + 0.5))
    k = max(0, min(4, k))
    if k == 0:
        return _solid_cell(a)
    if k == 4:
        return _solid_cell(b)
    ch = SHADES[k]
    # keep the background dark where the other way round shows the same
    if a >= 8 and b < 8:
        return (SHADES[4 - k], a, b)
    return (ch, b, a)


def _half_cell(top, bottom):
    if top == bottom:
        return _solid_cell(top)
    if top < 8 <= bottom:
        return (LOWER, bottom, top)
    if bottom < 8 <= top:
        return (UPPER, top, bottom)
    if top >= 8 and bottom >= 8:
        # two bright halves: one of them over the dark form of the other, or
        # the whole cell in one, whichever comes nearest
        want = (PALETTE[top], PALETTE[bottom])
        choices = [(UPPER, top, bottom & 7), (LOWER, bottom, top & 7), _solid_cell(top),
                   _solid_cell(bottom)]
        return min(choices, key=lambda cell: _half_error(cell, want))
    return (UPPER, top, bottom)


def _half_error(cell, want):
    ht, hb = cell_halves_rgb(cell)
    return dist2(ht, want[0]) + dist2(hb, want[1])


def cell_halves_rgb(cell):
    ch, fg, bg = cell
    f, b = PALETTE[fg], PALETTE[bg]
    if ch == FULL:
        return f, f
    if ch == UPPER:
        return f, b
    if ch == LOWER:
        return b, f
    if ch in COVER:
        m = mix_rgb(b, f, COVER[ch])
        return m, m
    return b, b


def _share(tone, a, b):
    """The share of colour b in a tone made of colours a and b."""
    ta, tb, tf = tone
    if ta == tb:
        return 0.0 if ta == a else 1.0
    return tf if (ta, tb) == (a, b) else 1.0 - tf


def encode_cell(top, bottom, x, y, dithered=True):
    top, bottom = _norm(top), _norm(bottom)
    ta, tb, tf = top
    ba, bb, bf = bottom
    if ta == tb and ba == bb:
        return _half_cell(ta, ba)
    # one ramp step for both halves (or a plain half that is one of its ends)
    if len({ta, tb, ba, bb}) == 2:
        a, b = (ta, tb) if ta != tb else (ba, bb)
        ft, fb = _share(top, a, b), _share(bottom, a, b)
        if abs(ft - fb) < 0.6:
            return _pair_cell(a, b, (ft + fb) / 2, x, y, dithered)
    # otherwise the nearest cell among the colours involved
    want_t, want_b = tone_rgb(top), tone_rgb(bottom)
    colours = sorted({ta, tb, ba, bb})
    backs = sorted({c & 7 for c in colours})
    best, best_err = None, None
    for fg in colours:
        for bg in backs:
            for ch in (UPPER, LOWER, LIGHT, MEDIUM, DARK):
                if fg == bg:
                    continue
                cell = (ch, fg, bg)
                ht, hb = cell_halves_rgb(cell)
                err = dist2(ht, want_t) + dist2(hb, want_b)
                if ch != UPPER:
                    err += 2000
                if best_err is None or err < best_err:
                    best, best_err = cell, err
    for c in colours:
        cell = _solid_cell(c)
        ht, hb = cell_halves_rgb(cell)
        err = dist2(ht, want_t) + dist2(hb, want_b)
        if err < best_err:
            best, best_err = cell, err
    if best[0] in (UPPER, LOWER) and best[1] < 8:
        # a dark half over a dark half: the form the other encodings use
        top_c, bottom_c = (best[1], best[2]) if best[0] == UPPER else (best[2], best[1])
        return _half_cell(top_c, bottom_c)
    return best


# ---- shapes --------------------------------------------------------------------

def segment_dist(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    L = dx * dx + dy * dy
    t = 0.0 if L == 0 else clamp(((px - x0) * dx + (py - y0) * dy) / L)
    qx, qy = x0 + t * dx, y0 + t * dy
    return math.hypot(px - qx, py - qy)


def segment_mask(x0, y0, x1, y1, width=1.0):
    r = width / 2.0
    xa, xb = int(math.floor(min(x0, x1) - r - 1)), int(math.ceil(max(x0, x1) + r + 1))
    ya, yb = int(math.floor(min(y0, y1) - r - 1)), int(math.ceil(max(y0, y1) + r + 1))
    out = set()
    for y in range(ya, yb + 1):
        for x in range(xa, xb + 1):
            if segment_dist(x + 0.5, y + 0.5, x0, y0, x1, y1) <= max(r, 0.5):
                out.add((x, y))
    return Mask(out)


def circle_mask(cx, cy, r):
    return Mask.from_fn(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                        int(cx - r - 1), int(cy - r - 1), int(cx + r + 2), int(cy + r + 2))


def ellipse_mask(cx, cy, rx, ry):
    return Mask.from_fn(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
                        int(cx - rx - 1), int(cy - ry - 1), int(cx + rx + 2), int(cy + ry + 2))


def ring_mask(cx, cy, rx, ry, width=1.0):
    def inside(x, y):
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        # distance in pixels, roughly
        return abs(d - 1.0) * min(rx, ry) <= width / 2.0
    return Mask.from_fn(inside, int(cx - rx - width - 1), int(cy - ry - width - 1),
                        int(cx + rx + width + 2), int(cy + ry + width + 2))


def polygon_mask(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        c = False
        n = len(points)
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return Mask.from_fn(inside, int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 2,
                        int(max(ys)) + 2)


def sphere_light(x, y, cx, cy, r, lx=-0.5, ly=-0.6, ambient=0.08, specular=0.0):
    """Lambert light on a ball, 0..1, or None outside it."""
    dx, dy = (x - cx) / r, (y - cy) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return None
    dz = math.sqrt(1.0 - d2)
    lz = math.sqrt(max(0.0, 1.0 - lx * lx - ly * ly))
    lam = max(0.0, dx * lx + dy * ly + dz * lz)
    v = ambient + (1 - ambient) * lam
    if specular:
        hz = lz + 1.0
        hn = math.sqrt(lx * lx + ly * ly + hz * hz)
        s = max(0.0, (dx * lx + dy * ly + dz * hz) / hn) ** 24
        v += specular * s
    return clamp(v)


# ---- effects for logos and shapes ------------------------------------------------

def emboss(art, mask, body, lit=None, shade=None, outline=None, shadow=None,
           shadow_offset=(2, 2), lit_dirs=((0, -1),), shade_dirs=((0, 1), (1, 0))):
    """Draws a mask as a lettering block: a drop shadow, a dark outline, the
    body (tone or fn), a lit edge where the mask meets the outside on the
    lit sides and a shade edge on the others."""
    if shadow is not None:
        sh = mask.shift(*shadow_offset) - mask
        if outline is not None:
            sh = sh - mask.dilate(1)
        art.fill_mask(sh, shadow)
    if outline is not None:
        art.fill_mask(mask.dilate(1) - mask, outline)
    art.fill_mask(mask, body)
    if shade is not None:
        m = Mask()
        for d in shade_dirs:
            m = m | mask.edge(*d)
        art.fill_mask(m, shade)
    if lit is not None:
        m = Mask()
        for d in lit_dirs:
            m = m | mask.edge(*d)
        art.fill_mask(m, lit)


# ---- text helpers ----------------------------------------------------------------

# The glyphs the PC shows for codes 01h-1Fh and 7Fh, which Python's cp437
# codec reads as control characters.
_LOW_GLYPHS = {ch: code for code, ch in enumerate("\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼") if code}
_LOW_GLYPHS["⌂"] = 0x7F


def cp437(ch):
    """The code page 437 code of a printable character."""
    if ch in _LOW_GLYPHS:
        return _LOW_GLYPHS[ch]
    assert ord(ch) >= 32 and ord(ch) != 127, "not a printable code page 437 character: %r" % ch
    return ch.encode("cp437")[0]  # UnicodeEncodeError: not in the code page


# ---- output ------------------------------------------------------------------------

ANSI_OF = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour -> ANSI colour number


def ansi_bytes(cells):
    """Every row as 80 cells with no line ends: writing column 80 moves the
    cursor to the next row, so nothing can land past column 80. Colours are
    SGR 0, 1 (bright foreground) and 30-37/40-47; no blink, since no
    background is bright."""
    out = bytearray(b"\x1b[0m")
    fg_now, bg_now = 7, 0
    for row in cells:
        assert len(row) == 80
        for ch, fg, bg in row:
            assert bg < 8, "a bright background"
            if ch == BLANK:
                fg = fg_now  # a blank shows only its background
            if (fg, bg) != (fg_now, bg_now):
                codes = []
                if fg_now >= 8 and fg < 8:
                    codes.append("0")
                    fg_now, bg_now = 7, 0
                if fg >= 8 and fg_now < 8:
                    codes.append("1")
                if fg % 8 != fg_now % 8:
                    codes.append(str(30 + ANSI_OF[fg % 8]))
                if bg != bg_now:
                    codes.append(str(40 + ANSI_OF[bg]))
                out += b"\x1b[" + ";".join(codes).encode() + b"m"
                fg_now, bg_now = fg, bg
            out.append(ch)
    out += b"\x1b[0m"
    return bytes(out)


def sauce_record(title, author, group, rows, date="19970321", size=0):
    def field(s, n):
        b = s.encode("ascii")
        assert len(b) <= n, s
        return b + b" " * (n - len(b))
    rec = bytearray(b"SAUCE00")
    rec += field(title, 35) + field(author, 20) + field(group, 20) + field(date, 8)
    rec += size.to_bytes(4, "little")
    rec += bytes([1, 1])  # character art, ANSI
    rec += (80).to_bytes(2, "little") + rows.to_bytes(2, "little")
    rec += (0).to_bytes(2, "little") + (0).to_bytes(2, "little")
    rec += bytes([0])  # no comment lines
    # 8-dot letter spacing; the iCE colours flag stays clear: no bright
    # backgrounds, so the piece shows the same with bit 7 as blink
    rec += bytes([0x02])
    rec += b"IBM VGA" + b"\0" * 15
    assert len(rec) == 128
    return bytes(rec)


def save(art, path, title, author, group):
    cells = art.cells()
    body = ansi_bytes(cells)
    data = body + b"\x1a" + sauce_record(title, author, group, art.rows, size=len(body))
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def rng(seed):
    return random.Random(seed)


# ---- light on shapes -----------------------------------------------------------

def distance_field(mask):
    """Chamfer distance (in pixels) from each mask pixel to the outside."""
    INF = 10 ** 9
    d = {p: INF for p in mask}
    order = sorted(d)
    steps_a = ((-1, 0, 1.0), (0, -1, 1.0), (-1, -1, 1.41), (1, -1, 1.41))
    steps_b = ((1, 0, 1.0), (0, 1, 1.0), (1, 1, 1.41), (-1, 1, 1.41))
    for passes, seq in ((steps_a, sorted(order, key=lambda p: (p[1], p[0]))),
                        (steps_b, sorted(order, key=lambda p: (-p[1], -p[0])))):
        for p in seq:
            best = d[p]
            for dx, dy, w in passes:
                q = (p[0] + dx, p[1] + dy)
                dq = d.get(q, 0.0)
                if dq + w < best:
                    best = dq + w
            d[p] = best
    return d


def pillow(mask, depth=6.0):
    """Surface normals of a mask blown up like a cushion: flat inside once
    `depth` pixels from the edge, curving down to the outline."""
    dist = distance_field(mask)

    def h(p):
        v = dist.get(p, 0.0)
        t = min(v, depth) / depth
        return depth * math.sqrt(max(0.0, 1 - (1 - t) ** 2))
    normals = {}
    for p in mask:
        x, y = p
        nx = h((x - 1, y)) - h((x + 1, y))
        ny = h((x, y - 1)) - h((x, y + 1))
        nz = 2.0
        n = math.sqrt(nx * nx + ny * ny + nz * nz)
        normals[p] = (nx / n, ny / n, nz / n)
    return normals


def lambert(normal, lx, ly, lz):
    n = math.sqrt(lx * lx + ly * ly + lz * lz) or 1.0
    return max(0.0, (normal[0] * lx + normal[1] * ly + normal[2] * lz) / n)
