#!/usr/bin/env python3
"""Draws the ten ScreenBank screens of the magazine into .bin cells.

    tools/art/make_screens.py src/data/screens [INDEX...]

Each screen leaves blank exactly the cells its users write into (see the
notes at each screen); tests/data/screen_bank_test.cpp checks them.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vart import *  # noqa: E402,F401,F403
import letters as L  # noqa: E402


def clear_areas(c, areas):
    for c0, r0, c1, r1 in areas:
        c.clear(c0, r0, c1, r1)


# ---------------------------------------------------------------- shared
def planet_fn(cx, cy, radius, stops, ring_stops, tilt=0.45, squash=2.8, inner=1.35, outer=1.8):
    """A ringed planet: the ring passes in front of the ball's lower half and
    behind its upper half."""
    ball = sphere(cx, cy, radius, stops, ambient=0.02, gloss=0.15)

    def fn(x, y):
        dx = x - cx
        dy = (y - cy) * squash + dx * tilt
        d = math.sqrt(dx * dx + dy * dy) / radius
        p = ball(x, y)
        if inner < d < outer and (p is None or dy > 0):
            t = (d - inner) / (outer - inner)
            shade = 0.35 + 0.65 * max(0.0, 1 - abs(dx + radius * 0.9) / (radius * 2.6))
            return mix((0, 0, 0), ramp_rgb(ring_stops, 1 - abs(t - 0.45) * 1.6), shade)
        return p
    return fn


def moon_fn(cx, cy, radius, stops, phase=0.55):
    """A crescent: a ball with a second, offset ball cut out of it."""
    ball = sphere(cx, cy, radius, stops, light=(-0.8, -0.35, 0.5), ambient=0.05)

    def fn(x, y):
        p = ball(x, y)
        if p is None:
            return None
        ox = x - (cx + radius * phase)
        oy = y - (cy - radius * 0.15)
        if ox * ox + oy * oy < (radius * 0.92) ** 2:
            return None
        return p
    return fn


def frame_sides(c, c0, c1, r0, r1, fg=8, tips=True):
    """The two upright rules of a menu panel with shaded end caps."""
    for col in (c0, c1):
        c.vline(col, r0, r1, 0xB3, fg)
        if tips:
            c.put(col, r0 - 1, LOWER, 8)
            c.put(col, r1 + 1, UPPER, 8)


def horizon(c, row, colours=(1, 9, 11), reach=(0.12, 0.6, 0.88)):
    """A horizon line: a half block that brightens towards the middle, and a
    faint glow under it."""
    for col in range(1, 81):
        t = 1 - abs(col - 40.5) / 40.0
        fg = None
        for colour, start in zip(colours, reach):
            if t > start:
                fg = colour
        if fg is not None and c.get(col, row)[0] == BLANK:
            c.put(col, row, LOWER, fg, 0)
        if t > 0.45 and c.get(col, row + 1)[0] == BLANK:
            c.put(col, row + 1, LIGHT if t < 0.8 else MEDIUM, 1, 0)


# ---------------------------------------------------------------- screen 0
def main_menu():
    """The main menu. Labels go into columns 33-48 of rows 6-17 (the bar is
    blue there), so columns 32-49 of rows 5-21 are empty; row 25 is the
    status line (from column 22) and the clock (columns 3-24)."""
    c = Canvas()
    # Top band, rows 1-4: the name in lit chrome.
    w = L.word_width("vorlane", L.MID, spacing=2)
    chrome = L.Style(bands=[7, 7, 8, 8], lit=15, lit_side=15, shade=8, shadow=1)
    chrome.shadow_offset = (1, 0)
    L.draw_logo(c, "vorlane", (80 - w) // 2, 1, L.MID, chrome, spacing=2)
    c.pipe(57, 6, "|08[|11e|03mag |08· |07issue|08]")
    # Left: a ringed planet among stars.
    stars(c, 1, 5, 30, 24, 55, 7)
    c.render(1, 6, 30, 21, planet_fn(14.0, 27.0, 9.5, [0, 1, 9, 11, 15], [0, 8, 7, 15]),
             [0, 1, 3, 9, 11, 15, 8, 7], [0, 1, 3, 7])
    # Right: the issue's number big, and what is inside.
    big = L.scaled(L.SMALL, 2)
    L.draw_logo(c, "01", 56, 15, big, L.Style([14, 14, 12, 12, 4], 15, 14, 4, 8))
    lines = [("|07eleven |15packs|07 reviewed", 17), ("|07twelve |15articles", 18),
             ("|07ten |15screens|07 of the best", 19)]
    for text, row in lines:
        c.pipe(54, row, "|08· " + text)
    # Ends at column 78: the quick help covers columns 2-78 of rows 21-25,
    # so nothing of this line shows beside it.
    c.pipe(53, 21, "|08[|09vorlane |11e|03mag|08] |07pack review")
    # The panel: two uprights either side of the empty middle, a floor.
    frame_sides(c, 31, 50, 5, 21)
    c.hline(31, 50, 22, 0xC4, 8)
    c.put(31, 22, 0xC0, 8)
    c.put(50, 22, 0xD9, 8)
    for col, ch in ((30, 0xC4), (29, 0xFA), (51, 0xC4), (52, 0xFA)):
        c.put(col, 22, ch, 8)
    horizon(c, 23)
    clear_areas(c, [(32, 5, 49, 21), (1, 25, 80, 25)])
    return c


def gradient_bar(c, c0, c1, row, ch, colours, reverse=False):
    """Half blocks along a row whose colour steps from the first of
    `colours` at c0 to the last at c1 (or back)."""
    n = c1 - c0 + 1
    for i in range(n):
        t = i / max(n - 1, 1)
        if reverse:
            t = 1 - t
        k = min(int(t * len(colours)), len(colours) - 1)
        if colours[k] is not None:
            c.put(c0 + i, row, ch, colours[k], 0)


def key_hint(c, col, row, parts):
    """A key hint of (keys, words) parts joined by dots: keys white, words
    light grey, the dots and slashes dark grey. Returns the next column."""
    for i, (keys, words) in enumerate(parts):
        if i:
            col = c.pipe(col, row, " |08·|07 ")
        for ch in keys:
            c.put(col, row, ch, 8 if ch in "/[]" else 15, 0)
            col += 1
        if words:
            col = c.pipe(col, row, " |07" + words)
    return col


def hint_width(parts):
    return sum(len(k) + (len(w) + 1 if w else 0) for k, w in parts) + 3 * (len(parts) - 1)


# ---------------------------------------------------------------- screen 1
READER_KEYS = [("up/down", ""), ("pgup/dn", ""), ("home/end", ""), ("alt-s", "saver"),
               ("alt-o", "options"), ("esc", "back"), ("f1", "help")]


def ornament_rule(c, c0, c1, row, colours=(9, 1), fg=8, caps="left", dots=True):
    """The house rule: a shaded cap in a ramp colour, a thin dark-grey line,
    and a trail of dots where it fades out."""
    shades = [(FULL, colours[0], 0), (DARK, colours[0], colours[1]), (MEDIUM, colours[0], 0),
              (LIGHT, colours[0], 0)]
    c.hline(c0, c1, row, 0xC4, fg)
    if caps in ("left", "both"):
        for i, cell in enumerate(shades[1:]):
            c.put_cell(c0 + i, row, cell)
    if caps in ("right", "both"):
        for i, cell in enumerate(shades[1:]):
            c.put_cell(c1 - i, row, cell)
    if dots and caps == "left":
        for col in (c1 - 4, c1 - 2, c1 - 1):
            c.put(col, row, 0xFA, fg)
        c.put(c1 - 3, row, BLANK)
        c.put(c1, row, BLANK)


def reader_emblem(c):
    """The reader's emblem at the left of rows 1-6: a big lit 'v' beside a
    crescent moon, the name along the foot."""
    L.draw_logo(c, "v", 1, 1, L.BIG, L.BLUE)
    c.render(11, 1, 15, 5, moon_fn(13.5, 4.5, 3.6, [0, 8, 7, 15], phase=0.5), [0, 8, 7, 15],
             [0, 7])
    c.pipe(11, 6, "|08─|03e|11m|03ag")


def reader():
    """The section reader. The header goes on rows 2, 4 and 5 from column 16,
    the text on rows 7-23, the page indicator on row 6 from column 67; row 25
    is the key hint of the article and review readers."""
    c = Canvas()
    reader_emblem(c)
    ornament_rule(c, 16, 80, 1)
    c.pipe(64, 1, "|08┤ |11e|03mag |07issue |1501 |08├")
    c.hline(16, 66, 3, 0xFA, 8)
    for col in range(16, 67, 2):
        c.put(col, 3, BLANK)
    ornament_rule(c, 16, 66, 6, caps="right", dots=False)
    ornament_rule(c, 1, 80, 24, caps="both", dots=False)
    c.pipe(36, 24, "|08┤|09vor|11lane|08├")
    key_hint(c, 41 - hint_width(READER_KEYS) // 2, 25, READER_KEYS)
    clear_areas(c, [(16, 2, 80, 2), (16, 4, 80, 5), (67, 6, 80, 6), (1, 7, 80, 23)])
    return c


# ---------------------------------------------------------------- screens 2, 3
def key_cap(c, col, row, label):
    """A key drawn as a light-grey cap with shaded sides; returns the next column."""
    c.put(col, row, RIGHT, 8, 0)
    c.text(col + 1, row, " " + label + " ", 0, 7)
    c.put(col + len(label) + 3, row, LEFT, 8, 0)
    return col + len(label) + 4


def help_page(word, subtitle, keys, note):
    """A help page: a title bar of lit letters over a rule, then a framed
    list of keys as caps with what they do, a note and the way back."""
    c = Canvas()
    # Title bar: a band of shaded cells fading in from both edges, the word
    # in lit letters over it.
    for row in (1, 2, 3, 4):
        for col in range(1, 81):
            t = abs(col - 40.5) / 40.0
            c.put_cell(col, row, ramp_cell(RAMP_NIGHT, 0.9 * t ** 1.6 * (0.75 + 0.1 * row), col, row))
    w = L.word_width(word, L.SMALL)
    L.draw_logo(c, word, 13, 1, L.SMALL, L.Style([15, 7, 7, 8], 15, 15, 8, 1))
    c.pipe(13 + w + 4, 3, "|08· |07" + subtitle, bg=None)
    c.pipe(13 + w + 4, 4, "|08· |09vor|11lane |03e|11m|03ag", bg=None)
    gradient_bar(c, 1, 80, 5, UPPER, [1, 1, 9, 11, 15, 11, 9, 1, 1])
    # The keys, framed.
    top, bottom = 7, 22
    c.box(4, top, 77, bottom, fg=8)
    c.put(4, top, 0xDA, 9)
    c.put(77, bottom, 0xD9, 1)
    c.pipe(7, top, "|08┤ |15keys |08├")
    row = top + 2
    for caps, words in keys:
        col = 8
        for k, cap in enumerate(caps):
            if cap in ("/", "-"):
                c.put(col, row, cap, 8)
                col += 1
                continue
            col = key_cap(c, col, row, cap)
        c.text(col, row, "." * (29 - col), 8)
        c.pipe(30, row, words)
        row += 2
    if isinstance(note, tuple):
        col = key_cap(c, 8, bottom - 1, note[0])
        c.pipe(col + 1, bottom - 1, note[1])
    else:
        c.pipe(8, bottom - 1, note)
    ornament_rule(c, 1, 80, 24, caps="both", dots=False)
    c.pipe(33, 24, "|08┤ |07press any key |08├")
    stars(c, 1, 25, 80, 25, 10, 5)
    return c


def main_menu_help():
    """The main menu's help page (whole screen; nothing is written on it)."""
    return help_page("help", "the main menu", [
        (["\x18", "\x19"], "|07move the highlight bar |08(|07up and down|08)"),
        (["enter", "/", "\x1a"], "|07open the highlighted entry"),
        (["~"], "|07quick help|08: |07the keys in a little box"),
        (["alt", "-", "o"], "|07options|08: |07font, music, clock, saver"),
        (["alt", "-", "s"], "|07start the screen saver now"),
        (["esc"], "|07leave the magazine"),
    ], ("f1", "|07gives help in |15every|07 section of the magazine|08."))


