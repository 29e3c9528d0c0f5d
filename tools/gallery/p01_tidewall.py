"""1 tidewall, quillvane / nocturne ascii: the group's name as a sea wall of
stone letters under a moon, the tide breaking against it in foam."""
import math

from ansikit import (Art, Ramp, clamp, emboss, fbm, logo_text_mask, polygon_mask, rng, smooth, solid,
                     value_noise)

ROWS = 252
H = 2 * ROWS
MOON = (62.0, 42.0, 11.0)
WALL_TOP = 190  # pixel row where the breakwater begins
SEA_TOP = 244   # the water line at the foot of the wall

NIGHT = Ramp([0, 1, 9])
SEA = Ramp([0, 1, 9, 11, 15])
STONE = Ramp([0, 8, 7, 15])
MOSS = Ramp([0, 2, 10])

# cloud streaks: centre, half length, half thickness
CLOUDS = [(16, 26, 17, 2.2), (40, 18, 9, 1.2), (50, 60, 24, 2.6), (24, 68, 12, 1.6),
          (74, 66, 9, 1.4), (8, 48, 8, 1.2), (66, 12, 13, 1.5)]


def sky(x, y):
    mx, my, mr = MOON
    d = math.hypot(x - mx, (y - my) * 1.1)
    v = 0.02 + 0.42 * smooth(-20, WALL_TOP, y)
    halo = max(0.0, 1.0 - (d - mr) / 30.0)
    v += 0.5 * halo ** 2
    return NIGHT(clamp(v))


def clouds(x, y):
    best, lit = 0.0, 0.0
    for cx, cy, half, thick in CLOUDS:
        dx = (x - cx) / half
        if abs(dx) >= 1:
            continue
        t = thick * (1 - dx * dx) + 0.4 * math.sin(x / 3.1 + cy) * (1 - dx * dx)
        dy = y - cy
        k = clamp(1 - abs(dy) / (t + 0.5)) * (1 - dx * dx) ** 0.5
        if k > best:
            best, lit = k, clamp(0.5 - dy / (2 * t + 1))
    if best < 0.15:
        return None
    near = math.exp(-math.hypot(x - MOON[0], y - MOON[1]) / 30.0)
    colour = 7 if lit * (0.5 + near) > 0.45 else 8
    return (colour, clamp(0.25 + best * 0.9))


def moon(x, y):
    mx, my, mr = MOON
    dx, dy = (x - mx) / mr, (y - my) / mr
    if dx * dx + dy * dy > 1.0:
        return None
    v = 0.93 - 0.22 * max(0.0, dx + dy) * 0.8
    for cx, cy, cr in ((-0.3, -0.2, 0.28), (0.25, 0.3, 0.22), (0.35, -0.35, 0.14), (-0.2, 0.45, 0.12)):
        if (dx - cx) ** 2 + (dy - cy) ** 2 < cr * cr:
            v -= 0.14
    return STONE(clamp(v))


