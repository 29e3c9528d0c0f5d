#!/usr/bin/env python3
"""Writes plain stand-in ScreenBank screens (4000-byte .bin cells) with the
blank areas the menus write into, until the finished art replaces them.

    tools/oneoff/standin_screens.py src/data/screens
"""
import os
import sys

NAMES = ["main menu", "section reader", "main menu help", "reader help", "end screen",
         "top ten groups", "scene articles", "pack reviews", "hidden picture", "top ten"]

# (first column, last column, first row, last row) that must stay blank, per screen.
BLANK = {
    0: [(32, 49, 5, 21)],
    1: [(16, 80, 2, 2), (16, 80, 4, 5), (1, 80, 7, 23)],
    4: [(1, 80, 22, 25)],
    7: [(33, 48, 5, 21)],
}

# Texts the menus rely on the background to show: (column, row, text, attribute).
# Row 25 of screens 5, 6 and 9 replaces the closing band with the screen's own hint.
HINT_LIST = "   [~] - quickhelp \xfa [esc] - back to main menu"
TEXT = {
    2: [(6, 6, "keys of the main menu", 0x0F),
        (8, 8, "up / down       move the bar", 0x07),
        (8, 9, "enter / right   open the entry", 0x07),
        (8, 10, "~ or `          quickhelp", 0x07),
        (8, 11, "alt-o           options", 0x07),
        (8, 12, "alt-s           screen saver", 0x07),
        (8, 13, "esc             leave vorlane", 0x07),
        (6, 16, "f1 gives help in every section of the magazine.", 0x0B),
        (6, 19, "press any key to go back", 0x08)],
    3: [(6, 6, "keys of the article reader", 0x0F),
        (8, 8, "up / down       one line", 0x07),
        (8, 9, "pgup / pgdn     one page", 0x07),
        (8, 10, "home / end      first and last page", 0x07),
        (8, 11, "alt-o           options", 0x07),
        (8, 12, "alt-s           screen saver", 0x07),
        (8, 13, "esc             back to the menu", 0x07),
        (6, 19, "press any key to go back", 0x08)],
    5: [(6, 6, "top ten groups of the issue, by pack average", 0x0F)]
       + [(8, 7 + k, "%2d. %-16s %4.1f" % (k, name, score), 0x07)
          for k, (name, score) in enumerate([
              ("glasswork", 9.1), ("hollow sun", 8.8), ("ashgrove", 8.6), ("kilnworks", 8.2),
              ("fathom", 7.9), ("emberline", 7.7), ("ironleaf", 7.4), ("blue static", 7.0),
              ("driftmark", 6.8), ("juniper", 6.5)], start=1)]
       + [(22, 25, HINT_LIST, 0x07)],
    6: [(22, 25, HINT_LIST, 0x07)],
    9: [(3, 24, "enter shows the piece full screen, the summary tells why we chose it", 0x0B),
        (22, 25, "   [enter] - view \xfa [esc] - back to main menu", 0x07)],
}


def screen(index):
    cells = [[(0x20, 0x07) for _ in range(80)] for _ in range(25)]

    def put(col, row, text, attr):
        for i, ch in enumerate(text):
            if 1 <= col + i <= 80:
                cells[row - 1][col + i - 1] = (ord(ch), attr)

    for c in range(1, 81):
        put(c, 1, "\xdc", 0x01)
        put(c, 25 if index != 4 else 21, "\xdf", 0x01)
    put(3, 3 if index != 1 else 3, "vorlane emag . " + NAMES[index], 0x0B)
    def put_hint(col, row, text):
        """A key hint as the status lines colour it: brackets, dashes and dots
        dark grey, key names white, words light grey."""
        inside = False
        for i, ch in enumerate(text):
            if ch in "[]":
                inside = ch == "["
                attr = 0x08
            elif ch in "-\xfa" and not inside:
                attr = 0x08
            else:
                attr = 0x0F if inside else 0x07
            put(col + i, row, ch, attr)

    for col, row, text, attr in TEXT.get(index, []):
        if row == 25:
            put(1, 25, " " * 80, 0x07)
            put_hint(col, row, text)
        else:
            put(col, row, text, attr)
    for area in BLANK.get(index, []):
        c0, c1, r0, r1 = area
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                cells[r - 1][c - 1] = (0x20, 0x07)
    out = bytearray()
    for row in cells:
        for ch, attr in row:
            out += bytes([ch, attr])
    return bytes(out)


