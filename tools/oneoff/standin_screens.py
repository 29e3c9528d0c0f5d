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


target = sys.argv[1]
os.makedirs(target, exist_ok=True)
for k in range(10):
    with open(os.path.join(target, "screen%d.bin" % k), "wb") as f:
        f.write(screen(k))
