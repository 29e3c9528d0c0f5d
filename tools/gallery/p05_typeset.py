"""5 typeset, ohmwren / paper kites: a poem printed on paper, the key words
in big letters of black and blue ink with the red plate a little off
register, the rest in small type, kites flying through the page."""
import math

from ansikit import (Art, Mask, clamp, fbm, logo_text_mask, logo_text_width, polygon_mask, rng,
                     segment_mask, solid, vga_text_mask)

ROWS = 154
H = 2 * ROWS
PAPER = 7

# the poem: (small lead-in, big word, size, ink, column of the big word)
LINES = [
    ("we built them out of last week's", "news", 1, 0, 4),
    ("a frame of two crossed", "reeds", 1, 1, 36),
    ("a tail of knotted", "ribbon", 1, 0, 10),
    ("and gave them to the", "wind", 2, 1, 8),
    ("which read them", "once", 1, 0, 40),
    ("carefully, and would not give them", "back.", 1, 0, 18),
]


def paper(x, y):
    n = fbm(x / 6.0, y / 5.0, seed=5, octaves=3)
    fleck = fbm(x * 0.9, y * 0.7, seed=6, octaves=1)
    if fleck > 0.86:
        return (PAPER, 15, 0.25)
    if n < 0.26:
        return (PAPER, 8, 0.25)
    return solid(PAPER)


def inked(mask, ink, seed):
    """Ink on paper: the odd pixel starved of ink."""
    return Mask(p for p in mask if fbm(p[0] * 0.7, p[1] * 0.7, seed=seed, octaves=1) < 0.9)


def kite(art, cx, cy, w, h, colours, tail):
    top, left, bottom, right = (cx, cy - h * 0.4), (cx - w, cy), (cx, cy + h * 0.6), (cx + w, cy)
    centre = (cx, cy)
    panels = [(top, right, centre), (right, bottom, centre), (bottom, left, centre),
              (left, top, centre)]
    for poly, colour in zip(panels, colours):
        art.fill_mask(polygon_mask(list(poly)), solid(colour))
    art.line(top[0], top[1], bottom[0], bottom[1], solid(0), 1.0)
    art.line(left[0], left[1], right[0], right[1], solid(0), 1.0)
    # the tail: a curve with paper bows along it
    px, py = bottom
    for k, (dx, dy) in enumerate(tail):
        nx, ny = px + dx, py + dy
        art.line(px, py, nx, ny, solid(8), 1.0)
        if k % 2 == 1:
            col, row = int(nx), int(ny // 2)
            art.put(col - 1, row, "▶" if False else ">", 4)
            art.put(col, row, "■", colours[k % 4] if colours[k % 4] != PAPER else 4)
            art.put(col + 1, row, "<", 4)
        px, py = nx, ny
    return bottom


def draw():
    art = Art(ROWS)
    r = rng(5)
    art.paint(paper)

    # the title: "paper" in black, "kites" in red, both a touch off register
    m, w = logo_text_mask("paper", 0, 6, 2.4, 2.6, round_r=0.3)
    m = m.shift(3, 0)
    art.fill_mask(m.shift(1, 1) - m, solid(12))
    art.fill_mask(inked(m, 0, 1), solid(0))
    m2, w2 = logo_text_mask("kites", 0, 30, 2.4, 2.6, round_r=0.3)
    m2 = m2.shift(80 - w2 - 3, 0)
    art.fill_mask(m2.shift(-1, 1) - m2, solid(1))
    art.fill_mask(inked(m2, 12, 2), solid(12))
    art.fill_mask(inked(m2, 12, 2).edge(0, 1), solid(4))

    # small type beside the title
    art.text(3, 28, "a broadside in six lines", 0)
    art.text(3, 29, "set in wood & lead, pulled by hand", 8)
    art.text(3, 30, "─" * 34, 8)
    art.text(3, 31, "no. 2 of an edition of 40", 4)

    # the poem, line by line down the page
    row = 38
    anchors = []
    for k, (lead, word, size, ink, col) in enumerate(LINES):
        lead_col = col if k % 2 == 0 else max(2, col - 2)
        art.text(lead_col, row, lead, 8 if ink == 0 else 1)
        row += 2
        sx, sy = (1, 1) if size == 1 else (2, 2)
        glyph_rows = (2, 14)
        m = vga_text_mask(word.upper() if k == 3 else word, 2 * 0 + col, 2 * row, sx, sy,
                          top=glyph_rows[0], bottom=glyph_rows[1])
        m = Mask(p for p in m)
        ink_colour = 0 if ink == 0 else 1
        art.fill_mask(m.shift(1, 1) - m, solid(12 if ink == 0 else 9))
        art.fill_mask(inked(m, ink_colour, 10 + k), solid(ink_colour))
        height = (glyph_rows[1] - glyph_rows[0]) * sy
        anchors.append((col + len(word) * 8 * sx, 2 * row + height // 2))
        row += height // 2 + 6

    # three kites, their strings running down to one hand
    kites = [((62, 74, 9, 22), [12, 14, 4, 15], [(2, 5), (2, 5), (3, 5), (2, 4)]),
             ((70, 134, 7, 18), [9, 1, 11, 15], [(2, 4), (2, 5), (0, 5), (-2, 4)]),
             ((16, 204, 6, 14), [14, 12, 6, 15], [(1, 4), (-1, 4), (-2, 4)])]
    for (cx, cy, w, h), colours, tail in kites:
        kite(art, cx, cy, w, h, colours, tail)
    hand = (40.0, H - 26.0)
    for (cx, cy, w, h), _, _ in kites:
        pts = []
        for i in range(41):
            t = i / 40.0
            x = cx + (hand[0] - cx) * t + 6 * math.sin(t * math.pi) * (1 if cx > 40 else -1)
            y = cy + (hand[1] - cy) * t
            pts.append((x, y))
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            col, row_ = int(xa), int(ya // 2)
            if art.pget(col, int(ya))[0] == PAPER and art.pget(col, int(ya))[1] in (PAPER, 8, 15) \
                    and (col, row_) not in art.over:
                slope = (xb - xa) / max(0.01, (yb - ya) / 2.0)
                ch = "│" if abs(slope) < 0.4 else ("/" if slope < 0 else "\\")
                art.put(col, row_, ch, 8)
    art.put(int(hand[0]), int(hand[1] // 2), "∙", 0)

    # colophon
    art.text(34, ROWS - 9, "─── ■ ───", 8)
    art.put(38, ROWS - 9, "■", 4)
    art.text(26, ROWS - 7, "the wind keeps what it reads", 0)
    sig = "ohmwren/paper kites"
    art.text(80 - len(sig) - 3, ROWS - 2, sig, 4)
    art.put(80 - len(sig) - 5, ROWS - 2, "»", 0)
    del r
    return art