def masonry(x, y, course_h, block_w, tones, seed, offset=0):
    """Tone index of a block, or None on the mortar."""
    course = int((y - offset) // course_h)
    shift = (course % 2) * (block_w // 2) + (course * 3) % 2
    block = int((x + shift) // block_w)
    if int(y - offset) % course_h == 0 or int(x + shift) % block_w == 0:
        return None
    k = int(value_noise(block * 3.7 + 0.5, course * 5.1 + 0.5, seed) * len(tones))
    return tones[min(k, len(tones) - 1)]


def draw():
    art = Art(ROWS)
    r = rng(1)
    art.paint(sky, 0, 0, 80, WALL_TOP + 2)
    art.veil(clouds, 0, 0, 80, 84)
    art.paint(moon, 48, 28, 76, 56)

    # stars on the clear sky
    for _ in range(110):
        c, row = r.randrange(80), r.randrange(4, WALL_TOP // 2 - 2)
        x, y = c + 0.5, 2 * row + 1.0
        if math.hypot(x - MOON[0], y - MOON[1]) < MOON[2] + 12:
            continue
        top, bottom = art.px[2 * row][c], art.px[2 * row + 1][c]
        if top[0] in (0, 1) and bottom[0] in (0, 1) and top[1] != 8 and art.quiet(c, row):
            ch, fg = r.choice([(0xFA, 8), (0xFA, 7), (0xF9, 7), (0xF9, 15), ("+", 15),
                               (0xFA, 9), ("*", 7), (0xFA, 15)])
            art.put(c, row, ch, fg)

    # the breakwater under the letters
    def wall(x, y):
        if y < WALL_TOP + 4:
            return STONE(0.93) if y < WALL_TOP + 1 else STONE(0.7) if y < WALL_TOP + 3 else STONE(0.1)
        k = masonry(x, y, 8, 14, (0.36, 0.42, 0.5), 21, WALL_TOP + 4)
        wet = smooth(SEA_TOP - 26, SEA_TOP - 4, y)
        if k is None:
            return STONE(0.12)
        edge = (y - WALL_TOP - 4) % 8
        k += 0.1 if edge == 1 else (-0.08 if edge == 7 else 0.0)
        weed = value_noise(x / 2.2, 3.0, 31) * 14
        if y > SEA_TOP - 10 - weed:
            return MOSS(0.25 + 0.3 * value_noise(x / 1.3, y / 1.3, 33))
        return STONE(clamp(k * (1 - 0.5 * wet)))
    art.paint(wall, 0, WALL_TOP, 80, SEA_TOP)

    # "ascii" in glossy letters across the wall's face
    ma, wa = logo_text_mask("ascii", 0, 196, 2, 2, round_r=0.5)
    ma = ma.shift(6, -4)
    x0, y0, x1, y1 = ma.bounds()
    emboss(art, ma, lambda x, y: SEA(0.5 + 0.35 * (1 - (y - y0) / (y1 - y0 + 1))),
           lit=solid(15), shade=solid(1), outline=solid(0), shadow=STONE(0.08),
           shadow_offset=(-2, 2))

    # the logo: two lines of stone letters
    m1, w1 = logo_text_mask("noct", 0, 82, 2.9, 6.0, round_r=0.5)
    m2, w2 = logo_text_mask("urne", 0, 128, 2.9, 6.0, round_r=0.5)
    m1 = m1.shift((80 - w1) // 2 + 1, 0)
    m2 = m2.shift((80 - w2) // 2 + 1, 0)

    def letter_face(tide):
        def fn(x, y):
            k = masonry(x, y, 6, 10, (0.5, 0.56, 0.62, 0.7), 3)
            if k is None:
                return STONE(0.22)
            edge = int(y) % 6
            k += 0.12 if edge == 1 else (-0.1 if edge == 5 else 0.0)
            wet = smooth(tide - 20, tide, y)
            return STONE(clamp(k * (1 - 0.3 * wet)))
        return fn

    for m, tide in ((m1, 150), (m2, 180)):
        emboss(art, m, letter_face(tide), outline=solid(0), shadow=NIGHT(0.12),
               shadow_offset=(-3, 3))
        # moonlight from the upper right: top and right edges lit, the rest shaded
        art.fill_mask(m.edge(0, 1), STONE(0.2))
        art.fill_mask(m.edge(-1, 0), STONE(0.25))
        art.fill_mask(m.edge(1, 0), STONE(0.9))
        art.fill_mask(m.edge(0, -1), solid(15))

    # the sea in front of the wall, waves closer together far off
    def sea(x, y):
        u = (y - SEA_TOP) / (H - SEA_TOP)
        s = 2.2 * math.sqrt(y - SEA_TOP + 1.0) + 0.35 * math.sin(x / (2.5 + 9 * u) + 1.3 * int(
            2.2 * math.sqrt(y - SEA_TOP + 1.0)))
        t = s - math.floor(s)
        v = 0.2 + 0.22 * u + 0.22 * (1 - t) ** 3
        glint = math.exp(-((x - MOON[0] + 8 * u) / (3.5 + 11 * u)) ** 2)
        if t < 0.18:
            v += 0.1 + 0.35 * glint
        return SEA(clamp(v))
    art.paint(sea, 0, SEA_TOP, 80, H)

    # foam along the foot of the wall, and plumes thrown up where waves strike
    def foam_line(x, y):
        top = SEA_TOP - 3 - 3 * fbm(x / 2.0, 1.0, seed=52, octaves=2)
        if y < top or y > SEA_TOP + 6:
            return None
        d = y - top
        if d < 2.5:
            return (15, 1.0)
        if d < 5:
            return (7, 1.0)
        return (7, 0.5) if d < 7 else (15, 0.25)
    art.veil(foam_line, 0, SEA_TOP - 12, 80, SEA_TOP + 8)

    def plume(cx, height, spread, seed):
        pr = rng(seed)
        fingers = []
        for k in range(7):
            ang = (k - 3) / 3.0 * spread + pr.uniform(-0.08, 0.08)
            h = height * (1 - 0.45 * abs(k - 3) / 3.0) * pr.uniform(0.85, 1.1)
            fingers.append((ang, h, pr.uniform(2.0, 3.2)))
        for ang, h, w in fingers:
            steps = int(h)
            for i in range(steps):
                t = i / float(steps)
                x = cx + math.sin(ang) * h * t + ang * 18 * t * t
                y = SEA_TOP - 2 - h * t * (1.2 - 0.2 * t)
                wid = w * (1 - 0.75 * t)
                for dx in range(-4, 5):
                    for dy in range(-2, 3):
                        dd = math.hypot(dx, dy * 1.2)
                        px, py = int(x + dx), int(y + dy)
                        if dd <= wid:
                            side = dx > 0
                            art.pset(px, py, solid(7) if side and dd > wid * 0.5 else solid(15))
            for _ in range(int(h / 3)):
                t = pr.uniform(0.6, 1.3)
                x = cx + math.sin(ang) * h * t + ang * 18 * t * t + pr.gauss(0, 1.5)
                y = SEA_TOP - 2 - h * t * (1.2 - 0.2 * t) + pr.gauss(0, 2)
                art.pset(int(x), int(y), solid(15 if pr.random() < 0.6 else 7))

    def mist(x, y):
        best = 0.0
        for cx, height in ((70, 74), (9, 40), (40, 22)):
            k = math.exp(-((x - cx) / (height * 0.35)) ** 2) * math.exp(
                -max(0.0, SEA_TOP - y) / (height * 0.55))
            best = max(best, k)
        if best < 0.35:
            return None
        return (15, 0.25)
    art.veil(mist, 0, 120, 80, SEA_TOP)
    plume(71, 66, 0.32, 5)
    plume(9, 36, 0.5, 6)
    plume(40, 18, 0.6, 7)

    # the near waves: three rolling crests, each with a white lip
    def wave_layer(base, amp, period, phase, deep):
        def top_of(x):
            t = ((x + phase) / period) % 1.0
            # a long gentle back, a rounded crest, a steep front
            u = t / 0.72 if t < 0.72 else 1 + (t - 0.72) / 0.28
            rise = math.sin(u * math.pi / 2) ** 1.5 if u <= 1 else math.cos((u - 1) * math.pi / 2) ** 0.6
            return base - amp * rise + 1.5 * math.sin(x / 3.1 + phase)

        def fn(x, y):
            top = top_of(x)
            d = y - top
            if d < 0:
                return None
            if d < 2:
                return solid(15)
            if d < 3.5:
                return STONE(0.75)
            slope = clamp((top_of(x + 1) - top_of(x - 1)) / 4.0, -1, 1)
            v = 0.8 - d / (amp * 1.8 + 10) * 0.55 - 0.12 * slope
            lace = math.sin((x - d * 0.7) / 2.4) * math.sin(d / 2.6 + x / 11.0)
            if lace > 0.82 and d < amp:
                return SEA(0.82)
            return SEA(clamp(max(deep, v)))
        return fn
    for base, amp, period, phase, deep in ((420, 10, 27, 3, 0.3), (452, 16, 36, 17, 0.25),
                                           (490, 22, 47, 8, 0.22)):
        art.paint(wave_layer(base, amp, period, phase, deep), 0, base - amp - 4, 80, H)

    # a channel buoy rocking on the swell, its light on the water
    bx, by = 20, 318
    buoy = polygon_mask([(bx - 3, by), (bx + 3, by), (bx + 2, by - 6), (bx - 2, by - 6)])
    art.fill_mask(buoy, lambda x, y: solid(4) if x < bx + 1 else solid(12))
    art.rect(bx - 4, by, bx + 5, by + 2, STONE(0.15))
    art.line(bx, by - 6, bx, by - 11, STONE(0.5), 1)
    art.pset(bx, by - 12, solid(15))
    for dx, dy in ((-1, 0), (1, 0), (0, -1)):
        art.pset(bx + dx, by - 12 + dy, solid(12))
    for k in range(6):
        y = by + 4 + k * 4
        w = 1 + k * 0.6
        art.rect(int(bx - w), y, int(bx + w) + 1, y + 1, solid(12 if k < 3 else 4))
    # gulls wheeling over the water
    for gx, gy in ((34, 262), (40, 256), (58, 290), (28, 300), (64, 270)):
        for dx, dy in ((-2, -1), (-1, 0), (0, 1), (1, 0), (2, -1)):
            art.pset(gx + dx, gy + dy, solid(15))

    # header and signature
    art.text(2, 1, "n o c t u r n e   a s c i i", 7)
    for i in range(11):
        art.put(2 + i, 2, "─", 8)
    art.text(14, 2, "tidewall", 15)
    sig = "quillvane/nocturne ascii"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 15)
    art.put(80 - len(sig) - 4, ROWS - 2, "■", 11)
    return art
