"""9 mothgarden, fennmire / helix fauna: moths at night over pale flowers,
everything soft: wings dithered from light grey into pink and back, the
flowers under them kept nearly flat in white and pale yellow so the wings
have something to be soft against, a haze of moonlight."""
import math

from ansikit import (Art, Mask, Ramp, clamp, ellipse_mask, fbm, polygon_mask, rng, smooth,
                     solid)

ROWS = 123
H = 2 * ROWS
MOON = (14.0, 20.0, 8.0)

HAZE = Ramp([0, 1, 5])
PETAL = Ramp([0, 8, 7, 15])
LEAF = Ramp([0, 2, 3])
DUST = Ramp([0, 8, 6, 14])
FUR = Ramp([0, 8, 7])


def white(v):
    """A white petal, nearly flat: light grey only in its folds."""
    return (7, 15, clamp(0.55 + 0.45 * v))


def pale_yellow(v):
    """Yellow paled with white, flat but for its folds."""
    if v < 0.55:
        return (6, 14, clamp(0.4 + v))
    return (14, 15, clamp(0.1 + 0.25 * (v - 0.55) / 0.45))


def wing(pink, dark=0.0):
    """Light grey with a share of pink, darkened to grey at the very edge."""
    if dark > 0.0:
        return (8, 7, clamp(1.0 - dark))
    return (7, 13, clamp(pink))


def sky(x, y):
    d = math.hypot(x - MOON[0], y - MOON[1])
    v = 0.12 + 0.3 * math.exp(-d / 35.0) + 0.1 * (fbm(x / 10.0, y / 7.0, seed=9) - 0.5)
    v *= 1 - 0.6 * smooth(120, H, y)
    return HAZE(clamp(v))


def flower(art, cx, cy, R, ramp, lobes=5, turn=0.0, tilt=1.0):
    """A flower seen from the front: soft lobes, folds to the centre, a
    glowing throat."""
    def fn(x, y):
        dx, dy = x - cx, (y - cy) / tilt
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx) + turn
        edge = R * (0.82 + 0.18 * math.cos(lobes * a))
        if d > edge:
            return None
        t = d / edge
        fold = abs(math.sin(lobes * a / 2.0 + math.pi / 2))
        v = 0.9 - 0.25 * t ** 2 - 0.3 * (1 - fold) ** 8
        if t > 0.9:
            v -= 0.3
        if d < R * 0.16:
            return DUST(clamp(0.9 - d / R))
        return ramp(clamp(v))
    art.paint(fn, int(cx - R - 2), int(cy - R * tilt - 2), int(cx + R + 3),
              int(cy + R * tilt + 3))


def leaf(art, x0, y0, ang, length, width):
    ca, sa = math.cos(ang), math.sin(ang)

    def fn(x, y):
        u = (x - x0) * ca + (y - y0) * sa
        v = -(x - x0) * sa + (y - y0) * ca
        if u < 0 or u > length:
            return None
        half = width * math.sin(math.pi * u / length) ** 0.8
        if abs(v) > half:
            return None
        vein = abs(v) < 0.6
        lit = 0.3 + 0.18 * (v / (half + 0.01)) * (-1 if sa > 0 else 1) + 0.06 * (u / length)
        return LEAF(clamp(lit - (0.15 if vein else 0.0)))
    r = length + width
    art.paint(fn, int(x0 - r), int(y0 - r), int(x0 + r), int(y0 + r))


def moth(art, cx, cy, span, blush=1.0, ang=0.0, spots=True, tails=False, fringe=False):
    """A moth from above, wings spread, mirrored about its body: light grey
    at the root of each wing going into pink across it and back into grey
    at the edge; `blush` is how pink it gets."""
    s = span / 2.0
    ca, sa = math.cos(ang), math.sin(ang)

    def local(x, y):
        dx, dy = x - cx, y - cy
        return dx * ca + dy * sa, -dx * sa + dy * ca

    def fn(x, y):
        u, v = local(x, y)
        au = abs(u)
        # the furry body
        if au < s * 0.08 and -s * 0.32 < v < s * 0.45:
            return FUR(clamp(0.75 - 0.5 * (v / s + 0.32) - 2.0 * au / s))
        fx, fy = au / s, v / s
        fore = 0.08 < fx < 1.0 and -0.55 + 0.2 * fx < fy < 0.05 + 0.2 * (1 - fx) \
            and (fx - 0.55) ** 2 / 0.25 + (fy + 0.2) ** 2 / 0.16 < 1.4
        hind = (fx - 0.35) ** 2 / 0.11 + (fy - 0.28) ** 2 / 0.07 < 1.0 and fx > 0.05
        tail = tails and 0.22 < fx < 0.42 and 0.3 < fy < 1.15 and abs(fx - (0.32 + 0.12 * fy)) < 0.06
        if not (fore or hind or tail):
            return None
        # how far across the wing, root (0) to edge (1)
        if fore:
            across = clamp((fx - 0.08) / 0.92)
            edge = fx > 0.9 or fy < -0.5 + 0.2 * fx
        else:
            across = clamp(math.hypot((fx - 0.1) / 0.55, (fy - 0.05) / 0.5))
            edge = across > 0.92
        if tail:
            across = clamp(0.5 + 0.5 * fy)
        pink = blush * math.sin(math.pi * clamp(across * 1.05)) ** 1.3
        # faint veins, a shade greyer
        if abs(math.sin((math.atan2(fy + 0.1, fx) * 7.0))) < 0.12 and across > 0.2:
            pink *= 0.7
        if fringe and edge:
            return wing(0.0, dark=0.55 + 0.3 * (math.sin(fx * 40 + fy * 30) > 0))
        if edge:
            return wing(0.0, dark=0.35)
        if spots:
            ex, ey = (0.55, -0.18) if fore else (0.38, 0.3)
            de = math.hypot(fx - ex, fy - ey)
            if de < 0.05:
                return solid(15)
            if de < 0.1:
                return (5, 13, 0.35)
            if de < 0.13:
                return wing(clamp(pink + 0.35))
        return wing(pink)
    art.paint(fn, int(cx - span), int(cy - span), int(cx + span), int(cy + span))
    # feathered antennae
    for side in (-1, 1):
        for i in range(5):
            t = i / 4.0
            u, v = side * (s * 0.05 + s * 0.25 * t), -s * 0.32 - s * 0.3 * t
            x = cx + u * ca - v * sa
            y = cy + u * sa + v * ca
            art.pset(int(x), int(y), FUR(0.7))


