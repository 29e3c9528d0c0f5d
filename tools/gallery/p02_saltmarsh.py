"""2 saltmarsh, ebbfield / drowse: a marsh at dusk, the sun low on the
water, reeds black against it."""
import math

from ansikit import (Art, Mask, Ramp, clamp, fbm, rng, segment_mask, smooth, solid)

ROWS = 134
H = 2 * ROWS
HORIZON = 124
SUN = (27.0, 121.0, 12.5)

SKY = Ramp([0, 1, 5, 4, 12, 14, 15])
WATER = Ramp([0, 1, 5, 4, 12, 14])
EMBER = Ramp([0, 4, 12, 14, 15])
BANK = Ramp([0, 5, 4, 12])

# long clouds: centre, half length, half thickness
CLOUDS = [(22, 96, 30, 1.6), (58, 80, 26, 2.2), (12, 60, 16, 1.4), (66, 40, 18, 1.6),
          (36, 110, 20, 0.9), (70, 104, 14, 1.0), (42, 28, 14, 1.0)]


def sky_value(x, y):
    u = clamp(y / HORIZON)
    v = 0.05 + 0.55 * u ** 1.3
    d = math.hypot((x - SUN[0]) * 0.7, (y - SUN[1]) * 1.4)
    v += 0.35 * math.exp(-d / 26.0)
    return clamp(v)


def cloud_density(x, y):
    d = 0.0
    for cy, spread, seed in ((34, 7, 1), (66, 9, 2), (98, 5, 3)):
        env = math.exp(-((y - cy) / spread) ** 2)
        d = max(d, env * fbm(x / 26.0, y / 5.0, seed=seed, octaves=4))
    return d


def sky(x, y):
    v = sky_value(x, y)
    c = cloud_density(x, y)
    if c > 0.36:
        # the underside catches the sun, the top is dusk-dark
        under = clamp((c - cloud_density(x, y + 3)) * 6 + 0.3)
        near = math.exp(-abs(x - SUN[0]) / 35.0)
        return SKY(clamp(v - 0.07 + under * (0.12 + 0.22 * near)))
    return SKY(v)


def sun(x, y):
    dx, dy = x - SUN[0], y - SUN[1]
    d = math.hypot(dx, dy)
    if d > SUN[2] or y >= HORIZON:
        return None
    # bands of haze cut across the lower half of the disc
    if dy > 2 and int(dy) % 4 == 0:
        return EMBER(0.55)
    return EMBER(clamp(0.98 - 0.35 * (d / SUN[2]) ** 2 - 0.15 * max(0.0, dy) / SUN[2]))


