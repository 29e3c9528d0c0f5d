"""6 foundry, slagtooth / ironwake: a casting hall at full heat. The roof
trusses, the gantry crane with the group's name stencilled on its girder, a
jib crane, hanging chains and the ladle are all grey ramps; the one colour
that is not grey is the pour of molten iron in the middle, running from
white through yellow and brown into red, and it throws its orange light up
onto the underside of everything: every girder, chain and crane arm has its
lit underside. Workers stand stiff at the mould; ingots cool in piles."""
import math

from ansikit import (Art, Mask, Ramp, clamp, ellipse_mask, fbm, logo_text_mask, polygon_mask,
                     rng, segment_mask, smooth, solid)

ROWS = 211
H = 2 * ROWS
POUR = (46.0, 336.0)     # where the stream meets the mould: the heart of the light
LIP = (44.0, 181.0)      # the ladle's lip, where the stream leaves it
FLOOR = 352
GANTRY = (78, 92)        # the crane girder, top and bottom pixel rows

STEEL = Ramp([0, 8, 7, 15])
HEAT = Ramp([0, 4, 6, 12, 14, 15])   # how the light of the iron shows on steel
MELT = Ramp([4, 12, 14, 15])         # the iron itself
HAZE = Ramp([0, 4, 6])


def reach(x, y):
    """How much of the pour's light reaches a surface that faces it (the
    underside of a beam or a link): it carries far up into the roof."""
    d = math.hypot(x - POUR[0], (y - POUR[1]) * 0.8)
    d2 = math.hypot(x - stream_x(clamp(y, LIP[1], POUR[1])), y - clamp(y, LIP[1], POUR[1]))
    return clamp(1.25 * math.exp(-d / 120.0) + 0.45 * math.exp(-d2 / 40.0))


def light(x, y):
    """The pour's light at a point: 1 at the mould, falling off with distance."""
    d1 = math.hypot(x - POUR[0], (y - POUR[1]) * 0.9)
    # the stream itself glows all along its fall
    t = clamp((y - LIP[1]) / (POUR[1] - LIP[1]))
    sx = stream_x(y) if LIP[1] <= y <= POUR[1] else (LIP[0] if y < LIP[1] else POUR[0])
    sy = clamp(y, LIP[1], POUR[1])
    d2 = math.hypot(x - sx, (y - sy) * 0.9)
    return clamp(1.1 * math.exp(-d1 / 55.0) + 0.55 * math.exp(-d2 / 30.0) * (0.5 + 0.5 * t))


def stream_x(y):
    """The falling stream's centre: it leaves the lip moving outwards and
    falls into the mould."""
    t = clamp((y - LIP[1]) / (POUR[1] - LIP[1]))
    return LIP[0] + (POUR[0] - LIP[0]) * (1 - (1 - t) ** 2) + 3.0 * math.sin(math.pi * t) * 0.6


def lit_steel(art, mask, base=0.35, cold=0.0):
    """Steel in grey ramps, lit faintly from above; its underside (the
    pixels facing down) takes the iron's orange light by how near it is."""
    below = {}
    for x, y in mask:
        depth = 0
        while depth < 3 and (x, y + depth + 1) in mask:
            depth += 1
        below[(x, y)] = depth
    for (x, y), depth in below.items():
        w = reach(x + 0.5, y + 0.5) * (1.0 - cold)
        up = 0 if (x, y - 1) not in mask else 1
        if depth == 0 and w > 0.08:
            tone = HEAT(clamp(0.22 + 0.8 * w))
        elif depth == 1 and w > 0.3:
            tone = HEAT(clamp(0.08 + 0.62 * w))
        elif depth == 2 and w > 0.6:
            tone = HEAT(clamp(0.3 * w))
        else:
            v = base + (0.18 if up == 0 else 0.0) + 0.1 * (w - 0.3)
            tone = STEEL(clamp(v))
        art.pset(x, y, tone)


