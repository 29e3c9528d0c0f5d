"""3 lanternfish, cinderwick / helix fauna: a deep-sea fish lit by its own
lure, blue on black."""
import math

from ansikit import (Mask, Art, Ramp, clamp, ellipse_mask, fbm, lambert, pillow, polygon_mask,
                     rng, segment_mask, smooth, solid)

ROWS = 193
H = 2 * ROWS
S = 1.45
OX, OY = 4.0, 166.0
TX, TY = 3.0, 156.0


def T(x, y):
    """Fish coordinates (drawn at 1:1) to the picture, enlarged."""
    return TX + (x - OX) * S, TY + (y - OY) * S


LURE = T(17.0, 124.0)

DEEP = Ramp([0, 1, 9, 11, 15])
WATER = Ramp([0, 1, 9])
BONE = Ramp([8, 7, 15])


def glow_at(x, y):
    d = math.hypot(x - LURE[0], (y - LURE[1]) * 1.1)
    return math.exp(-d / 22.0)


def water(x, y):
    v = 0.22 * (1 - smooth(0, 230, y))
    # light falling from far above, in slanting bands
    if y < 200:
        ray = math.sin((x + y * 0.45) / 5.0) * math.sin((x - y * 0.2) / 11.0)
        if ray > 0.55:
            v += 0.08 * (1 - y / 200.0)
    v += 0.55 * glow_at(x, y) ** 1.3
    return WATER(clamp(v))


