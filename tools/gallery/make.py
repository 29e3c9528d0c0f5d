#!/usr/bin/env python3
"""Draws the gallery pieces into issue/gallery/NN-name.ans.

    tools/gallery/make.py            all ten
    tools/gallery/make.py 3 7        pieces 3 and 7

Each piece is a module pNN_name.py with draw() returning an Art of its
height; the titles, handles and groups are kept here with the heights.
"""
import importlib
import os
import sys

import ansikit

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "issue", "gallery")

# number, file name, rows, title, artist, group
PIECES = [
    (1, "tidewall", 252, "tidewall", "quillvane", "nocturne ascii"),
    (2, "saltmarsh", 134, "saltmarsh at dusk", "ebbfield", "drowse"),
    (3, "lanternfish", 193, "lanternfish", "cinderwick", "helix fauna"),
    (4, "loomweave", 182, "loomweave", "marrowlight", "tessel"),
    (5, "typeset", 154, "typeset", "ohmwren", "paper kites"),
    (6, "foundry", 211, "foundry", "slagtooth", "ironwake"),
    (7, "orrery", 247, "orrery", "vellichor", "quadrant"),
    (8, "nightbus", 111, "nightbus", "tarnlight", "drowse"),
    (9, "mothgarden", 123, "mothgarden", "fennmire", "helix fauna"),
    (10, "signoff", 105, "signoff", "kestrune", "vorlane staff"),
]


def main(argv):
    wanted = {int(a) for a in argv} or {p[0] for p in PIECES}
    for number, name, rows, title, artist, group in PIECES:
        if number not in wanted:
            continue
        module = importlib.import_module("p%02d_%s" % (number, name))
        art = module.draw()
        assert art.rows == rows, "%s: %d rows, not %d" % (name, art.rows, rows)
        path = os.path.join(OUT, "%02d-%s.ans" % (number, name))
        size = ansikit.save(art, path, title, artist, group)
        print("%s: %d rows, %d bytes" % (os.path.basename(path), rows, size))


if __name__ == "__main__":
    sys.path.insert(0, HERE)
    main(sys.argv[1:])
