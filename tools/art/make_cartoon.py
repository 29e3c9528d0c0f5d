#!/usr/bin/env python3
"""Draws the animated saver's cartoon, eleven frames, into .bin cells.

    tools/art/make_cartoon.py src/data/screens

The saver plays the images 0, 1 ... 10, then 9, 9, 10, 9, 8 ... 1, each for
150 ms, and rests on image 1 for up to four seconds. So the cartoon is the
"o" of the magazine's name: at rest in its word (1), the whole word pressed
down as the o crouches to jump (0), then the o leaps out (2) and flips like
a coin along an arc over the rest of the word (3-8), turning its edge and
its darker back to us, until it hangs face on at the top (9) and twirls
there, stretched and sparkling (10); played backwards it falls back into
its place. Each image puts the o somewhere else, in another turn, with its
own trail and its own shadow on the floor.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vart import *  # noqa: E402,F401,F403
import letters as L  # noqa: E402

WORD_Y = 31       # the word's top, picture units (two a row)
FLOOR_ROW = 23
SPACING = 2
BACK = L.Style(bands=[9, 9, 1, 1, 1], lit=11, lit_side=9, shade=1, shadow=8)

# Image k: where the o's centre is along its arc (0 in its slot, 1 at the
# top), its turn (0 face on, 90 edge on, 180 its back), and how it is
# squashed (width and height factors).
POSES = {
    0: (0.0, 0, 1.25, 0.7),
    1: (0.0, 0, 1.0, 1.0),
    2: (0.1, 0, 0.8, 1.3),
    3: (0.24, 45, 0.9, 1.15),
    4: (0.38, 90, 1.0, 1.1),
    5: (0.52, 135, 1.0, 1.05),
    6: (0.65, 180, 1.0, 1.0),
    7: (0.77, 225, 1.0, 1.0),
    8: (0.88, 320, 1.0, 1.0),
    9: (1.0, 360, 1.0, 1.0),
    10: (1.06, 20, 1.3, 0.8),
}


def word_layout():
    """Where "vorlane" sits: its left pixel, the o's slot and the rest."""
    w = L.word_width("vorlane", L.BIG, spacing=SPACING)
    x0 = (80 - w) // 2
    slot = x0 + len(L.BIG["v"][0]) + SPACING
    rest = slot + len(L.BIG["o"][0]) + SPACING
    return x0, slot, rest


def arc_point(t):
    """The o's centre at a point t of its jump (0 in its slot, 1 at the top,
    a little beyond for the twirl)."""
    _, slot, _ = word_layout()
    x_rest, y_rest = slot + 4.5, WORD_Y + 5.0
    x_top, y_top = x_rest + 38.0, 9.0
    # across at an even pace, up fast and slowing towards the top
    x = x_rest + (x_top - x_rest) * t
    y = y_rest + (y_top - y_rest) * (1 - (1 - min(t, 1.0)) ** 2) - max(0.0, t - 1.0) * 30
    return x, y


def o_pixels(cx, cy, turn, sx, sy):
    """The o's glyph seen at a turn: its width shrinks with the cosine of the
    turn (never below two pixels, its edge), stretched by sx and sy."""
    glyph = L.BIG["o"]
    gw, gh = len(glyph[0]), len(glyph)
    width = max(2.0, gw * sx * abs(math.cos(math.radians(turn))))
    height = gh * sy
    pixels = set()
    x0, y0 = cx - width / 2.0, cy - height / 2.0
    for py in range(int(math.floor(y0)), int(math.ceil(y0 + height))):
        v = (py + 0.5 - y0) / height
        if not 0 <= v < 1:
            continue
        for px in range(int(math.floor(x0)), int(math.ceil(x0 + width))):
            u = (px + 0.5 - x0) / width
            if not 0 <= u < 1:
                continue
            if width <= 3.0:
                # edge on: the rim of the letter, a bar with rounded ends
                if 0.08 < v < 0.92 or abs(u - 0.5) < 0.3:
                    pixels.add((px, py))
            elif glyph[int(v * gh)][int(u * gw)] == "#":
                pixels.add((px, py))
    return pixels, int(math.floor(y0)), int(math.ceil(height))


