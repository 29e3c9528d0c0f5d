"""10 signoff, kestrune / vorlane staff: the magazine's closing logo, the
credits of the issue and the top ten once more, framed."""
import math

from ansikit import (Art, Mask, Ramp, clamp, emboss, logo_text_mask, rng, smooth, solid)

ROWS = 105
H = 2 * ROWS

ICE = Ramp([1, 9, 11, 15])
HAZE = Ramp([0, 1, 5])
GREY = Ramp([0, 8, 7, 15])

STAFF = [
    ("editor in chief", "kestrune"),
    ("co-editor, the summary", "tallowmere"),
    ("reviews, interviews", "pinfeather"),
    ("reviews, interviews", "lathwick"),
    ("reviews, the layout", "gravelsong"),
    ("boards and couriers", "mirefinch"),
    ("code", "quenrid"),
]

TOP_TEN = [
    ("tidewall", "quillvane", "nocturne ascii"),
    ("saltmarsh", "ebbfield", "drowse"),
    ("lanternfish", "cinderwick", "helix fauna"),
    ("loomweave", "marrowlight", "tessel"),
    ("typeset", "ohmwren", "paper kites"),
    ("foundry", "slagtooth", "ironwake"),
    ("orrery", "vellichor", "quadrant"),
    ("nightbus", "tarnlight", "drowse"),
    ("mothgarden", "fennmire", "helix fauna"),
    ("signoff", "kestrune", "vorlane staff"),
]


def frame(art, c0, r0, c1, r1, title, fg=9):
    """A double-line frame with shaded ends on its top rule and a title."""
    art.put(c0, r0, "╔", fg, 0)
    art.put(c1, r0, "╗", fg, 0)
    art.put(c0, r1, "╚", fg, 0)
    art.put(c1, r1, "╝", fg, 0)
    for c in range(c0 + 1, c1):
        art.put(c, r0, "═", fg, 0)
        art.put(c, r1, "═", fg, 0)
    for r in range(r0 + 1, r1):
        art.put(c0, r, "║", fg, 0)
        art.put(c1, r, "║", fg, 0)
        for c in range(c0 + 1, c1):
            art.put(c, r, " ", 7, 1)   # the panel, deep blue
    s = "░▒▓ " + title + " ▓▒░"
    col = (c0 + c1 + 1 - len(s)) // 2
    art.text(col, r0, s, 1, 0)
    art.text(col + 4, r0, title, 15, 0)
    for k, ch in enumerate("░▒▓"):
        art.put(col + k, r0, ch, 9, 0)
        art.put(col + len(s) - 1 - k, r0, ch, 9, 0)


def dotted(art, row, col, left, right, width, fg_left=7, fg_right=15):
    art.text(col, row, left, fg_left, 1)
    dots = width - len(left) - len(right) - 2
    art.text(col + len(left) + 1, row, "·" * dots, 9, 1)
    art.text(col + width - len(right), row, right, fg_right, 1)


