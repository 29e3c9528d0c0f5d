"""Drawing kit for the magazine's built-in text-mode pictures.

A Canvas is a grid of cells (character, foreground, background) in code page
437, 80 columns wide. On top of the cells it offers:

- half-block pixels: an 80 x (2 x rows) grid of square pixels drawn with
  the block characters, two pixels a cell;
- a converter that draws any colour function of the picture plane into cells,
  choosing for each cell the block or shade character and the two colours
  that come nearest to it (with the colours a region may use);
- colour ramps of shade cells (greys, blues, warms, purples) with an ordered
  dither, line-character frames, and text with the magazine's pipe codes.

Backgrounds are kept to colours 0-7: every picture must look the same with
attribute bit 7 as blink or as a bright background.

Coordinates: cell columns and rows are 1-based (as the screens name them),
pixels are 0-based (x 0-79, y 0-2*rows-1).
"""

import math
import random

FULL, UPPER, LOWER, LEFT, RIGHT = 0xDB, 0xDF, 0xDC, 0xDD, 0xDE
LIGHT, MEDIUM, DARK = 0xB0, 0xB1, 0xB2
BLANK = 0x20

# The sixteen text colours as the standard DAC shows them.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# How much of a cell a shade character covers in its foreground colour.
SHADE_COVER = {LIGHT: 0.25, MEDIUM: 0.5, DARK: 0.75}

# Colour ramps, dark to light, as cells (character, foreground, background).
RAMP_GREY = [
    (BLANK, 7, 0), (LIGHT, 8, 0), (MEDIUM, 8, 0), (DARK, 8, 0), (FULL, 8, 0),
    (DARK, 8, 7), (MEDIUM, 8, 7), (LIGHT, 8, 7), (FULL, 7, 0),
    (LIGHT, 15, 7), (MEDIUM, 15, 7), (DARK, 15, 7), (FULL, 15, 0),
]
RAMP_BLUE = [
    (BLANK, 7, 0), (LIGHT, 1, 0), (MEDIUM, 1, 0), (DARK, 1, 0), (FULL, 1, 0),
    (LIGHT, 9, 1), (MEDIUM, 9, 1), (DARK, 9, 1), (FULL, 9, 0),
    (MEDIUM, 11, 1), (DARK, 11, 1), (FULL, 11, 0), (MEDIUM, 15, 3), (DARK, 15, 3), (FULL, 15, 0),
]
RAMP_WARM = [
    (BLANK, 7, 0), (LIGHT, 4, 0), (MEDIUM, 4, 0), (DARK, 4, 0), (FULL, 4, 0),
    (LIGHT, 12, 4), (MEDIUM, 12, 4), (DARK, 12, 4), (FULL, 12, 0),
    (MEDIUM, 14, 4), (DARK, 14, 4), (DARK, 14, 6), (FULL, 14, 0), (MEDIUM, 15, 6), (FULL, 15, 0),
]
RAMP_PURPLE = [
    (BLANK, 7, 0), (LIGHT, 5, 0), (MEDIUM, 5, 0), (DARK, 5, 0), (FULL, 5, 0),
    (LIGHT, 13, 5), (MEDIUM, 13, 5), (DARK, 13, 5), (FULL, 13, 0), (MEDIUM, 15, 5), (FULL, 15, 0),
]
# Dark blue night: black to blue only, for skies and water.
RAMP_NIGHT = RAMP_BLUE[:9]

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y):
    """Ordered-dither threshold in [0, 1) for cell or pixel (x, y)."""
    return (BAYER4[y % 4][x % 4] + 0.5) / 16.0


def ramp_cell(ramp, value, x=0, y=0, dithered=True):
    """The cell of a ramp for a value 0..1, dithered between neighbouring steps."""
    value = min(max(value, 0.0), 1.0)
    pos = value * (len(ramp) - 1)
    low = int(math.floor(pos))
    frac = pos - low
    if dithered and low + 1 < len(ramp) and frac > dither(x, y):
        low += 1
    return ramp[min(low, len(ramp) - 1)]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def dist2(a, b):
    # Weighted towards green as the eye is.
    return 2 * (a[0] - b[0]) ** 2 + 4 * (a[1] - b[1]) ** 2 + 3 * (a[2] - b[2]) ** 2


DARK_OF = {8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 6, 15: 7}