def background(crouch=False):
    c = Canvas()
    stars(c, 1, 1, 80, 15, 45, 31)
    for col in range(1, 81):
        t = 1 - abs(col - 40.5) / 40.0
        c.put_cell(col, FLOOR_ROW, (LOWER, [8, 8, 7, 7][min(int(t * 4), 3)], 0))
        c.put_cell(col, FLOOR_ROW + 1, ramp_cell(RAMP_GREY, 0.25 * t, col, FLOOR_ROW + 1))
    x0, _, rest = word_layout()
    # The word without its o; pressed down a pixel while the o crouches.
    y = WORD_Y + (1 if crouch else 0)
    L.draw_logo(c, "v", x0, y, L.BIG, L.BLUE)
    L.draw_logo(c, "rlane", rest, y, L.BIG, L.BLUE, spacing=SPACING)
    c.pipe(70, 25, "|08dewmed|07.")
    return c


def frame(k):
    t, turn, sx, sy = POSES[k]
    c = background(crouch=(k == 0))
    cx, cy = arc_point(t)
    if k == 0:
        cy += 2.0   # squashed down onto the floor of its slot
    # The trail: where the o was in the two images before, a fading smear.
    if 3 <= k <= 9:
        for back, ch in ((0.05, MEDIUM), (0.1, LIGHT)):
            px, py = arc_point(max(0.0, t - back))
            for dx in (-1, 0, 1):
                col, row = int(px) + dx + 1, int(py / 2) + 1
                if c.get(col, row)[0] == BLANK:
                    c.put(col, row, ch, 9 if ch == MEDIUM else 1, 0)
    # The shadow on the floor: wide and dark when the o is low.
    height = max(0.0, min(1.0, (WORD_Y + 5.0 - cy) / (WORD_Y - 4.0)))
    half = max(1, int(round(5.5 * (1.0 - 0.65 * height))))
    for col in range(int(cx) - half + 1, int(cx) + half + 1):
        c.put(col, FLOOR_ROW, LOWER, 0 if height < 0.45 else 1, 0)
    pixels, top, h = o_pixels(cx, cy, turn, sx, sy)
    back_side = 90 < turn % 360 < 270
    L.draw_pixels(c, pixels, BACK if back_side else L.BLUE, top, h)
    if k == 10:
        # It twirls at the top of its jump and throws off sparkles.
        for dx, dy, ch, fg in ((-9, -1, 0x2A, 15), (9, 0, 0x2A, 14), (-6, 3, 0xFA, 11),
                               (7, 4, 0x07, 15), (0, -5, 0xF9, 14), (-11, 2, 0xFA, 7),
                               (12, -2, 0xFA, 9), (-3, 5, 0xF9, 11), (4, -4, 0x2A, 11)):
            col, row = int(cx) + dx + 1, int(cy / 2) + 1 + dy
            if c.inside(col, row) and c.get(col, row)[0] in (BLANK, 0xFA, 0xF9, 0x07):
                c.put(col, row, ch, fg, 0)
    if k == 0:
        # Dust where it presses down.
        for dx in (-7, -6, 6, 7):
            c.put(int(cx) + dx + 1, FLOOR_ROW - 1, 0xFA, 7)
    if k == 2:
        # A puff of dust left in the slot as it leaves.
        for dx, ch in ((-3, 0xF9), (-1, 0xFA), (1, 0xF9), (3, 0xFA)):
            c.put(int(cx) + dx + 1, FLOOR_ROW - 3, ch, 8)
    return c


if __name__ == "__main__":
    target = sys.argv[1]
    for k in range(11):
        frame(k).save(os.path.join(target, "frame%d.bin" % k))