def draw():
    art = Art(ROWS)
    r = rng(10)

    # dusk behind the logo, fading to black below
    def sky(x, y):
        d = math.hypot((x - 40) / 1.6, y - 24)
        v = 0.1 + 0.5 * math.exp(-d / 26.0)
        v *= 1 - smooth(30, 70, y)
        return HAZE(clamp(v))
    art.paint(sky, 0, 0, 80, 80)

    # the logo in ice and chrome, with its reflection below
    m, w = logo_text_mask("vorlane", 0, 6, 1.75, 2.5, round_r=0.5)
    m = m.shift((80 - w) // 2, 0)
    x0, y0, x1, y1 = m.bounds()
    mid = (y0 + y1) / 2.0

    def chrome(x, y):
        t = (y - y0) / (y1 - y0 + 1)
        if t < 0.5:
            return ICE(clamp(0.95 - t * 0.9))
        return ICE(clamp(0.2 + (t - 0.5) * 1.3))
    reflection = Mask((x, 2 * y1 + 5 - y) for x, y in m if y > mid)
    art.fill_mask(reflection, lambda x, y: (solid(9) if y - y1 < 6 else solid(1))
                  if int(y - y1) % 2 == 1 and y - y1 < 14 else None)
    emboss(art, m, chrome, lit=solid(15), shade=solid(1), outline=solid(0), shadow=GREY(0.25),
           shadow_offset=(2, 2))
    # a glint on the first letter
    gx, gy = x0 + 3, y0 + 5
    for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
        art.pset(gx + dx, gy + dy, solid(15))

    tag = "e m a g   ·   i s s u e   o n e"
    art.text_ramp((80 - len(tag)) // 2, 27, tag, [8, 7, 9, 11, 15], 0)
    art.text((80 - 30) // 2, 28, "─" * 30, 8, 0)

    # stars in the dusk
    keep_clear = m.dilate(3) | reflection.dilate(1)
    for _ in range(60):
        c, row = r.randrange(80), r.randrange(0, 26)
        if (c, row) in art.over or (c, 2 * row) in keep_clear or (c, 2 * row + 1) in keep_clear:
            continue
        a, b, f = art.pget(c, 2 * row)
        if a in (0, 1, 5) and b in (0, 1, 5) and art.pget(c, 2 * row + 1)[0] in (0, 1, 5):
            art.put(c, row, r.choice([0xFA, 0xFA, 0xF9, "+"]), r.choice((7, 8, 15, 13)))

    # the staff
    frame(art, 3, 31, 76, 41, "made by")
    for k, (role, handle) in enumerate(STAFF):
        dotted(art, 33 + k, 14, role, handle, 52, 7, 11)

    # the ten once more
    frame(art, 3, 44, 76, 67, "the top ten")
    for k, (piece, artist, group) in enumerate(TOP_TEN):
        row = 46 + k * 2
        art.text(6, row, "#%-2d" % (k + 1), 9, 1)
        art.text(11, row, piece, 15, 1)
        art.text(24, row, "·" * 12, 9, 1)
        art.text(38, row, artist, 11, 1)
        art.text(50, row, "of", 9, 1)
        art.text(53, row, group, 7, 1)

    # dawn over the hills at the foot: the next issue is on its way
    def dawn(x, y):
        if y < 140:
            return None
        glow = math.exp(-abs(x - 40) / 34.0)
        v = smooth(140, 200, y) * (0.45 + 0.5 * glow)
        return Ramp([0, 1, 5, 4, 12, 14])(clamp(v))
    art.paint(dawn, 0, 140, 80, H)

    def hills(x, y):
        top = 196 - 5 * math.sin(x / 9.0 + 1.0) - 3 * math.sin(x / 4.3) - 4 * math.exp(
            -((x - 62) / 8.0) ** 2)
        if y < top:
            return None
        return solid(4) if y < top + 1 and abs(x - 40) < 30 else solid(0)
    art.paint(hills, 0, 180, 80, H)
    for _ in range(40):
        c, row = r.randrange(80), r.randrange(70, 92)
        if art.quiet(c, row) and art.cell(c, row)[0] in (0x20, 0xB0):
            a, b, f = art.pget(c, 2 * row)
            if a in (0, 1) and b in (0, 1, 5):
                art.put(c, row, r.choice([0xFA, 0xFA, 0xF9, "+"]), r.choice((7, 8, 15, 13)))

    # thanks, and the way out
    lines = [
        ("thanks to every group who put out a pack this month,", 7),
        ("to the boards that carried them, and to you for reading.", 7),
    ]
    for k, (s, fg) in enumerate(lines):
        art.text((80 - len(s)) // 2, 71 + k, s, fg, 0)
    bye, wb = logo_text_mask("see you", 0, 152, 1.6, 1.8, round_r=0.5)
    bye = bye.shift((80 - wb) // 2, 0)
    bx0, by0, bx1, by1 = bye.bounds()
    emboss(art, bye, lambda x, y: ICE(clamp(0.85 - (y - by0) / (by1 - by0 + 1) * 0.6)),
           lit=solid(15), shade=solid(1), outline=solid(0))
    s = "in issue two"
    art.text((80 - len(s)) // 2, by1 // 2 + 3, s, 15)
    art.put((80 - len(s)) // 2 - 2, by1 // 2 + 3, "»", 13)
    art.put((80 + len(s)) // 2 + 1, by1 // 2 + 3, "«", 13)

    # a rule of shaded blocks to close, and the signature
    rule = "░▒▓█▓▒░"
    for c in range(80):
        ch = rule[c % len(rule)] if 10 <= c < 70 else " "
        art.put(c, ROWS - 4, ch, 1 if c % 14 < 7 else 9, 0)
    sig = "kestrune/vorlane staff"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 9, 0)
    art.text(2, ROWS - 2, "esc takes you back", 8, 0)
    return art
