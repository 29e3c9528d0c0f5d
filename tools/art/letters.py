"""The magazine's logo letters: two hand-drawn alphabets of square pixels
(one half cell each), and the logo renderer that lights them from the top
left: a lit edge, colour bands down the letter, a shade edge on the bottom
and right, and a drop shadow below and to the right.

BIG: ten pixels high (five rows), three-pixel stems, for "vorlane" and "emag".
SMALL: seven pixels high, two-pixel stems, a whole lower-case alphabet,
digits and a few signs, for page titles.
"""

BIG = {
    "v": ["###...###", "###...###", "###...###", "###...###", "###...###", "###...###",
          ".###.###.", ".###.###.", "..#####..", "...###..."],
    "o": ["..#####..", ".#######.", "###...###", "###...###", "###...###", "###...###",
          "###...###", "###...###", ".#######.", "..#####.."],
    "r": ["###.####.", "#########", "#####..##", "####.....", "###......", "###......",
          "###......", "###......", "###......", "###......"],
    "l": ["###..", "###..", "###..", "###..", "###..", "###..", "###..", "###..", "#####",
          ".####"],
    "a": ["..#######", ".########", "###...###", "###...###", "###...###", "###...###",
          "###...###", "###...###", ".########", "..#######"],
    "n": ["###.####.", "#########", "####..###", "###...###", "###...###", "###...###",
          "###...###", "###...###", "###...###", "###...###"],
    "e": ["..#####..", ".#######.", "###...###", "###...###", "#########", "#########",
          "###......", "###......", ".########", "..#######"],
    "m": ["###.####.###.", "#############", "###..###..###", "###..###..###", "###..###..###",
          "###..###..###", "###..###..###", "###..###..###", "###..###..###", "###..###..###"],
    "t": [".###.....", ".###.....", "########.", "########.", ".###.....", ".###.....",
          ".###.....", ".###...##", "..#######", "...#####."],
    "p": ["###.####.", "#########", "####..###", "###...###", "###...###", "###...###",
          "####..###", "#########", "###.####.", "###......"],
    "!": ["###", "###", "###", "###", "###", "###", "###", "...", "###", "###"],
    "g": ["..#######", ".########", "###......", "###......", "###..####", "###..####",
          "###...###", "###...###", ".########", "..#######"],
}