def nearest_dark(colour):
    """The background colour (0-7) of the same family as a text colour."""
    return DARK_OF.get(colour, colour)


class Canvas:
    def __init__(self, rows=25, columns=80):
        self.rows = rows
        self.columns = columns
        self.cells = [[[BLANK, 7, 0] for _ in range(columns)] for _ in range(rows)]

    # ---- cells ---------------------------------------------------------
    def inside(self, col, row):
        return 1 <= col <= self.columns and 1 <= row <= self.rows

    def get(self, col, row):
        return tuple(self.cells[row - 1][col - 1])

    def put(self, col, row, ch, fg=7, bg=0):
        if not self.inside(col, row):
            return
        if isinstance(ch, str):
            ch = cp437(ch)
        assert 0 <= bg <= 7, "backgrounds stay within colours 0-7"
        self.cells[row - 1][col - 1] = [ch, fg, bg]

    def put_cell(self, col, row, cell):
        self.put(col, row, cell[0], cell[1], cell[2])

    def fill(self, c0, r0, c1, r1, ch=BLANK, fg=7, bg=0):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.put(c, r, ch, fg, bg)

    def clear(self, c0, r0, c1, r1):
        self.fill(c0, r0, c1, r1, BLANK, 7, 0)

    def text(self, col, row, s, fg=7, bg=None):
        """Plain text; bg None keeps each cell's background."""
        for i, ch in enumerate(s):
            if self.inside(col + i, row):
                b = self.cells[row - 1][col + i - 1][2] if bg is None else bg
                self.put(col + i, row, ch, fg, b)

    def pipe(self, col, row, s, bg=None):
        """Text with the magazine's colour codes: |00-|15 foreground, |16-|23 background."""
        fg = 7
        back = bg
        i = 0
        c = col
        while i < len(s):
            if s[i] == "|" and i + 2 < len(s) + 1 and s[i + 1:i + 3].isdigit():
                code = int(s[i + 1:i + 3])
                if code < 16:
                    fg = code
                elif code < 24:
                    back = code - 16
                i += 3
                continue
            self.text(c, row, s[i], fg, back)
            c += 1
            i += 1
        return c

    def centre_pipe(self, row, s, bg=None):
        width = visible_length(s)
        return self.pipe(41 - (width + 1) // 2 if width % 2 else 41 - width // 2, row, s, bg)

    # ---- half-block pixels ----------------------------------------------
    def halves(self, col, row):
        """The colours of the top and bottom half of a cell, as near as it shows them."""
        ch, fg, bg = self.get(col, row)
        if ch == FULL:
            return fg, fg
        if ch == UPPER:
            return fg, bg
        if ch == LOWER:
            return bg, fg
        return bg, bg

    def encode(self, col, row, top, bottom):
        """Draw a cell as two pixels; where both are bright and differ (no
        background can show either) the one that loses least is darkened."""
        if top == bottom:
            if top == 0:
                self.put(col, row, BLANK, 7, 0)
            else:
                self.put(col, row, FULL, top, 0)
        elif top < 8:
            self.put(col, row, LOWER, bottom, top)
        elif bottom < 8:
            self.put(col, row, UPPER, top, bottom)
        else:
            dt, db = nearest_dark(top), nearest_dark(bottom)
            if dist2(PALETTE[db], PALETTE[bottom]) <= dist2(PALETTE[dt], PALETTE[top]):
                self.put(col, row, UPPER, top, db)
            else:
                self.put(col, row, LOWER, bottom, dt)

    def pset(self, x, y, colour):
        if not (0 <= x < self.columns and 0 <= y < 2 * self.rows):
            return
        col, row = x + 1, y // 2 + 1
        top, bottom = self.halves(col, row)
        if y % 2 == 0:
            top = colour
        else:
            bottom = colour
        self.encode(col, row, top, bottom)

    def pget(self, x, y):
        top, bottom = self.halves(x + 1, y // 2 + 1)
        return top if y % 2 == 0 else bottom

    # ---- colour functions into cells --------------------------------------
    def render(self, c0, r0, c1, r1, fn, fgs, bgs=None, samples=2, shade_penalty=0.04,
               chars=None):
        """Draw fn(x, y) -> (r, g, b) or None (leave as is) over the cells
        c0..c1, r0..r1. x runs 0..80 across the screen and y 0..2*rows down
        (square units, one per half cell). Each cell becomes the character and
        colours among fgs (foregrounds) and bgs (backgrounds, 0-7) nearest to
        the four quarters of it."""
        bgs = [b for b in (bgs if bgs is not None else fgs) if b < 8] or [0]
        chars = chars or [BLANK, FULL, UPPER, LOWER, LEFT, RIGHT, LIGHT, MEDIUM, DARK]
        for row in range(r0, r1 + 1):
            for col in range(c0, c1 + 1):
                if not self.inside(col, row):
                    continue
                quads = []
                known = self.quarter_colours(col, row)
                empty = True
                for qi, (qx, qy) in enumerate(((0, 0), (1, 0), (0, 1), (1, 1))):
                    acc = [0.0, 0.0, 0.0]
                    n = 0
                    for sy in range(samples):
                        for sx in range(samples):
                            x = col - 1 + (qx + (sx + 0.5) / samples) / 2.0
                            y = 2 * (row - 1) + qy + (sy + 0.5) / samples
                            v = fn(x, y)
                            if v is None:
                                v = known[qi]
                            else:
                                empty = False
                            acc[0] += v[0]
                            acc[1] += v[1]
                            acc[2] += v[2]
                            n += 1
                    quads.append((acc[0] / n, acc[1] / n, acc[2] / n))
                if empty:
                    continue
                self.put_cell(col, row, best_cell(quads, fgs, bgs, chars, shade_penalty))

    def quarter_colours(self, col, row):
        ch, fg, bg = self.get(col, row)
        f, b = PALETTE[fg], PALETTE[bg]
        if ch == FULL:
            return [f, f, f, f]
        if ch == UPPER:
            return [f, f, b, b]
        if ch == LOWER:
            return [b, b, f, f]
        if ch == LEFT:
            return [f, b, f, b]
        if ch == RIGHT:
            return [b, f, b, f]
        if ch in SHADE_COVER:
            m = mix(b, f, SHADE_COVER[ch])
            return [m, m, m, m]
        return [b, b, b, b]

    # ---- frames and ornaments --------------------------------------------
    def hline(self, c0, c1, row, ch=0xC4, fg=8, bg=0):
        for c in range(c0, c1 + 1):
            self.put(c, row, ch, fg, bg)

    def vline(self, col, r0, r1, ch=0xB3, fg=8, bg=0):
        for r in range(r0, r1 + 1):
            self.put(col, r, ch, fg, bg)

    def box(self, c0, r0, c1, r1, fg=8, bg=0, double=False):
        h, v, tl, tr, bl, br = ((0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC) if double else
                                (0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9))
        self.hline(c0 + 1, c1 - 1, r0, h, fg, bg)
        self.hline(c0 + 1, c1 - 1, r1, h, fg, bg)
        self.vline(c0, r0 + 1, r1 - 1, v, fg, bg)
        self.vline(c1, r0 + 1, r1 - 1, v, fg, bg)
        self.put(c0, r0, tl, fg, bg)
        self.put(c1, r0, tr, fg, bg)
        self.put(c0, r1, bl, fg, bg)
        self.put(c1, r1, br, fg, bg)

    def shaded_rule(self, c0, c1, row, ramp=RAMP_GREY, ch=0xC4, peak=None):
        """A line that brightens towards its middle (or `peak`) and fades at both ends."""
        peak = (c0 + c1) / 2.0 if peak is None else peak
        half = max(peak - c0, c1 - peak, 1)
        colours = [0x08, 0x08, 0x07, 0x07, 0x0F]
        for c in range(c0, c1 + 1):
            t = 1.0 - abs(c - peak) / half
            self.put(c, row, ch, colours[min(int(t * len(colours)), len(colours) - 1)], 0)

    # ---- output ----------------------------------------------------------
    def to_bytes(self):
        out = bytearray()
        for row in self.cells:
            for ch, fg, bg in row:
                out += bytes([ch, (bg << 4) | fg])
        return bytes(out)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.to_bytes())

    def paste(self, other, col, row):
        """Copies every cell of another canvas with its top-left at (col, row)."""
        for r in range(other.rows):
            for c in range(other.columns):
                if self.inside(col + c, row + r):
                    self.cells[row + r - 1][col + c - 1] = list(other.cells[r][c])


def best_cell(quads, fgs, bgs, chars, shade_penalty):
    best = None
    best_err = None
    scale = 255.0 * 255.0 * 9
    for ch in chars:
        for fg in fgs:
            f = PALETTE[fg]
            for bg in bgs:
                if ch in (BLANK,) and fg != fgs[0]:
                    continue
                if ch == FULL and bg != bgs[0]:
                    continue
                b = PALETTE[bg]
                if ch == BLANK:
                    q = (b, b, b, b)
                elif ch == FULL:
                    q = (f, f, f, f)
                elif ch == UPPER:
                    q = (f, f, b, b)
                elif ch == LOWER:
                    q = (b, b, f, f)
                elif ch == LEFT:
                    q = (f, b, f, b)
                elif ch == RIGHT:
                    q = (b, f, b, f)
                else:
                    m = mix(b, f, SHADE_COVER[ch])
                    q = (m, m, m, m)
                err = sum(dist2(q[i], quads[i]) for i in range(4)) / scale
                if ch in SHADE_COVER:
                    err += shade_penalty
                if ch in (LEFT, RIGHT):
                    err += shade_penalty / 2
                if best_err is None or err < best_err:
                    best_err = err
                    best = (ch, fg, bg if ch != FULL else 0)
    ch, fg, bg = best
    if ch == BLANK:
        fg = 7
    return best


def visible_length(s):
    n = 0
    i = 0
    while i < len(s):
        if s[i] == "|" and s[i + 1:i + 3].isdigit():
            i += 3
            continue
        n += 1
        i += 1
    return n


# The glyphs the PC shows for codes 01h-1Fh and 7Fh, which Python's cp437
# codec reads as control characters.
_LOW_GLYPHS = {ch: code for code, ch in enumerate("\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼") if code}
_LOW_GLYPHS["⌂"] = 0x7F


def cp437(ch):
    """The code page 437 code of a character (a control character as itself)."""
    if ch in _LOW_GLYPHS:
        return _LOW_GLYPHS[ch]
    if ord(ch) < 32:
        return ord(ch)
    return ch.encode("cp437")[0]  # UnicodeEncodeError: not in the code page


def hint(canvas, col, row, s):
    """A key hint in the status line's colours: brackets, dashes and dots dark
    grey, key names white, words light grey."""
    inside = False
    for i, ch in enumerate(s):
        if ch in "[]":
            inside = ch == "["
            fg = 8
        elif ch in "-·" and not inside:
            fg = 8
        else:
            fg = 15 if inside else 7
        canvas.put(col + i, row, ch, fg, 0)


def stars(canvas, c0, r0, c1, r1, count, seed, keep_blank_only=True):
    """A scatter of small stars in greys and a few blues."""
    rng = random.Random(seed)
    kinds = [(0xFA, 8), (0xFA, 8), (0xFA, 7), (0xF9, 7), (0x07, 15), (0xFA, 9), (0x2B, 15),
             (0xF8, 8)]
    for _ in range(count):
        c = rng.randint(c0, c1)
        r = rng.randint(r0, r1)
        if keep_blank_only and canvas.get(c, r)[0] != BLANK:
            continue
        ch, fg = rng.choice(kinds)
        canvas.put(c, r, ch, fg, canvas.get(c, r)[2])


def ramp_rgb(stops, t):
    """A colour along a ramp of text colours, t 0..1, blended in RGB."""
    t = min(max(t, 0.0), 1.0) * (len(stops) - 1)
    i = min(int(t), len(stops) - 2)
    return mix(PALETTE[stops[i]], PALETTE[stops[i + 1]], t - i)


def sphere(cx, cy, radius, stops, light=(-0.55, -0.6, 0.58), ambient=0.08, gloss=0.0):
    """A lit ball as a colour function: centre and radius in picture units."""
    lx, ly, lz = light
    n = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / n, ly / n, lz / n

    def fn(x, y):
        dx = (x - cx) / radius
        dy = (y - cy) / radius
        d = dx * dx + dy * dy
        if d > 1.0:
            return None
        dz = math.sqrt(1.0 - d)
        lum = max(0.0, dx * lx + dy * ly + dz * lz) ** 1.5
        specular = max(0.0, 2 * lum * dz - lz) ** 12 * gloss
        return ramp_rgb(stops, min(1.0, ambient + (1 - ambient) * lum + specular))
    return fn