def bezier(p0, p1, p2, p3, n=24):
    out = []
    for i in range(n + 1):
        t = i / float(n)
        a = (1 - t) ** 3
        b = 3 * (1 - t) ** 2 * t
        c = 3 * (1 - t) * t * t
        d = t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                    a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def draw():
    art = Art(ROWS)
    r = rng(3)
    art.paint(water)

    def E(cx, cy, rx, ry):
        X, Y = T(cx, cy)
        return ellipse_mask(X, Y, rx * S, ry * S)

    def P(points):
        return polygon_mask([T(*p) for p in points])

    def L(xa, ya, xb, yb, tone, width=1.0):
        (XA, YA), (XB, YB) = T(xa, ya), T(xb, yb)
        art.line(XA, YA, XB, YB, tone, width)

    # the body: a heavy head, a tapering body, the tail
    body = (E(38, 204, 27, 34) | E(56, 208, 18, 22) |
            E(67, 208, 8, 11) | P([(30, 176), (60, 188), (72, 200),
                                                         (72, 216), (52, 232), (26, 236)]))
    mouth = P([(9, 195), (22, 199), (34, 205), (41, 211), (33, 218), (20, 228),
                          (6, 238), (4, 226), (6, 208)])
    jaw = P([(3, 236), (22, 226), (38, 214), (44, 220), (40, 236), (24, 244),
                        (8, 244)])
    body = (body | jaw) - mouth
    normals = pillow(body, depth=7.0)

    def shade(p, glow_boost=1.0):
        x, y = p[0] + 0.5, p[1] + 0.5
        n = normals[p]
        lx, ly = LURE[0] - x, LURE[1] - y
        d = math.hypot(lx, ly)
        lit = lambert(n, lx, ly, 18.0) * 1.8 / (1 + (d / 60.0) ** 2) * glow_boost
        top = lambert(n, 0, -1, 0.6) * 0.12 + lambert(n, 1, -0.2, 0.1) * 0.16
        mottle = 0.06 * (fbm(x / 3.0, y / 3.0, seed=9, octaves=2) - 0.5)
        return clamp(0.04 + lit + top + mottle)

    # fins first, behind the body: membranes with rays
    def fin(base, tip_points, membrane=0.18, ray=0.45):
        poly = [base[0]] + tip_points + [base[1]]
        m = P(poly)
        art.fill_mask(m, lambda x, y: DEEP(clamp(membrane + 0.3 * glow_at(x, y))))
        bx = (base[0][0] + base[1][0]) / 2.0
        by = (base[0][1] + base[1][1]) / 2.0
        for tx, ty in tip_points:
            L(bx, by, tx, ty, DEEP(ray), 1.0)
    fin(((42, 172), (55, 180)), [(44, 152), (50, 150), (56, 155), (61, 163), (64, 172)], 0.12,
        0.35)
    fin(((72, 202), (72, 214)), [(79, 190), (80, 196), (80, 222), (79, 228)], 0.14, 0.4)
    fin(((50, 220), (45, 226)), [(60, 236), (57, 243), (51, 248), (45, 249)], 0.14, 0.4)

    art.fill_mask(body, lambda x, y: DEEP(shade((int(x), int(y)))))
    # the outline where the body meets the water: a thin rim of light
    # on the side facing the lure
    for p in body.edge(-1, 0) | body.edge(0, -1):
        x, y = p
        if glow_at(x, y) > 0.12:
            art.pset(x, y, DEEP(clamp(0.55 + glow_at(x, y))))

    # the mouth: black, with needle teeth on both jaws
    art.fill_mask(mouth, solid(0))
    upper = [(9, 195), (22, 199), (34, 205), (41, 211)]
    lower = [(5, 236), (20, 228), (33, 218), (41, 211)]
    for line in (upper, lower):
        for (xa, ya), (xb, yb) in zip(line, line[1:]):
            X, Y = T(xa, ya)
            L(xa, ya, xb, yb, DEEP(clamp(0.35 + 0.8 * glow_at(X, Y))), 1.0)
    for line, down in ((upper, True), (lower, False)):
        for k in range(len(line) - 1):
            (xa, ya), (xb, yb) = line[k], line[k + 1]
            steps = int(math.hypot(xb - xa, yb - ya) * S / 3.0)
            for i in range(steps):
                t = (i + 0.5) / steps
                X, Y = T(xa + (xb - xa) * t, ya + (yb - ya) * t)
                col, row = int(X), int(Y // 2) + (1 if down else -1)
                n = max(1, int(r.uniform(1.5, 4.5) * (1.2 - 0.6 * (X / 62.0))))
                g = glow_at(X, Y)
                fg = 15 if g > 0.25 else (7 if g > 0.06 else 8)
                sign = 1 if down else -1
                for j in range(n):
                    art.put(col, row + sign * j, "│", fg)
                art.put(col, row + sign * n, "'" if down else ".", fg)
    # the jaw line and the gill slit
    L(41, 211, 48, 224, DEEP(0.02), 1.0)
    for t in range(9):
        X, Y = T(52 + (t % 2) * 0.7, 194 + t * 3)
        art.pset(int(X), int(Y), DEEP(0.03))

    # the eye, small and cold
    art.fill_mask(E(33, 188, 4.2, 4.2), DEEP(0.72))
    art.fill_mask(E(33, 188, 2.6, 2.6), solid(0))
    X, Y = T(32, 187)
    art.pset(int(X), int(Y), solid(15))

    # photophores along the belly
    for k in range(10):
        t = k / 9.0
        x, y = T(30 + 38 * t, 240 - 22 * t + 3 * math.sin(t * 3))
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            art.pset(int(x) + dx, int(y) + dy, solid(9))
        art.pset(int(x), int(y), solid(11 if k % 3 else 15))
    for k in range(6):
        x, y = T(40 + 5 * k, 200 - 6 * k + k * k * 0.4)
        art.pset(int(x), int(y), solid(9))

    # the lure on its stalk
    stalk = [T(*p) for p in bezier((34, 174), (30, 132), (22, 104), (16, 116), 40)]
    for (xa, ya), (xb, yb) in zip(stalk, stalk[1:]):
        art.line(xa, ya, xb, yb, DEEP(clamp(0.3 + 0.8 * glow_at(xa, ya))), 1.0)

    def lure(x, y):
        d = math.hypot(x - LURE[0], (y - LURE[1]) * 1.1)
        if d < 2.5:
            return (15, 1.0)
        if d < 4.5:
            return (11, 1.0)
        if d < 7:
            return (11, 0.5)
        if d < 10:
            return (9, 0.75)
        return None
    art.veil(lure, 0, 50, 50, 130)

    # small fish drawn to the light
    for fx, fy, s, facing in ((48, 92, 1.0, 1), (58, 120, 0.8, 1), (6, 70, 0.7, -1),
                              (66, 60, 0.6, 1), (30, 52, 0.6, -1)):
        m = ellipse_mask(fx, fy, 4 * s, 1.6 * s) | polygon_mask(
            [(fx - facing * 4 * s, fy), (fx - facing * 7 * s, fy - 2.5 * s),
             (fx - facing * 7 * s, fy + 2.5 * s)])
        art.fill_mask(m, lambda x, y: DEEP(clamp(0.2 + 0.6 * glow_at(x, y))))
        art.pset(int(fx + facing * 2 * s), int(fy), solid(11))

    # a jellyfish drifting below, and a few more small fish
    jx, jy = 16.0, 292.0

    def bell(x, y):
        dx, dy = (x - jx) / 9.0, (y - jy) / 6.0
        if dy > 0.15 or dx * dx + dy * dy > 1:
            return None
        rim = dx * dx + dy * dy
        return DEEP(clamp(0.3 + 0.45 * rim + 0.1 * math.sin(x * 1.3)))
    art.paint(bell, 0, 280, 40, 300)
    for k in range(7):
        x0 = jx - 7 + k * 2.3
        for i in range(38 - abs(k - 3) * 5):
            y = jy + 1 + i
            x = x0 + 1.2 * math.sin(i / 5.0 + k)
            if i % 3 != 2 or k % 2:
                art.pset(int(x), int(y), DEEP(clamp(0.35 - i * 0.006)))
    art.veil(lambda x, y: (1, 0.5) if math.hypot(x - jx, (y - jy) * 1.4) < 13 else None,
             0, 270, 40, 310)
    art.paint(bell, 0, 280, 40, 300)
    for fx, fy, s2, facing in ((52, 306, 0.8, -1), (60, 312, 0.6, -1), (47, 318, 0.7, -1),
                               (70, 298, 0.5, -1)):
        m = ellipse_mask(fx, fy, 4 * s2, 1.6 * s2) | polygon_mask(
            [(fx - facing * 4 * s2, fy), (fx - facing * 7 * s2, fy - 2.5 * s2),
             (fx - facing * 7 * s2, fy + 2.5 * s2)])
        art.fill_mask(m, DEEP(0.16))
        art.pset(int(fx + facing * 2 * s2), int(fy), solid(9))

    # the sea floor: silt, a few stalked things leaning in the dark
    def floor(x, y):
        top = 352 + 6 * math.sin(x / 11.0) + 3 * fbm(x / 5.0, 0, seed=12)
        if y < top:
            return None
        v = 0.1 + 0.05 * fbm(x / 4.0, y / 2.0, seed=13) - 0.04 * (y - top) / 30.0
        if y < top + 1.5:
            v += 0.08
        return DEEP(clamp(v))
    art.paint(floor, 0, 340, 80, H)
    for bx, h in ((8, 26), (14, 18), (62, 30), (70, 22), (75, 14), (44, 12)):
        top = 352 + 6 * math.sin(bx / 11.0)
        for i in range(h):
            y = top - i
            x = bx + 0.08 * i + math.sin(i / 5.0)
            art.pset(int(x), int(y), DEEP(0.18))
        art.fill_mask(ellipse_mask(bx + 0.08 * h + math.sin(h / 5.0), top - h, 1.6, 2.4),
                      DEEP(0.3))

    # marine snow
    for _ in range(120):
        c, row = r.randrange(80), r.randrange(0, 172)
        a, b, f = art.pget(c, 2 * row)
        if a in (0, 1) and b in (0, 1, 9) and art.quiet(c, row):
            ch, fg = r.choice([(0xFA, 9), (0xFA, 9), (0xF9, 1), (0xFA, 8), (".", 9)])
            art.put(c, row, ch, fg)

    # depth marks down the right edge
    for k, depth in enumerate(("-400m", "-800m", "-1200m", "-1600m")):
        row = 8 + k * 45
        art.text(79 - len(depth), row, depth, 1)
        art.put(79 - len(depth) - 2, row, "─", 1)

    art.text(2, 1, "l a n t e r n f i s h", 9)
    art.put(2, 1, "l", 11)
    sig = "cinderwick/helix fauna"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 9)
    return art
