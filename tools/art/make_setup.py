#!/usr/bin/env python3
"""Writes the setup screen's background (a 4000-byte .bin of cells).

    tools/art/make_setup.py src/data/screens
"""
import os
import sys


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
with open(os.path.join(target, "setup.bin"), "wb") as f:
    f.write(setup_background())