SMALL = {
    "a": [".####", "##.##", "##.##", "##.##", "##.##", "##.##", ".####"],
    "b": ["##...", "##...", "####.", "##.##", "##.##", "##.##", "####."],
    "c": [".####", "##...", "##...", "##...", "##...", "##...", ".####"],
    "d": ["...##", "...##", ".####", "##.##", "##.##", "##.##", ".####"],
    "e": [".###.", "##.##", "##.##", "#####", "##...", "##...", ".####"],
    "f": ["..###", ".##..", "####.", ".##..", ".##..", ".##..", ".##.."],
    "g": [".####", "##...", "##...", "##.##", "##.##", "##.##", ".####"],
    "h": ["##...", "##...", "####.", "##.##", "##.##", "##.##", "##.##"],
    "i": ["##", "..", "##", "##", "##", "##", "##"],
    "j": ["...##", ".....", "...##", "...##", "...##", "...##", "####."],
    "k": ["##...", "##.##", "####.", "###..", "####.", "##.##", "##.##"],
    "l": ["##.", "##.", "##.", "##.", "##.", "##.", ".##"],
    "m": [".##.##.", "#######", "##.#.##", "##.#.##", "##.#.##", "##.#.##", "##.#.##"],
    "n": ["####.", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##"],
    "o": [".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."],
    "p": ["####.", "##.##", "##.##", "##.##", "####.", "##...", "##..."],
    "q": [".###.", "##.##", "##.##", "##.##", ".####", "...##", "...##"],
    "r": ["####.", "##.##", "##...", "##...", "##...", "##...", "##..."],
    "s": [".####", "##...", "##...", ".###.", "...##", "...##", "####."],
    "t": [".##.", ".##.", "####", ".##.", ".##.", ".##.", "..##"],
    "u": ["##.##", "##.##", "##.##", "##.##", "##.##", "##.##", ".####"],
    "v": ["##.##", "##.##", "##.##", "##.##", "##.##", ".###.", "..#.."],
    "w": ["##.#.##", "##.#.##", "##.#.##", "##.#.##", "##.#.##", "#######", ".##.##."],
    "x": ["##.##", "##.##", ".###.", "..#..", ".###.", "##.##", "##.##"],
    "y": ["##.##", "##.##", "##.##", ".####", "...##", "...##", "####."],
    "z": ["#####", "...##", "..##.", ".##..", "##...", "##...", "#####"],
    "!": ["##", "##", "##", "##", "##", "..", "##"],
    "?": ["####.", "...##", "...##", ".###.", ".##..", ".....", ".##.."],
    ".": ["..", "..", "..", "..", "..", "..", "##"],
    "-": ["....", "....", "....", "####", "....", "....", "...."],
    "#": [".#.#.", "#####", ".#.#.", ".#.#.", "#####", ".#.#.", "....."],
    "0": [".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."],
    "1": [".##.", "###.", ".##.", ".##.", ".##.", ".##.", "####"],
    "2": ["####.", "...##", "...##", ".###.", "##...", "##...", "#####"],
    "3": ["####.", "...##", "...##", ".###.", "...##", "...##", "####."],
    "4": ["##.##", "##.##", "##.##", "#####", "...##", "...##", "...##"],
    "5": ["#####", "##...", "##...", "####.", "...##", "...##", "####."],
    "6": [".###.", "##...", "##...", "####.", "##.##", "##.##", ".###."],
    "7": ["#####", "...##", "...##", "..##.", ".##..", ".##..", ".##.."],
    "8": [".###.", "##.##", "##.##", ".###.", "##.##", "##.##", ".###."],
    "9": [".###.", "##.##", "##.##", ".####", "...##", "...##", ".###."],
}


def word_mask(word, font, spacing=1, space=4):
    """The pixels of a word set in a font, with its width and height."""
    pixels = set()
    x = 0
    height = len(next(iter(font.values())))
    for ch in word:
        if ch == " ":
            x += space
            continue
        glyph = font[ch]
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == "#":
                    pixels.add((x + gx, gy))
        x += len(glyph[0]) + spacing
    return pixels, x - spacing, height


def word_width(word, font, spacing=1, space=4):
    return word_mask(word, font, spacing, space)[1]


class Style:
    """How a logo is lit: `bands` colour the letter from top to bottom in
    steps of whole cells, `lit` its top edge, `lit_side` its left edge,
    `shade` its bottom and right edges, `shadow` the drop shadow (None for
    none)."""

    def __init__(self, bands, lit, lit_side, shade, shadow=8, shadow_offset=(1, 1)):
        self.bands = bands
        self.lit = lit
        self.lit_side = lit_side
        self.shade = shade
        self.shadow = shadow
        self.shadow_offset = shadow_offset


BLUE = Style(bands=[11, 11, 9, 9, 1], lit=15, lit_side=11, shade=1, shadow=8)
STEEL = Style(bands=[15, 7, 7, 8, 8], lit=15, lit_side=15, shade=8, shadow=1)
WARM = Style(bands=[14, 14, 12, 12, 4], lit=15, lit_side=14, shade=4, shadow=8)
VIOLET = Style(bands=[13, 13, 5, 5, 5], lit=15, lit_side=13, shade=5, shadow=8)
CYAN = Style(bands=[15, 11, 11, 3, 3], lit=15, lit_side=15, shade=3, shadow=1)


def draw_logo(canvas, word, x0, y0, font, style, spacing=1, space=4):
    """Sets a word at pixel (x0, y0), its shadow first, then the letters."""
    mask, width, height = word_mask(word, font, spacing, space)
    pixels = {(x0 + x, y0 + y) for (x, y) in mask}
    draw_pixels(canvas, pixels, style, y0, height)
    return width, height


def draw_pixels(canvas, pixels, style, y0, height):
    """Lights a set of pixels as logo lettering whose top is at pixel row y0
    and which is `height` pixels high: the shadow, the bands, the edges."""
    if style.shadow is not None:
        dx, dy = style.shadow_offset
        for (x, y) in sorted(pixels):
            p = (x + dx, y + dy)
            if p not in pixels:
                canvas.pset(p[0], p[1], style.shadow)
    top_cell = y0 // 2
    rows = (y0 + height + 1) // 2 - top_cell
    for (x, y) in sorted(pixels, key=lambda p: (p[1], p[0])):
        band = (y // 2 - top_cell) * len(style.bands) // max(rows, 1)
        colour = style.bands[min(band, len(style.bands) - 1)]
        if (x + 1, y) not in pixels or (x, y + 1) not in pixels:
            colour = style.shade
        if (x, y - 1) not in pixels:
            colour = style.lit
        elif (x - 1, y) not in pixels:
            colour = style.lit_side
        canvas.pset(x, y, colour)

# Seven pixels high, the big letters without three of their straight rows:
# fits four text rows with its shadow.
MID = {ch: [g[i] for i in (0, 1, 2, 4, 7, 8, 9)] for ch, g in BIG.items()}


def scaled(font, factor):
    """A font with every pixel made factor x factor."""
    return {ch: ["".join(bit * factor for bit in line) for line in glyph for _ in range(factor)]
            for ch, glyph in font.items()}
