"""4 loomweave, marrowlight / tessel: a swatch book of woven cloth. Every
warp thread is two columns wide and every weft thread one row; where a
thread lies on top it shows lit on one side and shaded on the other. The
weaves change band by band and the colours drift down the page."""
import math

from ansikit import Art

ROWS = 182

# thread colours: (lit, dark)
BLUE, CYAN, GREEN, YELLOW, RED, MAGENTA, WHITE, GREY = (
    (9, 1), (11, 3), (10, 2), (14, 6), (12, 4), (13, 5), (15, 7), (7, 8))
BLACK = (8, 0)


def plain(i, j):
    return (i + j) % 2 == 0


def twill(i, j):
    return (i + j) % 4 < 2


def herringbone(i, j):
    k = i % 12
    ii = k if k < 6 else 11 - k
    return (ii + j) % 4 < 2


def basket(i, j):
    return (i // 2 + j // 2) % 2 == 0


def damask(i, j):
    """Satin whose face turns over inside a lattice of diamonds."""
    inside = abs(i % 20 - 10) + abs((j + 4) % 16 - 8) * 1.25 < 8
    face = (i * 2 + j) % 5 == 0
    return (not face) if inside else face


def diamond(i, j):
    def mirror(v, n):
        k = v % (2 * n)
        return k if k < n else 2 * n - 1 - k
    return (mirror(i, 6) + mirror(j, 6)) % 4 < 2


def houndstooth(i, j):
    return (i + j) % 4 < 2


def cells_of_sett(sett):
    out = []
    for colour, n in sett:
        out += [colour] * n
    return out


# bands: name, rows, weave, warp colour of thread i, weft colour of row j
def bands():
    tartan_warp = cells_of_sett([(BLUE, 6), (BLACK, 2), (GREEN, 6), (RED, 1), (GREEN, 6),
                                 (BLACK, 2)])
    tartan_weft = cells_of_sett([(BLUE, 5), (BLACK, 2), (GREEN, 5), (YELLOW, 1), (GREEN, 5),
                                 (BLACK, 2)])
    drift = [BLUE, CYAN, GREEN, YELLOW, RED, MAGENTA]
    return [
        ("tabby", 18, plain,
         lambda i: (GREY if (i // 3) % 2 else WHITE),
         lambda j: drift[0] if j % 8 < 6 else CYAN),
        ("twill 2/2", 18, twill,
         lambda i: BLACK if i % 10 < 7 else BLUE,
         lambda j: CYAN if (j // 4) % 3 else GREEN),
        ("herringbone", 18, herringbone,
         lambda i: GREEN if (i // 6) % 2 else (2, 0),
         lambda j: YELLOW if j % 6 < 4 else GREY),
        ("basket", 18, basket,
         lambda i: YELLOW if (i // 4) % 2 else (6, 0),
         lambda j: RED if (j // 4) % 2 else (14, 6)),
        ("houndstooth", 20, houndstooth,
         lambda i: RED if (i // 4) % 2 else BLACK,
         lambda j: RED if (j // 4) % 2 else BLACK),
        ("damask", 16, damask,
         lambda i: (15, 13),
         lambda j: MAGENTA),
        ("diamond", 20, diamond,
         lambda i: (5, 0) if (i // 12) % 2 else BLUE,
         lambda j: MAGENTA if (j // 6) % 2 else BLUE),
        ("tartan", 20, twill,
         lambda i: tartan_warp[i % len(tartan_warp)],
         lambda j: tartan_weft[j % len(tartan_weft)]),
    ]


def weave_band(art, top, rows, weave, warp, weft, phase=0):
    for j in range(rows):
        row = top + j
        for i in range(40):
            if weave(i + phase, j):
                lit, dark = warp(i)
                art.pset(2 * i, 2 * row, lit)
                art.pset(2 * i, 2 * row + 1, lit)
                art.pset(2 * i + 1, 2 * row, (lit, dark, 0.5))
                art.pset(2 * i + 1, 2 * row + 1, (lit, dark, 0.5))
            else:
                lit, dark = weft(j)
                for x in (2 * i, 2 * i + 1):
                    art.pset(x, 2 * row, lit)
                    art.pset(x, 2 * row + 1, dark)


def braid(art, row, colours):
    """A cord between swatches: two threads crossing in a zigzag."""
    (a_lit, a_dark), (b_lit, b_dark) = colours[0], colours[2]
    for c in range(80):
        if c % 2 == 0:
            art.put(c, row, "▄", a_lit, 0)
            art.put(c, row + 1, "▀", b_dark if c % 4 else b_lit, 0)
        else:
            art.put(c, row, "▀", a_dark if c % 4 == 1 else a_lit, 0)
            art.put(c, row + 1, "▄", b_lit, 0)


def label(art, row, text, fg, col=None):
    s = "┤ " + text + " ├"
    col = 80 - len(s) - 3 if col is None else col
    art.put(col - 1, row, "▐", 8, 0)
    art.text(col, row, s, 8, 0)
    art.text(col + 2, row, text, fg, 0)
    art.put(col + len(s), row, "▌", 8, 0)


def draw():
    art = Art(ROWS)
    # the title strip
    art.text(2, 1, "l o o m w e a v e", 15, 0)
    art.text(2, 2, "a swatch book in eight weaves", 8, 0)
    art.text(52, 1, "warp ║ weft ═", 7, 0)
    for k, (lit, dark) in enumerate((BLUE, CYAN, GREEN, YELLOW, RED, MAGENTA, WHITE, GREY)):
        art.put(52 + k * 3, 2, "█", lit, 0)
        if dark < 8:
            art.put(53 + k * 3, 2, "▓", lit, dark)
        else:  # the grey thread: its dark side is the bright one of the pair
            art.put(53 + k * 3, 2, "░", dark, lit)
    row = 4
    palettes = [BLUE, CYAN, GREEN, YELLOW, RED, MAGENTA, BLUE, GREEN, WHITE]
    for k, (name, rows, weave, warp, weft) in enumerate(bands()):
        braid(art, row, [palettes[k], WHITE, palettes[k + 1], GREY])
        row += 2
        weave_band(art, row, rows, weave, warp, weft, phase=k)
        label(art, row + rows - 1, "%d %s" % (k + 1, name), palettes[k][0])
        row += rows
    braid(art, row, [WHITE, GREY, BLUE, GREY])
    row += 2
    # the fringe: warp ends knotted into tassels
    fringe_top = row
    warp = bands()[-1][3]
    for t in range(10):
        c0 = t * 8 + 1
        lit, dark = warp(t * 4 + 1)
        art.text(c0, fringe_top, "▀█████▀", lit, 0)
        art.text(c0 + 1, fringe_top + 1, "▀███▀", dark, 0)
        art.put(c0 + 3, fringe_top + 1, "▓", lit, dark)
        length = 6 + (t * 7) % 3
        for k in range(length):
            for dc in range(5):
                if (dc + k) % 2 and k > 0:
                    continue
                ch = "▌" if dc % 2 == 0 else "▐"
                colour = lit if (dc + k // 2) % 2 == 0 else dark
                if k >= length - 2:
                    colour = dark
                art.put(c0 + 1 + dc, fringe_top + 2 + k, ch, colour, 0)
    assert fringe_top == 170, fringe_top
    sig = "marrowlight/tessel"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 7, 0)
    art.put(80 - len(sig) - 4, ROWS - 2, "≡", 8, 0)
    return art