def frame(k):
    """Animation frame k: a block that walks across the screen."""
    cells = [[(0x20, 0x07) for _ in range(80)] for _ in range(25)]
    x = 5 + k * 6
    for r in range(10, 16):
        for c in range(x, x + 8):
            cells[r][c] = (0xDB, 0x0E if r < 13 else 0x06)
    text = "vorlane emag . frame %d" % k
    for i, ch in enumerate(text):
        cells[2][3 + i] = (ord(ch), 0x0B)
    return bytes(b for row in cells for ch, attr in row for b in (ch, attr))


def intro():
    """96 rows: 9 blank, a ramp of shaded rows, the closing screen in rows 71-95."""
    rows = []
    for r in range(96):
        row = [(0x20, 0x07)] * 80
        if 9 <= r < 71:
            shade = [0xB0, 0xB1, 0xB2, 0xDB][(r // 4) % 4]
            row = [(shade, 0x01 + (r // 16) % 6)] * 80
        elif r >= 71:
            row = [(0x20, 0x07)] * 80
            if r == 83:
                text = "v o r l a n e   e m a g"
                row = [(0x20, 0x07)] * 28 + [(ord(ch), 0x0F) for ch in text] + [(0x20, 0x07)] * (52 - len(text))
        rows.append(row)
    return bytes(b for row in rows for ch, attr in row for b in (ch, attr))


def setup_background():
    """Bands of half blocks on rows 2-3 and 22-23 (columns 1-79), mostly colour 8,
    broken by blanks and light/medium shades in colours 7 and 15; single light
    shades at the edges of rows 4 and 17-21; everything else blank."""
    cells = [[(0x20, 0x07) for _ in range(80)] for _ in range(25)]
    breaks = {7: (0x20, 0x07), 19: (0xB0, 0x07), 20: (0xB1, 0x0F), 41: (0x20, 0x07),
              42: (0x20, 0x07), 58: (0xB1, 0x07), 59: (0xB0, 0x0F), 73: (0x20, 0x07)}
    for top, bottom, shift in ((2, 3, 0), (22, 23, 11)):
        for c in range(1, 80):
            cells[top - 1][c - 1] = (0xDC, 0x08)
            cells[bottom - 1][c - 1] = (0xDF, 0x08)
        for c, cell in breaks.items():
            column = (c + shift - 1) % 79 + 1
            cells[top - 1][column - 1] = cell
            if cell[0] == 0x20:
                cells[bottom - 1][column - 1] = cell
    for r, cols in ((4, (1, 79)), (17, (1,)), (18, (79,)), (19, (1, 79)), (20, (79,)), (21, (1,))):
        for c in cols:
            cells[r - 1][c - 1] = (0xB0, 0x08 if r != 19 else 0x07)
    return bytes(b for row in cells for ch, attr in row for b in (ch, attr))


target = sys.argv[1]
os.makedirs(target, exist_ok=True)
for k in range(10):
    with open(os.path.join(target, "screen%d.bin" % k), "wb") as f:
        f.write(screen(k))
for k in range(11):
    with open(os.path.join(target, "frame%d.bin" % k), "wb") as f:
        f.write(frame(k))
with open(os.path.join(target, "setup.bin"), "wb") as f:
    f.write(setup_background())
with open(os.path.join(target, "intro.bin"), "wb") as f:
    f.write(intro())