def i_beam(x0, y0, x1, y1, depth=6):
    """An I-beam's side as a mask: flanges top and bottom, the web between."""
    m = Mask()
    length = math.hypot(x1 - x0, y1 - y0)
    if length == 0:
        return m
    m = segment_mask(x0, y0, x1, y1, 1.0) | segment_mask(x0, y0 + depth, x1, y1 + depth, 1.0)
    for k in range(int(length // 6) + 1):
        t = k * 6 / length
        cx, cy = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        m = m | segment_mask(cx, cy, cx, cy + depth, 1.0)
    # the web, a row lighter in the middle
    for k in range(1, depth):
        m = m | segment_mask(x0, y0 + k, x1, y1 + k, 1.0) if k in (depth // 2,) else m
    return m


def chain(x0, y0, x1, y1):
    """Links hanging from (x0, y0) to (x1, y1): rings seen face on and
    edge on in turn."""
    m = Mask()
    n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 3.0))
    for k in range(n):
        t = (k + 0.5) / n
        cx, cy = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        if k % 2 == 0:
            ring = ellipse_mask(cx, cy, 1.6, 2.2) - ellipse_mask(cx, cy, 0.5, 1.1)
            m = m | ring
        else:
            m = m | segment_mask(cx, cy - 1.8, cx, cy + 1.8, 1.0)
    return m


def draw():
    art = Art(ROWS)
    r = rng(6)

    # the hall in the dark: brick walls, warmed by a haze near the iron
    def hall(x, y):
        w = light(x, y)
        course = int(y // 4)
        brick = (y % 4 == 0) or ((x + (course % 2) * 4) % 8 == 0)
        v = 0.03 + (0.0 if brick else 0.06) * (1 - smooth(0, 60, y) * 0.4)
        warm = 0.45 * w ** 2.0 + (0.0 if brick else 0.04 * w)
        if warm > v:
            return HAZE(clamp(warm))
        return STEEL(v)
    art.paint(hall, 0, 0, 80, FLOOR)

    # high windows in the far wall, night blue
    for wx in (8, 30, 52, 70):
        art.rect(wx, 22, wx + 6, 44, Ramp([0, 1, 9])(0.25))
        art.rect(wx + 3, 22, wx + 4, 44, STEEL(0.2))
        art.rect(wx, 33, wx + 6, 34, STEEL(0.2))

    # the roof trusses: a top chord, a bottom chord and diagonals
    truss = Mask()
    for k in range(5):
        x0 = -8 + k * 22
        truss = truss | segment_mask(x0, 50, x0 + 11, 30, 1.4) | segment_mask(x0 + 11, 30, x0 + 22,
                                                                               50, 1.4)
    truss = truss | segment_mask(0, 50, 80, 50, 2.0) | segment_mask(0, 30, 80, 30, 1.2)
    for k in range(9):
        truss = truss | segment_mask(k * 11 - 2, 30, k * 11 + 3, 50, 1.0)
    lit_steel(art, truss, 0.3)

    # the gantry girder across the hall with the group's name stencilled on it
    g0, g1 = GANTRY
    girder = Mask((x, y) for x in range(80) for y in range(g0, g1))
    lit_steel(art, girder, 0.36)
    art.rect(0, g0, 80, g0 + 1, STEEL(0.7))
    art.rect(0, g1 - 2, 80, g1, STEEL(0.18))
    # the underside of the lower flange in the light
    for x in range(80):
        art.pset(x, g1, HEAT(clamp(0.2 + 0.85 * light(x, g1))))
    for x0 in (0, 68):   # hazard stripes at both ends, clear of the name
        for x in range(x0, x0 + 12):
            for y in range(g0 + 2, g1 - 2):
                if ((x + y) // 3) % 2 == 0:
                    art.pset(x, y, solid(14))
                else:
                    art.pset(x, y, solid(0))
    name, wname = logo_text_mask("ironwake", 0, g0 + 2, 1.0, 1.1, gap=1)
    name = Mask(p for p in name if p[1] < g1 - 2).shift(int(40 - wname / 2), 0)
    art.fill_mask(name, lambda x, y: Ramp([6, 14])(clamp(0.9 - 0.1 * (y - g0))))
    art.fill_mask(name.shift(1, 1) - name, STEEL(0.12))

    # a walkway along both walls, its railing and its underside in the light
    for x0, x1 in ((0, 26), (62, 80)):
        deck = Mask((x, y) for x in range(x0, x1) for y in range(150, 154))
        lit_steel(art, deck, 0.32)
        rail = Mask((x, y) for x in range(x0, x1) for y in (140,)) | Mask(
            (x, y) for x in range(x0, x1, 4) for y in range(140, 150))
        lit_steel(art, rail, 0.42)
        for bx in range(x0 + 2, x1, 8):
            lit_steel(art, segment_mask(bx, 154, bx + 4, 162, 1.0), 0.3)

    # the trolley on the girder and its two chains down to the ladle's bail
    trolley = Mask((x, y) for x in range(22, 40) for y in range(g1, g1 + 8))
    lit_steel(art, trolley, 0.4)
    for wx in (25, 37):
        art.fill_mask(ellipse_mask(wx, g1 - 1, 2.0, 2.0), STEEL(0.55))
    chains = chain(26, g1 + 8, 24, 166) | chain(36, g1 + 8, 38, 166)
    lit_steel(art, chains, 0.45)

    # the ladle, tipped towards the mould: a steel bucket hung from its bail,
    # its mouth turned so that the iron runs over the lip at its right
    cx, cy, half_w, half_h, tilt = 25.0, 190.0, 12.0, 17.0, math.radians(28)

    def corner(u, v):
        return (cx + u * math.cos(tilt) - v * math.sin(tilt),
                cy + u * math.sin(tilt) + v * math.cos(tilt))
    rim_l, rim_r = corner(-half_w, -half_h), corner(half_w, -half_h)
    foot_r, foot_l = corner(half_w * 0.8, half_h), corner(-half_w * 0.8, half_h)
    ladle = polygon_mask([rim_l, rim_r, foot_r, foot_l])
    pivots = (corner(-half_w, -2), corner(half_w, -2))
    bail = segment_mask(24, 166, pivots[0][0], pivots[0][1], 1.2) | segment_mask(
        38, 166, pivots[1][0], pivots[1][1], 1.2)
    lit_steel(art, bail, 0.5)

    def bucket(x, y):
        # round across its own width, its underside in the light
        u = (x - cx) * math.cos(tilt) + (y - cy) * math.sin(tilt)
        t = clamp((u + half_w) / (2 * half_w))
        v = 0.22 + 0.5 * math.exp(-((t - 0.3) / 0.3) ** 2)
        depth = 0
        while depth < 8 and (int(x), int(y) + depth + 1) in ladle:
            depth += 1
        w = reach(x, y)
        if depth < 4:
            return HEAT(clamp((0.3 + 0.8 * w) * (1 - depth / 5.0)))
        return STEEL(clamp(v))
    art.fill_mask(ladle, bucket)
    # bands round the ladle
    for k in (-0.45, 0.35):
        a0, a1 = corner(-half_w, half_h * k), corner(half_w, half_h * k)
        lit_steel(art, segment_mask(a0[0], a0[1], a1[0], a1[1], 1.4) & ladle, 0.2)
    # the mouth: the molten iron's surface inside the rim
    mouth = polygon_mask([rim_l, rim_r, corner(half_w - 1, -half_h + 3),
                          corner(-half_w + 1, -half_h + 3)])
    art.fill_mask(mouth, lambda x, y: MELT(clamp(0.55 + 0.45 * (x - rim_l[0]) / (rim_r[0] -
                                                                                 rim_l[0]))))
    art.fill_mask(segment_mask(rim_l[0], rim_l[1] - 1, rim_r[0], rim_r[1] - 1, 1.0), STEEL(0.75))

    # the jib crane on the right: its post, its arm, a chain and a hook
    post = Mask((x, y) for x in range(70, 74) for y in range(g1 + 1, FLOOR))
    lit_steel(art, post, 0.34)
    arm = Mask((x, y) for x in range(50, 74) for y in range(246, 251))
    lit_steel(art, arm, 0.4)
    art.rect(50, 246, 74, 247, STEEL(0.65))
    brace = segment_mask(71, 280, 58, 252, 1.2)
    lit_steel(art, brace, 0.35)
    hook_chain = chain(56, 254, 56, 292)
    lit_steel(art, hook_chain, 0.45)
    hook = (Mask.from_fn(lambda x, y: 1.4 < math.hypot(x - 56, y - 297) < 3.2 and y > 295, 50, 292,
                         62, 302) | segment_mask(56, 292, 56, 296, 1.0))
    lit_steel(art, hook, 0.5)
    # a hanging chain on the left, idle
    idle = chain(4, 96, 4, 262) | chain(62, 96, 63, 224)
    lit_steel(art, idle, 0.4)
    hook2 = Mask.from_fn(lambda x, y: 1.2 < math.hypot(x - 4, y - 266) < 3.0 and y > 264, 0, 260,
                         10, 272)
    lit_steel(art, hook2, 0.5)

    # smoke rising off the pour, its underside lit
    def smoke(x, y):
        if y > 320 or y < 100:
            return None
        cx = 44 + 10 * math.sin(y / 30.0)
        spread = 6 + (320 - y) * 0.12
        if abs(x - cx) > spread:
            return None
        n = fbm(x / 7.0, y / 9.0, seed=61)
        k = n - 0.35 - 0.5 * abs(x - cx) / spread
        if k < 0.02:
            return None
        w = light(x, y)
        if w > 0.55:
            return (6, clamp(0.25 + k))
        return (8, clamp(0.2 + k))
    art.veil(smoke, 0, 100, 80, 320)

    # the stream: white from the lip, yellow, brown, into red at the mould
    for y in range(int(LIP[1]) - 2, int(POUR[1]) + 1):
        t = clamp((y - LIP[1]) / (POUR[1] - LIP[1]))
        cx = stream_x(y)
        width = 1.6 + 1.2 * t
        for x in range(int(cx - width - 1), int(cx + width + 2)):
            d = abs(x + 0.5 - cx)
            if d > width:
                continue
            core = 1 - d / width
            v = 1.0 - 0.75 * t ** 1.4 + 0.25 * core
            if v > 0.72:
                tone = Ramp([14, 15])(clamp((v - 0.72) / 0.28))
            elif v > 0.45:
                tone = Ramp([6, 14])(clamp((v - 0.45) / 0.27))
            else:
                tone = Ramp([4, 6])(clamp(v / 0.45))
            art.pset(x, y, tone)

    # the mould on the floor, its pool glowing, the splash round it
    mould = Mask((x, y) for x in range(30, 62) for y in range(336, 352))
    lit_steel(art, mould, 0.3, cold=0.7)
    pool = ellipse_mask(POUR[0], 338, 12, 3.0)
    art.fill_mask(pool, lambda x, y: MELT(clamp(0.95 - abs(x - POUR[0]) / 14.0)))
    art.rect(30, 336, 62, 337, HEAT(0.75))

    # the floor: iron plates, lit warm round the mould, cold further off
    def floor(x, y):
        if y < FLOOR:
            return None
        d = math.hypot(x - POUR[0], (y - POUR[1]) * 1.5)
        w = math.exp(-d / 50.0)
        seam = (y - FLOOR) % 14 == 0 or (x + ((y - FLOOR) // 14) * 7) % 20 == 0
        v = 0.12 - 0.04 * smooth(FLOOR, H, y)
        warm = 0.55 * w ** 1.7
        if seam:
            v, warm = 0.05, warm * 0.45
        if warm > v:
            return HEAT(clamp(warm))
        return STEEL(v)
    art.paint(floor, 0, FLOOR, 80, H)

    # workers at the mould, stiff, lit on the side towards the iron
    for wx, tall in ((23, 30), (67, 28)):
        facing = 1 if wx < POUR[0] else -1
        top = FLOOR - tall
        body = polygon_mask([(wx - 3, FLOOR), (wx - 3.5, top + 9), (wx - 2.5, top + 6),
                             (wx + 2.5, top + 6), (wx + 3.5, top + 9), (wx + 3, FLOOR)])
        legs_gap = Mask((x, y) for x in (wx,) for y in range(FLOOR - 8, FLOOR))
        head = ellipse_mask(wx, top + 3, 1.8, 2.2)
        helmet = ellipse_mask(wx, top + 1.5, 2.6, 1.6)
        arm = segment_mask(wx + 2 * facing, top + 9, wx + 6 * facing, top + 15, 1.4)
        figure = (body - legs_gap) | head | arm
        art.fill_mask(figure, solid(0))
        art.fill_mask(figure.edge(facing, 0) | figure.edge(0, 1), HEAT(0.62))
        art.fill_mask(helmet, lambda x, y: STEEL(0.55 + 0.2 * facing * (x - wx) / 3.0))
        # a long skimming rod to the pool
        art.line(wx + 6 * facing, top + 15, POUR[0] - 9 * facing, 340, STEEL(0.45), 1.0)

    # the moulds already poured, in a row along the floor, cooling
    for k, mx in enumerate((2, 62)):
        box = Mask((x, y) for x in range(mx, mx + 16) for y in range(372, 382))
        lit_steel(art, box, 0.28, cold=0.8)
        crust = Mask((x, y) for x in range(mx + 1, mx + 15) for y in range(372, 374))
        art.fill_mask(crust, lambda x, y, k=k: HEAT(0.5 if k == 1 else 0.38) if (x + y) % 3 else
                      STEEL(0.3))

    # ingots in three piles cooling from white heat to grey
    for px, heat in ((6, 0.0), (32, 0.5), (58, 1.0)):
        for row in range(3):
            for k in range(3 - row):
                x0 = px + k * 6 + row * 3
                y0 = H - 14 - row * 5
                m = Mask((x, y) for x in range(int(x0), int(x0) + 5) for y in range(int(y0),
                                                                                   int(y0) + 4))
                top = Mask((x, y) for x, y in m if y == int(y0))
                if heat > 0.7:
                    art.fill_mask(m, lambda x, y, row=row: MELT(clamp(0.7 - 0.15 * row -
                                                                      0.05 * (y - y0))))
                    art.fill_mask(top, MELT(0.95))
                elif heat > 0.3:
                    art.fill_mask(m, lambda x, y: HEAT(0.45 - 0.03 * (y - y0)))
                    art.fill_mask(top, HEAT(0.6))
                else:
                    lit_steel(art, m, 0.3, cold=1.0)
                    art.fill_mask(top, STEEL(0.6))

    # sparks round the pour
    for _ in range(70):
        a = r.uniform(math.pi * 1.05, math.pi * 1.95)
        d = r.uniform(3, 26)
        x = POUR[0] + d * math.cos(a)
        y = POUR[1] - 2 + d * math.sin(a) * 0.8
        col, row = int(x), int(y // 2)
        if 0 <= col < 80 and 0 <= row < ROWS and art.quiet(col, row):
            art.put(col, row, r.choice(["∙", "·", "'", "*", "∙", "."]), r.choice((14, 14, 12, 15)))

    art.text(2, 1, "f o u n d r y", 15, 0)
    art.text(2, 2, "the night pour", 8, 0)
    sig = "slagtooth/ironwake"
    art.text(80 - len(sig) - 2, ROWS - 1, sig, 14)
    return art
