"""8 nightbus, tarnlight / drowse: the last bus in the rain, its windows
lit, the city dark behind it and the wet road giving the lights back."""
import math

from ansikit import (Art, Mask, Ramp, clamp, ellipse_mask, fbm, polygon_mask, rng, smooth,
                     solid)

ROWS = 111
H = 2 * ROWS
ROAD = 172          # where the road begins (the bus stands on it)
BUS = (3, 118, 77, 170)  # left, roof, front, sill of the wheels

NIGHT = Ramp([0, 1, 5])
GREY = Ramp([0, 8, 7, 15])
LIT = Ramp([6, 14, 15])
RED = Ramp([0, 4, 12, 14])
LAMPS = [(12, 64), (47, 58)]


def sky(x, y):
    v = 0.05 + 0.35 * smooth(0, 120, y)
    v += 0.08 * (fbm(x / 14.0, y / 5.0, seed=8, octaves=3) - 0.5)
    return NIGHT(clamp(v))


def draw():
    art = Art(ROWS)
    r = rng(8)
    art.paint(sky, 0, 0, 80, ROAD)

    # the city behind: blocks of flats and towers, windows lit here and there
    x = 0
    blocks = []
    while x < 80:
        w = r.randint(7, 14)
        h = r.randint(30, 100)
        blocks.append((x, w, ROAD - 40 - h))
        x += w + r.randint(0, 2)
    for bx, w, top in blocks:
        shade = r.choice((0.12, 0.18, 0.22))
        art.rect(bx, top, bx + w, ROAD, GREY(shade))
        art.rect(bx, top, bx + 1, ROAD, GREY(shade + 0.08))
        for wy in range(top + 3, ROAD - 40, 5):
            for wx in range(bx + 2, bx + w - 1, 3):
                if r.random() < 0.28:
                    colour = r.choice((14, 14, 6, 11, 15, 12))
                    art.pset(wx, wy, colour)
                    if r.random() < 0.5:
                        art.pset(wx, wy + 1, 6 if colour == 14 else colour)
    # a tower with a red light on its mast
    art.rect(62, 10, 70, ROAD, GREY(0.2))
    art.rect(62, 10, 63, ROAD, GREY(0.3))
    art.line(66, 0, 66, 10, GREY(0.35), 1)
    art.pset(66, 0, 12)
    for wy in range(14, ROAD - 40, 4):
        for wx in (64, 66, 68):
            if r.random() < 0.3:
                art.pset(wx, wy, 14 if r.random() < 0.7 else 11)

    # the far pavement and the shop fronts at street level
    art.rect(0, ROAD - 40, 80, ROAD - 4, GREY(0.1))
    for sx in range(0, 80, 16):
        art.rect(sx + 2, ROAD - 34, sx + 13, ROAD - 12, solid(6) if sx % 32 else solid(1))
        art.rect(sx + 2, ROAD - 34, sx + 13, ROAD - 33, solid(14) if sx % 32 else solid(9))
        art.rect(sx + 2, ROAD - 36, sx + 13, ROAD - 34, GREY(0.3))
    art.rect(0, ROAD - 4, 80, ROAD, GREY(0.35))

    # street lamps and their cones of light
    for lx, ly in LAMPS:
        art.line(lx, ly, lx, ROAD - 2, GREY(0.3), 1)
        art.line(lx, ly, lx + 4, ly - 2, GREY(0.3), 1)
        art.rect(lx + 3, ly - 2, lx + 7, ly, GREY(0.5))
        art.pset(lx + 4, ly, 15)
        art.pset(lx + 5, ly, 14)

        # a halo round the lamp in the rain
        art.veil(lambda x, y, lx=lx, ly=ly: (14, 0.25) if math.hypot(x - lx - 5, (y - ly) * 0.8) < 5
                 else None, lx - 2, ly - 8, lx + 12, ly + 8)
        art.pset(lx + 4, ly, 15)
        art.pset(lx + 5, ly, 14)

    # the bus
    bl, roof, front, sill = BUS
    body = polygon_mask([(bl, roof + 2), (bl + 2, roof), (front - 5, roof), (front - 1, roof + 4),
                         (front, roof + 12), (front, sill), (bl, sill)])

    def paint_body(x, y):
        if y < roof + 2:
            return solid(14) if y < roof + 1 else solid(12)
        if y < roof + 30:
            return solid(12)
        if y > sill - 4:
            return solid(0) if y > sill - 2 else RED(0.3)
        return solid(4) if int(y) != roof + 31 else RED(0.5)
    art.fill_mask(body, paint_body)
    art.fill_mask(body.edge(0, -1), RED(0.9))
    # the LED board above the windows, the windows, the door
    art.rect(bl + 2, roof + 3, front - 4, roof + 7, solid(0))
    win_top, win_bot = roof + 8, roof + 26
    windows = []
    x = bl + 3
    while x + 8 < front - 10:
        windows.append((x, x + 8))
        x += 10
    for wx0, wx1 in windows:
        art.rect(wx0, win_top, wx1, win_bot, LIT(0.75))
        art.rect(wx0, win_top, wx1, win_top + 2, LIT(0.95))
        art.rect(wx0, win_bot - 3, wx1, win_bot, LIT(0.55))
    # the windscreen, raked, the driver in it
    screen = polygon_mask([(front - 9, win_top), (front - 4, win_top), (front - 1, win_top + 6),
                           (front - 1, win_bot + 6), (front - 9, win_bot + 6)])
    art.fill_mask(screen, LIT(0.7))
    # passengers: heads and shoulders against the light
    seats = []
    for wx0, wx1 in windows:
        for p in range(2):
            if r.random() < 0.65:
                seats.append(wx0 + 2 + p * 4 + r.uniform(-0.5, 0.5))
    for px in seats:
        head = ellipse_mask(px, win_bot - 10, 1.6, 2.0)
        shoulders = polygon_mask([(px - 3, win_bot - 6), (px + 3, win_bot - 6), (px + 3.5, win_bot),
                                  (px - 3.5, win_bot)])
        art.fill_mask(head | shoulders, solid(8) if r.random() < 0.6 else solid(6))
    driver = ellipse_mask(front - 5, win_top + 12, 1.6, 2.0) | polygon_mask(
        [(front - 8, win_top + 15), (front - 2, win_top + 15), (front - 2, win_bot + 6),
         (front - 8, win_bot + 6)])
    art.fill_mask(driver, solid(8))
    door = (front - 20, front - 11)
    art.rect(door[0], win_top, door[1], sill - 2, LIT(0.6))
    art.line((door[0] + door[1]) / 2.0, win_top, (door[0] + door[1]) / 2.0, sill - 2, RED(0.4), 1)
    art.rect(door[0] - 1, win_top - 1, door[1] + 1, win_top, RED(0.2))
    # the cream band and the advert panel below the windows
    art.rect(bl, win_bot + 2, front, win_bot + 4, GREY(0.9))
    art.rect(bl + 6, win_bot + 8, bl + 40, win_bot + 18, solid(7))
    art.rect(bl + 6, win_bot + 8, bl + 40, win_bot + 9, solid(15))
    # lights: head lamp with its beam, tail light
    art.rect(front - 2, sill - 12, front, sill - 8, 15)
    art.rect(bl, sill - 12, bl + 2, sill - 8, 12)
    # wheels under their arches
    for wx in (bl + 14, front - 28):
        art.fill_mask(ellipse_mask(wx, sill, 8, 8) & Mask.from_fn(lambda x, y: y < sill + 1, 0,
                                                                   sill - 10, 80, sill + 1),
                      solid(0))
        art.fill_mask(ellipse_mask(wx, sill + 1, 6, 6), GREY(0.2))
        art.fill_mask(ellipse_mask(wx, sill + 1, 3, 3), GREY(0.55))
        art.pset(wx, sill + 1, 8)

    # the wet road: dark, the lights given back in broken streaks
    def road(x, y):
        if y < ROAD:
            return None
        if y < sill + 8 and (abs(x - (bl + 14)) < 6.5 or abs(x - (front - 28)) < 6.5):
            return None
        v = 0.04 + 0.05 * math.sin(y * 1.7 + x / 9.0)
        depth = y - ROAD
        ripple = math.sin(y * 2.4 + math.sin(x / 2.2) * 1.5)
        # the lights given back in horizontal dashes, dimmer further down
        fade = (14, 6, 4) if depth < 18 else ((6, 4, 0) if depth < 34 else (4, 1, 0))
        for wx0, wx1 in windows:
            if wx0 + 1 <= x <= wx1 - 1 and depth > 10 and ripple > 0.35:
                return solid(fade[0] if ripple > 0.8 else fade[1])
        if front - 3 <= x and ripple > 0.2:
            return solid(15 if depth < 14 else (7 if depth < 30 else 8))
        if bl <= x <= bl + 2 and ripple > 0.2:
            return solid(12 if depth < 20 else 4)
        for lx, ly in LAMPS:
            if abs(x - lx - 5) < 1 + depth * 0.04 and ripple > 0.5:
                return solid(fade[0] if depth < 26 else fade[1])
        return NIGHT(clamp(v))
    art.paint(road, 0, ROAD, 80, H)
    art.veil(lambda x, y: (15, 0.25) if x > front and abs(y - (sill - 10)) < (x - front) * 0.5 + 2
             else None, int(front), sill - 20, 80, sill)

    # text: the board, the advert, the title and the signature
    art.text(bl + 4, (roof + 3) // 2 + 1, "n9  harbour via old town", 14, 0)
    art.text(bl + 8, (win_bot + 10) // 2 + 1, "read vorlane", 4, 7)
    art.text(bl + 8, (win_bot + 10) // 2 + 2, "every issue", 8, 7)
    art.text(bl + 26, (win_bot + 10) // 2 + 1, "≈", 1, 7)

    # rain over everything, slanting, brighter in the lamplight
    for _ in range(900):
        col, row = r.randrange(80), r.randrange(0, ROWS - 1)
        if (col, row) in art.over:
            continue
        a, b, f = art.pget(col, 2 * row)
        bright = (a in (14, 15, 7) or b in (14, 15)) and f > 0.1 or a in (14, 15, 7, 11)
        if a in (14, 15, 6) and row * 2 < sill and (b in (14, 15, 6)) and r.random() < 0.7:
            continue
        ch = r.choice(("/", "/", "'", ","))
        fg = 7 if bright else (9 if r.random() < 0.3 else 1)
        if row * 2 >= ROAD and r.random() < 0.4:
            ch, fg = r.choice((("∙", 8), ("·", 9), ("-", 1)))
        art.put(col, row, ch, fg)

    art.text(2, 1, "n i g h t b u s", 9, None)
    art.text(2, 2, "last one out of town", 8, None)
    sig = "tarnlight/drowse"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 11, 0)
    return art