def draw():
    art = Art(ROWS)
    r = rng(2)
    art.paint(sky, 0, 0, 80, HORIZON)
    art.paint(sun, 0, 90, 80, HORIZON)

    # the far shore: a low line of trees right of the sun
    def shore(x, y):
        h = 3 + 2.5 * fbm(x / 3.0, 0.5, seed=7, octaves=3) + 4 * smooth(40, 80, x)
        if x < 36:
            h = 1.5 + fbm(x / 2.0, 0.0, seed=8, octaves=2)
        if HORIZON - h <= y < HORIZON + 1:
            return solid(0) if y < HORIZON - 1 or x > 40 else BANK(0.2)
        return None
    art.paint(shore, 0, HORIZON - 14, 80, HORIZON + 1)

    # open water: warm near the horizon, dusk-dark nearer, rippled in rows,
    # with the sun's path in broken dashes
    def water(x, y):
        depth = (y - HORIZON) / (H - HORIZON)
        row = int(y)
        v = 0.7 - 0.5 * depth ** 0.8
        v += 0.05 * math.sin(row * 2.1) + 0.04 * math.sin(x / 6.0 + row * 0.7)
        glow = math.exp(-abs(x - SUN[0]) / (14 + 30 * depth))
        v += 0.12 * glow * (1 - depth)
        w = (2.0 + 12 * depth) * (0.3 + 0.7 * ((row * 7919) % 13) / 12.0)
        off = ((row * 104729) % 7 - 3) * (0.4 + 1.2 * depth)
        if row % 2 == 0 or depth < 0.15:
            if abs(x - SUN[0] - off) < w:
                return EMBER(clamp(0.9 - 0.25 * abs(x - SUN[0] - off) / w - 0.45 * depth))
        return WATER(clamp(v))
    art.paint(water, 0, HORIZON + 1, 80, H)

    # banks of marsh grass, black with a rim of light, taller nearer
    banks = [(136, 2.0, 46, 80), (144, 2.5, -10, 22), (156, 3.5, 55, 90),
             (172, 4.5, -10, 34), (196, 6.0, 48, 90), (262, 10.0, -10, 90)]
    for k, (top, h, x0, x1) in enumerate(banks):
        def bank(x, y, top=top, h=h, x0=x0, x1=x1, k=k):
            end = max(0.0, (x - x1) / 5.0, (x0 - x) / 5.0)
            if end >= 1:
                return None
            spikes = h * (0.3 + 0.7 * fbm(x * 0.9, k * 3.0, seed=30 + k, octaves=1)) \
                if int(x) % 2 == 0 else h * 0.35
            surface = top - spikes * (1 - end * end) + 4 * end * end
            thick = 2 + k
            if y < surface or y > top + thick + (100 if k == 5 else 0):
                return None
            if y < surface + 1 and end < 0.6:
                return BANK(0.75 if abs(x - SUN[0]) < 20 else (0.5 if abs(x - SUN[0]) < 40 else 0.3))
            return solid(0)
        art.paint(bank, 0, top - 14, 80, H)

    # the reed bed in front, black against the light
    def stem(x0, y0, x1, y1):
        n = int(abs(y1 - y0)) + 1
        for i in range(n + 1):
            t = i / float(n)
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            col, row = int(x), int(y // 2)
            if not (0 <= row < ROWS) or not (0 <= col < 80):
                continue
            frac = x - col
            art.put(col, row, "▌" if frac < 0.34 else ("▐" if frac > 0.66 else "│"), 0)

    reeds = []
    for _ in range(34):
        side = r.random()
        bx = r.gauss(7, 5) if side < 0.45 else (r.gauss(72, 5) if side < 0.9 else r.uniform(14, 66))
        bx = clamp(bx, 0, 79.5)
        near = abs(bx - 40) / 40.0
        height = r.uniform(24, 50) + 150 * near ** 2 * r.uniform(0.5, 1.0)
        lean = r.uniform(-0.08, 0.08)
        reeds.append((bx, height, lean, r.random() < 0.6))
    for bx, height, lean, head in reeds:
        base = H - 4
        pts = [(bx + lean * height * t + lean * 14 * math.sin(t * math.pi), base - height * t)
               for t in [i / 8.0 for i in range(9)]]
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            stem(xa, ya, xb, yb)
        if head:
            hx, hy = pts[-2]
            col, row = int(hx), int(hy // 2)
            art.put(col, row - 2, "▄", 0)
            art.put(col, row - 1, "█", 0)
            art.put(col, row, "█", 0)
            art.put(col, row + 1, "▀", 0)
        if r.random() < 0.7:
            # a leaf arching away from the stem
            sx, sy = pts[2]
            d = -1 if bx > 40 else 1
            if r.random() < 0.3:
                d = -d
            length = r.uniform(16, 34)
            prev = (sx, sy)
            for i in range(1, 11):
                t = i / 10.0
                p = (sx + d * length * 0.45 * t, sy - length * t + length * 0.8 * t * t)
                art.line(prev[0], prev[1], p[0], p[1], solid(0), 1.0)
                prev = p

    # birds going home
    for bx, by in ((48, 50), (53, 46), (57, 52), (44, 56), (61, 47), (16, 30)):
        for dx, dy in ((-2, -1), (-1, 0), (0, 1), (1, 0), (2, -1)):
            art.pset(bx + dx, by + dy, solid(0))

    # title and signature
    art.text(2, 1, "s a l t m a r s h", 5)
    art.put(2, 1, "s", 13)
    art.text(2, 2, "at dusk", 8)
    sig = "ebbfield/drowse"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 12, 0)
    art.put(80 - len(sig) - 3, ROWS - 2, " ", 0, 0)
    art.put(80 - 2, ROWS - 2, " ", 0, 0)
    return art
