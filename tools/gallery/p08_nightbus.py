"""8 nightbus, tarnlight / drowse: the last bus pulling up in the rain. All
the light in the picture comes out of its windows: pale yellow and white
glass with the passengers in it as silhouettes, two or three cells each,
each with a posture (one asleep against the window). The light falls on the
wet road below in long streaks of brown and red. The city behind is dark.
The rain is single cells of light cyan shade, never more than one cell
wide, at one slant all the way down."""
import math

from ansikit import (Art, Mask, Ramp, clamp, ellipse_mask, fbm, polygon_mask, rng, smooth,
                     solid)

ROWS = 111
H = 2 * ROWS
KERB = 166          # where the pavement behind the bus meets the road, in pixels
ROAD = 170          # the near road begins: the wheels stand on it
LEFT, RIGHT = 4, 77  # the bus from its front (left) to its back
ROOF, SILL = 86, 164
DECKS = [(94, 110), (120, 138)]   # the window bands, top and bottom pixel rows

NIGHT = Ramp([0, 1, 9])
STONE = Ramp([0, 8, 7])
BODY = Ramp([0, 4, 12])
GLASS = Ramp([6, 14, 15])
WET = Ramp([0, 1, 8])

# the windows along each deck: left and right pixel columns
WINDOWS = [(10, 20), (22, 33), (35, 46), (48, 59), (61, 72)]

# who rides, window by window: (deck, x, posture)
RIDERS = [(0, 14, "upright"), (0, 26, "couple"), (0, 40, "asleep"), (0, 52, "window"),
          (0, 66, "child"), (1, 15, "reading"), (1, 28, "hat"), (1, 41, "leaning"),
          (1, 54, "standing"), (1, 67, "upright"), (1, 6, "driver")]


def sky(x, y):
    v = 0.06 + 0.3 * smooth(0, 150, y) + 0.06 * (fbm(x / 16.0, y / 9.0, seed=18) - 0.5)
    return NIGHT(clamp(v))