def reader_help():
    """The reader's help page (whole screen)."""
    return help_page("help", "reading an article", [
        (["\x18", "\x19"], "|07scroll one line up or down"),
        (["pgup", "/", "pgdn"], "|07one page back or on"),
        (["home", "/", "end"], "|07the first or the last page"),
        (["alt", "-", "o"], "|07options|08: |07font, music, saver"),
        (["alt", "-", "s"], "|07start the screen saver now"),
        (["esc"], "|07close the article, back to the list"),
    ], "|07the page counter at the top right shows the lines you are reading|08.")


# ---------------------------------------------------------------- screen 4
def end_screen():
    """The end screen, left on the display when the magazine ends. Row 22
    takes the title (columns 8-70), the prompt comes from row 23: rows 22-25
    stay blank. It is shown in the standard 9-dot mode with blinking on."""
    c = Canvas()
    horizon(c, 19, colours=(1, 9, 11), reach=(0.1, 0.55, 0.9))
    stars(c, 1, 1, 80, 21, 70, 11)
    c.render(58, 1, 72, 7, moon_fn(66.0, 7.0, 5.5, [0, 8, 7, 15], phase=0.45), [0, 8, 7, 15],
             [0, 7])
    w = L.word_width("vorlane", L.BIG, spacing=2)
    x = (80 - w) // 2
    L.draw_logo(c, "vorlane", x, 15, L.BIG, L.BLUE, spacing=2)
    ew = L.word_width("emag", L.SMALL)
    L.draw_logo(c, "emag", x + w - ew, 27, L.SMALL, L.WARM)
    c.pipe(x, 15, "|08thanks for reading |07issue |1501")
    c.pipe(x, 16, "|08the next one is already on its way|07...")
    clear_areas(c, [(1, 22, 80, 25)])
    return c


