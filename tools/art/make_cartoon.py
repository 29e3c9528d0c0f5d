#!/usr/bin/env python3
"""Draws the animated saver's cartoon, eleven frames, into .bin cells.

    tools/art/make_cartoon.py src/data/screens

The saver plays the images 0, 1 ... 10, then 9, 9, 10, 9, 8 ... 1, each for
150 ms, and rests on image 1 for up to four seconds. So the cartoon is the
"o" of the magazine's name: at rest in its word (1), crouching (0), jumping
out and rising (2-8), hanging at the top (9) and stretching there (10), and
falling back the way it rose.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vart import *  # noqa: E402,F401,F403
import letters as L  # noqa: E402

REST_Y = 35.0    # the ball's centre in its word, picture units
APEX_Y = 7.0     # its centre at the top of the jump
RADIUS = 5.6
FLOOR_ROW = 23


def word_layout():
    """Where "v rlane" sits and where the o's slot is."""
    spacing = 2
    w = L.word_width("vorlane", L.BIG, spacing=spacing)
    x0 = (80 - w) // 2
    slot_x = x0 + len(L.BIG["v"][0]) + spacing
    return x0, slot_x + len(L.BIG["o"][0]) / 2.0, spacing


def background():
    c = Canvas()
    stars(c, 1, 1, 80, 15, 45, 31)
    for col in range(1, 81):
        t = 1 - abs(col - 40.5) / 40.0
        c.put_cell(col, FLOOR_ROW, (LOWER, [8, 8, 7, 7][min(int(t * 4), 3)], 0))
        c.put_cell(col, FLOOR_ROW + 1, ramp_cell(RAMP_GREY, 0.25 * t, col, FLOOR_ROW + 1))
    x0, _, spacing = word_layout()
    # The word without its o: "v" then a gap the width of an o, then "rlane".
    L.draw_logo(c, "v", x0, 31, L.BIG, L.BLUE)
    rest = x0 + len(L.BIG["v"][0]) + spacing + len(L.BIG["o"][0]) + spacing
    L.draw_logo(c, "rlane", rest, 31, L.BIG, L.BLUE, spacing=spacing)
    c.pipe(70, 25, "|08dewmed|07.")
    return c


def pose(k):
    """Centre height, radii and sparkle of image k."""
    if k == 0:
        return REST_Y + 1.3, 6.3, 3.7, False
    t = (k - 1) / 9.0
    y = REST_Y - (REST_Y - APEX_Y) * (1 - (1 - t) ** 2)
    if k == 1:
        rx, ry = RADIUS, RADIUS
    elif k <= 4:
        rx, ry = RADIUS * 0.86, RADIUS * 1.18
    elif k <= 8:
        rx, ry = RADIUS * 0.95, RADIUS * 1.06
    elif k == 9:
        rx, ry = RADIUS, RADIUS
    else:
        rx, ry = RADIUS * 1.08, RADIUS * 0.95
    return y, rx, ry, k == 10


def ball_fn(cx, cy, rx, ry):
    ball = sphere(0.0, 0.0, 1.0, [4, 12, 14, 15], ambient=0.15, gloss=0.4)

    def fn(x, y):
        return ball((x - cx) / rx, (y - cy) / ry)
    return fn


def frame(k):
    c = background()
    _, cx, _ = word_layout()
    cy, rx, ry, sparkle = pose(k)
    # The shadow on the floor: wide and dark when the ball is low.
    height = (REST_Y - cy) / (REST_Y - APEX_Y)
    half = max(1, int(round(rx * (1.0 - 0.6 * height))))
    for col in range(int(cx) - half + 1, int(cx) + half + 1):
        c.put(col, FLOOR_ROW, LOWER, 0 if height < 0.5 else 1, 0)
    c.render(int(cx - rx) - 1, int((cy - ry) / 2), int(cx + rx) + 2, int((cy + ry) / 2) + 2,
             ball_fn(cx, cy, rx, ry), [0, 4, 12, 14, 15, 6], [0, 4, 6, 1])
    if sparkle:
        for dx, dy, ch, fg in ((-9, -1, 0x2A, 15), (9, 0, 0x2A, 14), (-6, 3, 0xFA, 11),
                               (7, 4, 0x07, 15), (0, -5, 0xF9, 14), (-11, 2, 0xFA, 7),
                               (12, -2, 0xFA, 9)):
            col, row = int(cx) + dx, int(cy / 2) + 1 + dy
            if c.get(col, row)[0] in (BLANK, 0xFA, 0xF9, 0x07):
                c.put(col, row, ch, fg, 0)
    if k == 0:
        # Dust where it crouches.
        for dx in (-8, -7, 8, 9):
            c.put(int(cx) + dx, FLOOR_ROW - 1, 0xFA, 7)
    return c


if __name__ == "__main__":
    target = sys.argv[1]
    for k in range(11):
        frame(k).save(os.path.join(target, "frame%d.bin" % k))