def city(art, r):
    """Dark blocks against the sky, no light in them: the night is late."""
    x = -2
    while x < 80:
        w = r.randint(8, 15)
        top = r.randint(30, 78)
        shade = r.choice((0.16, 0.22, 0.28))

        def block(px, py, x=x, w=w, top=top, shade=shade):
            if not (x <= px < x + w and py >= top):
                return None
            v = shade + (0.08 if px < x + 1.5 else 0.0) - 0.06 * smooth(top, top + 40, py)
            # unlit windows, a shade darker than the wall
            if (px - x) % 4 in (2, 3) and (py - top) % 6 in (3, 4, 5) and px < x + w - 1:
                v -= 0.08
            return STONE(clamp(v))
        art.paint(block, 0, 0, 80, KERB)
        # roof ends: a tank, an aerial
        if r.random() < 0.5:
            art.rect(x + 2, top - 4, x + 6, top, STONE(shade + 0.05))
        else:
            art.line(x + w // 2, top - 8, x + w // 2, top, STONE(0.3), 1)
        x += w + r.randint(0, 3)


def passenger(art, deck, cx, pose):
    """A silhouette against the glass, two or three cells: a head and the
    shoulders under it, placed to show how the rider sits."""
    top, bot = DECKS[deck]
    ink = solid(0)

    def head(x, y, w=2, h=2):
        art.rect(int(x), int(y), int(x) + w, int(y) + h, ink)

    def shoulders(x, y, w=4):
        art.rect(int(x), int(y), int(x) + w, bot, ink)
    base = bot - 4
    if pose == "upright":
        head(cx, base - 3)
        shoulders(cx - 1, base)
    elif pose == "couple":          # two heads leaning together
        head(cx - 2, base - 3)
        head(cx + 2, base - 2)
        shoulders(cx - 3, base, 8)
    elif pose == "asleep":          # head fallen against the glass by the pillar
        head(cx - 4, base - 1)
        shoulders(cx - 3, base + 1)
    elif pose == "leaning":         # bent forward, elbows on the knees
        head(cx + 2, base - 1)
        shoulders(cx - 1, base + 1)
    elif pose == "window":          # turned to look out, chin on a hand
        head(cx + 1, base - 3)
        art.rect(int(cx) + 1, base - 1, int(cx) + 2, base, ink)
        shoulders(cx - 1, base)
    elif pose == "child":           # small, knees up on the seat
        head(cx, base - 1)
        shoulders(cx - 1, base + 1, 3)
    elif pose == "reading":         # head bowed over a pale page
        head(cx + 1, base - 2)
        shoulders(cx - 1, base)
        art.rect(int(cx) + 3, base, int(cx) + 6, bot - 1, GLASS(0.2))
    elif pose == "hat":             # an old man in a hat, on his stick
        art.rect(int(cx) - 1, base - 4, int(cx) + 4, base - 3, ink)
        head(cx, base - 3)
        shoulders(cx - 1, base)
        art.rect(int(cx) + 4, base - 1, int(cx) + 5, bot, ink)
    elif pose == "standing":        # standing in the aisle, an arm up to the rail
        head(cx, top + 3)
        art.rect(int(cx) - 1, top + 6, int(cx) + 3, bot, ink)
        art.rect(int(cx) + 3, top + 1, int(cx) + 4, top + 6, ink)
    elif pose == "driver":          # cap and hands on the wheel
        art.rect(int(cx) - 1, base - 4, int(cx) + 3, base - 3, ink)
        head(cx, base - 3)
        shoulders(cx - 1, base, 3)
        art.rect(int(cx) + 2, base + 1, int(cx) + 4, base + 2, ink)


def bus(art):
    def body(x, y):
        if not (LEFT <= x < RIGHT and ROOF <= y < SILL):
            return None
        # rounded at the roof's corners, the nose a little raked
        if (x < LEFT + 2 or x > RIGHT - 3) and y < ROOF + 2:
            return None
        v = 0.42 - 0.08 * (y - ROOF) / (SILL - ROOF)
        if y < ROOF + 2:
            v = 0.5                                  # the roof's edge
        for top, bot in DECKS:
            if bot <= y < bot + 4:
                v = 0.55 - 0.05 * (y - bot)          # lit just under the glass
        if y >= SILL - 6:
            v = 0.2
        return BODY(clamp(v))
    art.paint(body)
    # the pale band between the decks with the destination blind in it
    art.rect(LEFT, 112, RIGHT, 114, STONE(0.55))
    art.rect(LEFT + 6, 114, 40, 118, solid(0))
    art.text(LEFT + 7, 57, "n9 harbour via old town", 14, 0)

    for d, (top, bot) in enumerate(DECKS):
        for k, (x0, x1) in enumerate(WINDOWS):
            def glass(x, y, x0=x0, x1=x1, top=top, bot=bot):
                if not (x0 <= x < x1 and top <= y < bot):
                    return None
                cx = (x0 + x1) / 2
                t = 1 - abs(x - cx) / ((x1 - x0) / 2)
                v = 0.4 + 0.5 * t ** 0.7 - 0.25 * (y - top) / (bot - top)
                return GLASS(clamp(v))
            art.paint(glass, x0, top, x1, bot)
    # the front: the driver's windscreen, darker, and the door
    art.paint(lambda x, y: GLASS(clamp(0.2 + 0.1 * (x - LEFT)))
              if LEFT <= x < 9 and DECKS[1][0] <= y < DECKS[1][1] else None)
    art.paint(lambda x, y: GLASS(clamp(0.3 + 0.1 * (x - LEFT)))
              if LEFT + 1 <= x < 9 and DECKS[0][0] <= y < DECKS[0][1] else None)
    for deck, cx, pose in RIDERS:
        passenger(art, deck, cx, pose)
    for dx in (10, 15):           # the folding door under the first window
        art.rect(dx, 140, dx + 4, SILL - 5, GLASS(0.22))
        art.rect(dx + 4, 140, dx + 5, SILL - 5, BODY(0.15))

    # the advertisement on the side, in its frame
    art.rect(27, 141, 63, 159, STONE(0.5))
    art.rect(28, 143, 62, 158, STONE(1.0))
    art.text(30, 72, "read vorlane", 4, 7)
    art.text(30, 74, "every issue", 8, 7)
    art.put(58, 72, "≈", 1, 7)

    # the shadow under the bus and the wheels in their arches
    art.rect(LEFT + 1, SILL, RIGHT - 1, ROAD + 1, solid(0))
    for wx in (21, 63):
        art.fill_mask(ellipse_mask(wx, SILL, 9.5, 9.0) & Mask.from_fn(lambda x, y: y < SILL + 9,
                                                                       0, 0, 80, H), solid(0))
        art.fill_mask(ellipse_mask(wx, SILL, 7.5, 7.0),
                      lambda x, y: STONE(clamp(0.2 + 0.06 * (SILL - y) / 7.0)))
        art.fill_mask(ellipse_mask(wx, SILL, 4.0, 3.8),
                      lambda x, y, wx=wx: STONE(clamp(0.62 - 0.1 * (y - SILL) - 0.04 * (x - wx))))
        art.fill_mask(ellipse_mask(wx, SILL, 1.3, 1.2), STONE(0.25))


def draw():
    art = Art(ROWS)
    r = rng(8)
    art.paint(sky, 0, 0, 80, KERB)
    city(art, r)

    # the pavement behind the bus, a dark wet stone edge
    art.paint(lambda x, y: STONE(0.2 - 0.04 * (y - (KERB - 8)) / 8.0), 0, KERB - 8, 80, KERB)
    art.rect(0, KERB, 80, ROAD, STONE(0.1))   # the kerb's dark edge

    # the bus stop: a pole and its sign, left of the bus's nose
    art.rect(1, 84, 3, KERB - 1, STONE(0.3))
    art.rect(1, 84, 2, KERB - 1, STONE(0.42))
    art.fill_mask(ellipse_mask(2.5, 80, 4.0, 4.0), STONE(0.5))
    art.fill_mask(ellipse_mask(2.5, 80, 2.6, 2.6), BODY(0.35))

    bus(art)

    # the wet road: dark, a little sheen, the lane line broken by the light
    def road(x, y):
        if y < ROAD:
            return None
        v = 0.16 + 0.1 * smooth(ROAD, H, y) + 0.05 * (fbm(x / 10.0, y / 3.0, seed=81) - 0.5)
        return WET(clamp(v))
    art.paint(road)
    for lx in range(2, 80, 14):
        art.rect(lx, 204, lx + 7, 206, STONE(0.5))

    # the windows' light on the road: long streaks straight down from each
    # pane, brown going red further down, broken by ripples
    def streak(x, y):
        for k, (x0, x1) in enumerate(WINDOWS + [(LEFT + 1, 9)]):
            cx = (x0 + x1) / 2
            t = smooth(ROAD, H, y)
            half = 1.2 + (x1 - x0) / 2 * (0.42 - 0.25 * t)
            wob = 1.4 * (fbm(y / 7.0, k * 3.1, seed=82) - 0.5)
            if abs(x - cx - wob) > half:
                continue
            # broken across by thin ripples, more of them further down
            ripple = math.sin(y * 1.1 + 4.0 * fbm(x / 6.0 + k, y / 16.0, seed=83))
            if ripple < -0.82 + 0.5 * t:
                return None
            across = 1 - abs(x - cx - wob) / (half + 0.01)
            v = (0.92 - 0.62 * t) * (0.45 + 0.55 * across)
            if k == len(WINDOWS):
                v *= 0.6   # the darker windscreen
            return Ramp([0, 4, 6, 14])(clamp(v))
        return None
    art.paint(streak, 0, ROAD, 80, H)
    # the tyres touch their reflections
    for wx in (21, 63):
        art.rect(wx - 5, ROAD, wx + 6, ROAD + 1, solid(0))

    # the rain: single cells at one slant, one column right for every row
    # down, in runs of one to three; light cyan shade over the dark
    for _ in range(260):
        row = r.randrange(0, ROWS)
        col = r.randrange(0, 80) - row
        length = r.choice((1, 2, 2, 3))
        for i in range(length):
            rr = row + i
            c = col + rr
            if not (0 <= c < 80 and 0 <= rr < ROWS - 1) or (c, rr) in art.over:
                continue
            ch, fg, bg = art.cell(c, rr)
            if bg in (0, 1) and ch in (0x20, 0xB0, 0xDB) and (ch != 0xDB or fg in (0, 1, 8)):
                back = fg if ch == 0xDB else bg
                if back in (0, 1):
                    art.put(c, rr, "▒" if i == length - 1 and length > 1 else "░", 11, back)
    # splashes where it lands on the road
    for _ in range(40):
        c, rr = r.randrange(80), r.randrange(ROAD // 2 + 1, ROWS - 2)
        if art.quiet(c, rr) and art.cell(c, rr)[2] in (0, 1) and art.cell(c, rr)[0] == 0x20:
            art.put(c, rr, "·", 3)

    art.text(2, 1, "n i g h t b u s", 9, 0)
    art.text(2, 2, "last one out of town", 8, 0)
    sig = "tarnlight/drowse"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 11, 0)
    return art