# ---------------------------------------------------------------- screen 6
LIST_HINT = [("~", "- quickhelp"), ("esc", "- back to main menu")]


def status_hint(c, row, text):
    """A key hint in the status line's own form, from column 22."""
    hint(c, 22, row, text)


def side_posts(c, r0, r1, left, right, ramp=RAMP_BLUE):
    """Shaded posts either side of a list: brighter in their middle."""
    for r in range(r0, r1 + 1):
        t = 1 - abs(r - (r0 + r1) / 2) / ((r1 - r0) / 2 + 1)
        for col in left + right:
            c.put_cell(col, r, ramp_cell(ramp, 0.25 + 0.55 * t * (0.6 if col in (left[0], right[-1]) else 1), col, r))


def scene_articles():
    """The scene-articles list. The title is written centred on row 6, the
    entries at column 4 of rows 8-19 with the bar across columns 4-75, the
    clock at columns 3-24 of row 24; row 25 is this screen's own key hint."""
    c = Canvas()
    w = L.word_width("articles", L.SMALL)
    L.draw_logo(c, "articles", 4, 0, L.SMALL, L.CYAN)
    c.pipe(4 + w + 3, 2, "|08· |07twelve pieces on scene life")
    c.pipe(4 + w + 3, 3, "|08· |07pick one, press |15enter")
    ornament_rule(c, 1, 80, 5, caps="both", dots=False)
    c.pipe(64, 5, "|08┤|09vor|11lane|08├")
    c.hline(1, 80, 7, 0xC4, 8)
    c.hline(1, 80, 20, 0xC4, 8)
    for col, top, bottom in ((3, 0xDA, 0xC0), (76, 0xC2, 0xC1), (78, 0xBF, 0xD9)):
        c.put(col, 7, top, 8)
        c.put(col, 20, bottom, 8)
    side_posts(c, 8, 19, [1, 2], [79, 80])
    for r in range(8, 20):
        c.put(3, r, 0xB3, 8)
        c.put(76, r, 0xB3, 8)
        c.put(78, r, 0xB3, 8)
        c.put(77, r, 0xFA, 9 if (r - 8) % 2 == 0 else 1)
    stars(c, 1, 21, 80, 23, 18, 9)
    ornament_rule(c, 27, 80, 24, caps="right", dots=False)
    status_hint(c, 25, "   [~] - quickhelp · [esc] - back to main menu")
    clear_areas(c, [(4, 8, 75, 19), (3, 6, 78, 6), (3, 24, 24, 24)])
    return c