def draw():
    art = Art(ROWS)
    r = rng(9)
    art.paint(sky)
    # the moon, soft at the edge
    art.veil(lambda x, y: (15, 1.0) if math.hypot(x - MOON[0], y - MOON[1]) < MOON[2] - 1.5 and
             math.hypot(x - MOON[0] - 3.5, y - MOON[1] + 1.5) > MOON[2] - 2 else (
                 (7, 0.5) if math.hypot(x - MOON[0], y - MOON[1]) < MOON[2] and
                 math.hypot(x - MOON[0] - 3.5, y - MOON[1] + 1.5) > MOON[2] - 2.5 else None),
             0, 0, 30, 40)

    # climbing stems and leaves, back to front
    for k in range(9):
        x0 = 4 + k * 9 + r.uniform(-2, 2)
        top = r.uniform(70, 150)
        px, py = x0, H
        for i in range(30):
            t = i / 29.0
            nx = x0 + 5 * math.sin(t * 5 + k)
            ny = H - (H - top) * t
            art.line(px, py, nx, ny, LEAF(0.25), 1.0)
            if i % 5 == 3:
                side = 1 if (i // 5 + k) % 2 else -1
                leaf(art, nx, ny, -math.pi / 2 + side * r.uniform(0.6, 1.1), r.uniform(10, 16),
                     r.uniform(3, 4.5))
            px, py = nx, ny
    # dense foliage at the foot
    art.paint(lambda x, y: LEAF(clamp(0.12 + 0.3 * fbm(x / 4.0, y / 3.0, seed=19)))
              if y > H - 30 + 8 * math.sin(x / 6.0) + 6 * fbm(x / 3.0, 0, seed=20) else None,
              0, H - 44, 80, H)

    # the flowers: white trumpets, a lilac one, buds
    for cx, cy, R, ramp, turn, tilt in ((20, 104, 13, white, 0.3, 0.9),
                                        (60, 128, 15, pale_yellow, 1.0, 0.8),
                                        (38, 174, 11, white, 0.2, 0.9),
                                        (70, 196, 9, pale_yellow, 0.5, 0.7),
                                        (8, 186, 8, pale_yellow, 0.9, 0.8),
                                        (46, 82, 7, white, 0.1, 0.8)):
        flower(art, cx, cy, R, ramp, turn=turn, tilt=tilt)
    for bx, by in ((30, 130), (74, 160), (14, 150), (54, 214), (26, 220)):
        art.fill_mask(ellipse_mask(bx, by, 2.2, 4), PETAL(0.55))
        art.pset(bx, int(by - 4), PETAL(0.8))

    # moths drawn to the light, all of them grey going into pink
    moth(art, 52, 38, 36, blush=1.0, ang=-0.25, spots=True, tails=True, fringe=True)
    moth(art, 24, 70, 20, blush=0.8, ang=0.4)
    moth(art, 69, 92, 18, blush=0.9, ang=-0.5, spots=False)
    moth(art, 11, 140, 15, blush=0.6, ang=0.2)
    moth(art, 50, 158, 18, blush=0.85, ang=-0.3)

    # motes drifting in the moonlight
    for _ in range(160):
        c, row = r.randrange(80), r.randrange(0, ROWS - 14)
        a, b, f = art.pget(c, 2 * row)
        if a in (0, 1, 5) and b in (0, 1, 5) and art.quiet(c, row):
            ch, fg = r.choice([(0xFA, 8), (0xFA, 7), (0xF9, 13), (0xFA, 5), (".", 7)])
            art.put(c, row, ch, fg)

    art.text(2, ROWS - 3, "m o t h g a r d e n", 13, 0)
    sig = "fennmire/helix fauna"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 7, 0)
    return art
