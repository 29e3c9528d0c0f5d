#!/usr/bin/env python3
"""Draws the intro picture: 96 rows of 80 cells (intro.bin, 15360 bytes).

    tools/art/make_intro.py src/data/screens

The intro scrolls it from top to bottom in about four seconds and rests on
its last 25 rows. Rows 0-8 (counted from 0) are blank, so it opens on an
empty screen; on the way down the camera sinks from the stars past a ringed
planet and the moon to a range of hills over the sea; rows 71-95 are the
closing screen with the name and the credits.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vart import *  # noqa: E402,F401,F403
import letters as L  # noqa: E402
import make_screens as S  # noqa: E402

ROWS = 96
CLOSING = 71          # first row of the closing screen (0-based)
HORIZON_Y = 2 * 66.0  # the sea's edge, picture units (two a row)

# The staff of the issue, as its member list names them.
CREDITS = [("editor in chief", "kestrune"), ("co-editor", "tallowmere"),
           ("reviews", "pinfeather, lathwick"), ("layout", "gravelsong"),
           ("boards", "mirefinch"), ("articles", "twelve guest writers")]


def ridge(x, base, height, seed):
    rng = random.Random(seed)
    waves = [(rng.uniform(0.05, 0.25), rng.uniform(0, 6.3), rng.uniform(0.3, 1.0))
             for _ in range(4)]
    return base - height * sum(a * (0.5 + 0.5 * math.sin(x * f + p)) for f, p, a in waves) / 2.2


def descent():
    """Rows 9-70 as one colour function of the picture plane."""
    planet = S.planet_fn(22.0, 2 * 20.0, 9.0, [0, 1, 9, 11, 15], [0, 8, 7, 15])
    moon = S.moon_fn(60.0, 2 * 37.0, 6.5, [0, 8, 7, 15], phase=0.5)

    def fn(x, y):
        if y < 2 * 9:
            return None
        far = ridge(x, HORIZON_Y - 2.0, 22.0, 3)
        near = ridge(x, HORIZON_Y + 1.0, 12.0, 5)
        if y >= HORIZON_Y:
            depth = (y - HORIZON_Y) / (2 * CLOSING - HORIZON_Y)
            sea = ramp_rgb([1, 0], min(1.0, 0.3 + depth))
            road = math.exp(-((x - 60.0) / (2.0 + 6.0 * depth)) ** 2)
            wave = 0.5 + 0.5 * math.sin(y * 3.1 + math.sin(x * 0.4) * 2.0)
            return mix(sea, PALETTE[9], road * wave * (1 - depth) * 0.7)
        if y > near:
            return mix(PALETTE[0], PALETTE[8], 0.25 * max(0.0, 1 - (y - near) / 6.0))
        if y > far:
            haze = (y - far) / max(HORIZON_Y - far, 1.0)
            return mix(PALETTE[1], PALETTE[0], 0.3 + 0.6 * haze)
        p = planet(x, y)
        if p is not None:
            return p
        return moon(x, y)
    return fn


def sky(c):
    """The sky: black at the top, deepening to blue over the hills, dithered."""
    for row in range(10, 67):
        t = ((row - 10) / 56.0) ** 1.6
        for col in range(1, 81):
            c.put_cell(col, row, ramp_cell(RAMP_NIGHT, t * 0.72, col, row))


def closing(c, top):
    """The closing screen: the name, the title and the credits, from row `top` (1-based)."""
    w = L.word_width("vorlane", L.BIG, spacing=2)
    x = (80 - w) // 2
    y = 2 * (top - 1) + 5
    L.draw_logo(c, "vorlane", x, y, L.BIG, L.BLUE, spacing=2)
    ew = L.word_width("emag", L.SMALL)
    L.draw_logo(c, "emag", x + w - ew, y + 12, L.SMALL, L.WARM)
    c.pipe(x, top + 9, "|08issue |1501 |08· |07the pack review emag")
    c.pipe(x, top + 10, "|08eighty columns|07, |08sixteen colours")
    # The box is wide enough for the longest line, "articles ........
    # twelve guest writers", with two blanks inside each side.
    box_left, box_right = 17, 64
    box_top = top + 13
    c.box(box_left, box_top, box_right, box_top + len(CREDITS) + 3, fg=8)
    c.put(box_left, box_top, 0xDA, 9)
    c.put(box_right, box_top + len(CREDITS) + 3, 0xD9, 1)
    c.pipe(box_left + 3, box_top, "|08┤ |15credits |08· |07vorlane staff |08├")
    for i, (role, name) in enumerate(CREDITS):
        row = box_top + 2 + i
        c.text(box_left + 4, row, role, 7)
        c.text(box_left + 4 + len(role) + 1, row, "." * (16 - len(role)), 8)
        c.pipe(box_left + 22, row, "|09" + name)
        assert box_left + 22 + len(name) <= box_right - 2, name
    S.ornament_rule(c, 1, 80, top + 23, caps="both", dots=False)
    c.pipe(31, top + 23, "|08┤ |07enjoy the issue |08├")


def intro():
    c = Canvas(rows=ROWS)
    sky(c)
    c.render(1, 10, 80, CLOSING, descent(), [0, 1, 9, 11, 15, 8, 7, 3], [0, 1, 3, 7])
    rng = random.Random(96)
    for _ in range(260):
        col, row = rng.randint(1, 80), rng.randint(10, 62)
        if c.get(col, row) == (BLANK, 7, 0) or (c.get(col, row)[0] in (LIGHT, MEDIUM)
                                                  and rng.random() < 0.3):
            ch = rng.choice([0xFA, 0xFA, 0xFA, 0xF9, 0x07, 0x2B, 0xF8])
            fg = rng.choice([8, 8, 7, 15, 9, 11])
            c.put(col, row, ch, fg, c.get(col, row)[2])
    # Words met on the way down.
    c.centre_pipe(31, "|08· |07vorlane staff presents |08·")
    c.centre_pipe(47, "|08issue |1501 |08of the pack review emag")
    closing(c, CLOSING + 1)
    c.clear(1, 1, 80, 9)
    return c


if __name__ == "__main__":
    intro().save(os.path.join(sys.argv[1], "intro.bin"))