# ---------------------------------------------------------------- screen 7
def floppy_fn(x0, y0, size, body, shutter):
    """A 3.5-inch disk seen face on, as a colour function."""
    def fn(x, y):
        u, v = (x - x0) / size, (y - y0) / size
        if not (0 <= u <= 1 and 0 <= v <= 1) or (u > 0.9 and v < 0.1):
            return None
        light = 0.75 - 0.35 * (u + v) / 2
        if 0.25 < u < 0.75 and v < 0.36:
            return mix((0, 0, 0), PALETTE[shutter], 0.6 + 0.4 * (1 - u))
        if 0.18 < u < 0.82 and 0.52 < v < 0.98:
            return mix(PALETTE[15], PALETTE[7], v)
        return mix((0, 0, 0), PALETTE[body], light + 0.3)
    return fn


def pack_reviews():
    """The pack-review list. The program opens and blanks a panel at
    columns 33-48 of rows 6-19 and writes the group names there (rows 6-16);
    row 25 holds the status line (from column 22) and the clock (columns 3-24)."""
    c = Canvas()
    w = L.word_width("pack reviews", L.SMALL)
    L.draw_logo(c, "pack reviews", (80 - w) // 2, 1, L.SMALL, L.WARM)
    stars(c, 1, 5, 30, 24, 30, 13)
    stars(c, 51, 5, 80, 24, 30, 14)
    for k, (x, y, body) in enumerate(((3, 14, 1), (9, 18, 5), (15, 22, 4))):
        c.render(1, 6, 30, 21, floppy_fn(x, y, 13.0, body, 7), [0, 1, 5, 4, 7, 8, 15, 9, 13, 12],
                 [0, 1, 5, 4, 7])
    c.pipe(3, 22, "|08eleven packs|07, piece by piece")
    big = L.scaled(L.SMALL, 2)
    L.draw_logo(c, "11", 57, 11, big, L.Style([13, 13, 5, 5, 5], 15, 13, 5, 8))
    c.pipe(54, 17, "|08[|15r|07ated|08]  |14■■■■|06■")
    c.pipe(54, 18, "|08[|15g|07roups|08] |07eleven")
    c.pipe(54, 19, "|08[|15p|07ieces|08] |07all of them")
    frame_sides(c, 31, 50, 5, 21)
    c.hline(31, 50, 22, 0xC4, 8)
    c.put(31, 22, 0xC0, 8)
    c.put(50, 22, 0xD9, 8)
    horizon(c, 23, colours=(4, 12, 14), reach=(0.12, 0.6, 0.88))
    for col in range(1, 81):
        if c.get(col, 24)[0] in (LIGHT, MEDIUM):
            c.put(col, 24, c.get(col, 24)[0], 4, 0)
    clear_areas(c, [(32, 5, 49, 21), (1, 25, 80, 25)])
    return c


# ---------------------------------------------------------------- screen 9
def top_ten():
    """The top-ten menu. Entries are written at column 3 of rows 8-19 with
    the bar across columns 3-74; the picture marks the same rows' places at
    its edges and carries a caption on rows 24 and 25. Bit 7 is never set
    (blinking is back on after this menu)."""
    c = Canvas()
    w = L.word_width("top ten!", L.BIG, spacing=1)
    L.draw_logo(c, "top ten!", (80 - w) // 2, 1, L.BIG, L.WARM, spacing=1)
    ornament_rule(c, 1, 80, 7, colours=(12, 4), caps="both", dots=False)
    for r in range(8, 20):
        k = r - 7
        c.put_cell(1, r, ramp_cell(RAMP_WARM, 0.9 - 0.05 * k, 1, r, dithered=False))
        c.put(2, r, 0xB3, 8)
        c.put(75, r, 0xB3, 8)
        if k <= 10:
            c.pipe(76, r, "|08#|%02d%2d" % (14 if k <= 3 else 12 if k <= 6 else 6, k))
        elif k == 12:
            c.pipe(76, r, "|08≡|07sum")
    ornament_rule(c, 1, 80, 20, colours=(12, 4), caps="both", dots=False)
    stars(c, 1, 21, 80, 22, 20, 17)
    c.pipe(3, 24, "|07enter shows the piece full screen|08, |07the summary tells why we chose it")
    status_hint(c, 25, "   [enter] - view · [esc] - back to main menu")
    clear_areas(c, [(3, 8, 74, 19)])
    return c


# ---------------------------------------------------------------- screen 8
def hidden_picture():
    """The hidden picture: a whole screen, a lighthouse under a full moon."""
    c = Canvas()
    horizon_y = 31.0
    moon_x, moon_y, moon_r = 57.0, 11.0, 6.5
    moon = sphere(moon_x, moon_y, moon_r, [7, 7, 15, 15], light=(-0.3, -0.3, 0.9), ambient=0.5)
    rng = random.Random(8)
    ripples = [(rng.uniform(0, 80), rng.uniform(horizon_y + 1, 50), rng.uniform(2, 9))
               for _ in range(30)]

    def rock_top(x):
        return horizon_y + 2.0 - 8.0 * math.exp(-((x - 16.0) / 10.0) ** 2) \
            - 1.2 * math.sin(x * 0.9) * math.exp(-((x - 16.0) / 8.0) ** 2)

    def rock(x, y):
        # The island: a hump on the left with the lighthouse on it; under the
        # waterline its reflection.
        top = rock_top(x)
        return top < horizon_y + 1.0 and top < y < horizon_y + 1.0

    def tower(x, y):
        # A tapering tower from y 8 to the rock, striped red and white.
        if not (9.0 <= y <= 27.0):
            return None
        half = 1.4 + (y - 9.0) * 0.08
        if abs(x - 17.0) > half:
            return None
        stripe = int((y - 9.0) / 3.0) % 2
        side = 0.55 + 0.45 * (1 - (x - 17.0 + half) / (2 * half))
        return mix((0, 0, 0), PALETTE[15 if stripe else 12], side)

    def fn(x, y):
        # The lamp room and its beam.
        if 6.0 <= y < 9.0 and abs(x - 17.0) < 1.6:
            return PALETTE[14]
        if 5.0 <= y < 6.0 and abs(x - 17.0) < 1.1:
            return PALETTE[4]
        t = tower(x, y)
        if t is not None:
            return t
        if rock(x, y):
            edge = rock(x, y - 1.2)
            if not edge:
                return PALETTE[7] if x < 16 else PALETTE[8]
            return mix(PALETTE[8], PALETTE[0], 0.35 + 0.5 * ((x - 4) / 26.0))
        if y < horizon_y:
            d = math.hypot(x - moon_x, (y - moon_y))
            m = moon(x, y)
            if m is not None:
                return m
            sky = ramp_rgb([0, 0, 1, 1, 9], (y / horizon_y) ** 1.8 * 0.7)
            glow = max(0.0, 1 - (d - moon_r) / 14.0) ** 2 * 0.55
            base = mix(sky, PALETTE[9], glow)
            return base
        # The sea: darker with depth, the moon's road broken by ripples.
        depth = (y - horizon_y) / (50 - horizon_y)
        sea = ramp_rgb([1, 0, 0], 0.5 + depth * 0.45)
        mirror = 2 * horizon_y + 2.0 - y
        if rock_top(x) < horizon_y + 1.0 and mirror > rock_top(x) and y < horizon_y + 9:
            sea = mix(sea, (0, 0, 0), 0.6)
        road = math.exp(-((x - moon_x) / (2.0 + 9.0 * depth)) ** 2)
        wave = 0.5 + 0.5 * math.sin(y * 2.7 + math.sin(x * 0.35) * 2.0)
        light = road * wave * (1.0 - 0.4 * depth)
        for rx, ry, rw in ripples:
            if abs(y - ry) < 0.5 and abs(x - rx) < rw:
                light = max(light, 0.22 * (1 - abs(x - rx) / rw))
        return mix(sea, ramp_rgb([1, 9, 11, 15], light), min(1.0, light * 1.4))

    c.render(1, 1, 80, 16, fn, [0, 1, 9, 11, 15, 8, 7, 3, 14, 12, 4], [0, 1, 3, 4, 7])
    c.render(1, 17, 80, 25, fn, [0, 1, 9, 11, 15], [0, 1])
    rng = random.Random(21)
    for _ in range(60):
        col, row = rng.randint(1, 80), rng.randint(1, 13)
        ch, fg, bg = c.get(col, row)
        if ch == BLANK and bg == 0 and math.hypot(col - moon_x, (row * 2 - moon_y)) > 12:
            c.put(col, row, rng.choice([0xFA, 0xFA, 0xF9, 0x07, 0x2B]), rng.choice([8, 7, 15, 9]), 0)
    c.pipe(63, 25, "|08velko |07by |09kes|11trune")
    return c


# ---------------------------------------------------------------- screen 5
ISSUE_SECTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "issue",
                              "sections")


def strip_codes(line):
    out = []
    i = 0
    while i < len(line):
        if line[i] == "|" and line[i + 1:i + 3].isdigit():
            i += 3
            continue
        out.append(line[i])
        i += 1
    return "".join(out)


def group_ranking(folder=ISSUE_SECTIONS):
    """The reviewed groups and their pack averages (the mean of the pieces'
    ratings) from the issue's pack sections, best first."""
    ranking = []
    for k in range(1, 12):
        with open(os.path.join(folder, "pack%d.txt" % k), encoding="utf-8") as f:
            lines = [strip_codes(line.rstrip("\r\n")) for line in f]
        group = lines[1].split("·")[0].strip()
        average = next(float(line.split()[-1]) for line in lines
                       if line.strip().startswith("piece average"))
        ranking.append((group, average))
    return sorted(ranking, key=lambda g: -g[1])


def top_ten_groups():
    """The top-ten-groups page: the ten best of the issue's reviewed groups
    by pack average, drawn into the picture. The clock goes on columns 3-24
    of row 24; row 25 is this page's own key hint."""
    c = Canvas()
    w = L.word_width("top groups", L.SMALL)
    L.draw_logo(c, "top groups", 4, 0, L.SMALL, L.WARM)
    c.pipe(4 + w + 3, 2, "|08· |07ten best groups")
    c.pipe(4 + w + 3, 3, "|08· |07by pack average")
    ornament_rule(c, 1, 80, 5, colours=(12, 4), caps="both", dots=False)
    c.pipe(5, 6, "|08##  group               average of the pieces")
    ranking = group_ranking()[:10]
    top = ranking[0][1]
    for i, (group, average) in enumerate(ranking):
        row = 8 + i + (i // 5)
        colour = 15 if i < 3 else 7
        c.pipe(5, row, "|08%02d  |%02d%s" % (i + 1, colour, group))
        c.text(9 + len(group) + 1, row, "." * (25 - len(group) - 5), 8)
        # A bar as long as the average, brighter towards its end.
        length = average / 10.0 * 36.0
        full = int(length)
        for k in range(full):
            t = k / 36.0
            c.put_cell(30 + k, row, ramp_cell(RAMP_WARM if i < 5 else RAMP_PURPLE,
                                              0.25 + 0.7 * t * (average / top), 30 + k, row, False))
        if length - full >= 0.5:
            c.put(30 + full, row, LEFT, 4 if i < 5 else 5, 0)
        c.pipe(68, row, "|%02d%.2f" % (14 if i == 0 else 12 if i < 3 else 7, average))
    c.pipe(5, 20, "|08eleven groups reviewed in this issue|07, |08the best ten of them ranked")
    ornament_rule(c, 1, 80, 22, colours=(12, 4), caps="both", dots=False)
    ornament_rule(c, 27, 80, 24, colours=(12, 4), caps="right", dots=False)
    status_hint(c, 25, "   [~] - quickhelp · [esc] - back to main menu")
    clear_areas(c, [(3, 24, 24, 24)])
    return c


SCREENS = {0: main_menu, 5: top_ten_groups, 8: hidden_picture, 1: reader, 2: main_menu_help, 3: reader_help, 4: end_screen,
           6: scene_articles, 7: pack_reviews, 9: top_ten}

if __name__ == "__main__":
    target = sys.argv[1]
    wanted = [int(a) for a in sys.argv[2:]] or sorted(SCREENS)
    for k in wanted:
        SCREENS[k]().save(os.path.join(target, "screen%d.bin" % k))
