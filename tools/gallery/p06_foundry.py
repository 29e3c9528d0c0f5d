"""6 foundry, slagtooth / ironwake: a casting hall at night. Stacks and
smoke over the roof, a gantry crane carrying a ladle that pours into the
moulds, the furnace glowing on the left; steel in greys, heat in orange."""
import math

from ansikit import (Art, Mask, Ramp, clamp, ellipse_mask, fbm, logo_text_mask, polygon_mask,
                     rng, segment_mask, smooth, solid)

ROWS = 211
H = 2 * ROWS
ROOF = 84          # eaves of the hall roof
GIRDER = (118, 134)  # crane girder, top and bottom
POUR = (50.0, 322.0)  # where the stream meets the mould
FLOOR = 336

GREY = Ramp([0, 8, 7, 15])
HOT = Ramp([0, 4, 12, 14, 15])
SMOKE = Ramp([0, 8, 7])
EMBERS = Ramp([0, 4, 6, 12, 14])


def glow(x, y):
    g = 0.0
    for (gx, gy), power, reach in ((POUR, 1.0, 30.0), ((13, 262), 0.8, 20.0),
                                   ((60, 200), 0.6, 16.0)):
        d = math.hypot(x - gx, (y - gy) * 0.8)
        g += power * math.exp(-d / reach)
    return g


def steel(base, x, y, heat=1.0):
    """A steel surface of grey value `base` in the glow of the metal: the
    grey, with the warm colour laid over it more thickly nearer the heat."""
    g = glow(x, y) * heat
    i = clamp(base + 0.18 * g)
    warm = clamp((g - 0.25) / 0.9) * 0.85
    if warm < 0.12:
        return GREY(i)
    grey = 0 if i < 0.2 else (8 if i < 0.5 else 7)
    hot = 4 if i < 0.3 else (6 if i < 0.45 else 12)
    if g > 1.3 and i > 0.3:
        hot, grey = 12, 6
    return (grey, hot, clamp(warm))


def draw():
    art = Art(ROWS)
    r = rng(6)

    # night above the roof, smoke from three stacks lit from below
    stacks = [(10, 6, 20), (58, 5, 8), (70, 4, 26)]

    def sky(x, y):
        v = 0.05 + 0.15 * smooth(0, ROOF, y)
        best = 0.0
        for sx, w, top in stacks:
            rise = max(0.0, top - y + 14)
            cx = sx + rise * 0.55 + 3 * math.sin(rise / 9.0)
            width = w * 0.6 + rise * 0.35
            d = abs(x - cx) / max(1.0, width)
            dens = clamp(1.1 - d) * (0.55 + 0.7 * fbm(x / 7.0, y / 5.0 + rise / 14.0, seed=7))
            best = max(best, dens * clamp(rise / 6.0) * clamp(1 - rise / 120.0))
        if best > 0.25:
            lit = clamp(0.3 + (y / ROOF) * 0.7)
            v = clamp(0.25 + 0.6 * best * lit)
            if lit > 0.75 and best > 0.6:
                return (8, 4, clamp((best - 0.6) * 2.5))
            return SMOKE(v)
        return GREY(clamp(v * 0.5))
    art.paint(sky, 0, 0, 80, ROOF)
    for sx, w, top in stacks:
        def stack(x, y, sx=sx, w=w, top=top):
            if abs(x - sx) > w / 2.0 or y < top:
                return None
            t = (x - sx) / (w / 2.0)
            v = 0.35 + 0.25 * (1 - abs(t + 0.4))
            if int(y - top) % 12 in (3, 4):
                v = 0.18
            if y - top < 2:
                return HOT(0.5)
            return GREY(clamp(v))
        art.paint(stack, 0, 0, 80, ROOF)
    # the roof: a sawtooth of north lights
    def roof(x, y):
        k = x % 20
        ridge = ROOF - 12 + k * 0.6 if k < 16 else ROOF - 12 + (20 - k) * 2.4
        if y < ridge:
            return None
        if k >= 16:
            return HOT(0.45) if (int(y) % 3 and int(x) % 2) else HOT(0.3)
        return GREY(0.28 if y - ridge < 1.5 else 0.15)
    art.paint(roof, 0, ROOF - 14, 80, ROOF + 2)

    # the hall: riveted back wall lit by the pour
    def wall(x, y):
        panel_x, panel_y = int(x) % 16, int(y - ROOF) % 22
        base = 0.0
        if panel_x == 0 or panel_y == 0:
            base = 0.2
        elif panel_y == 2 and panel_x % 4 == 2:
            base = 0.3
        return steel(base, x, y, 1.0)
    art.paint(wall, 0, ROOF + 2, 80, FLOOR)

    # roof trusses across the top of the hall
    tr_top, tr_bot = ROOF + 4, ROOF + 22
    truss = segment_mask(0, tr_top, 80, tr_top, 2) | segment_mask(0, tr_bot, 80, tr_bot, 2)
    for k in range(-1, 9):
        x0 = k * 10
        truss = truss | segment_mask(x0, tr_bot, x0 + 5, tr_top, 1.3) | segment_mask(
            x0 + 5, tr_top, x0 + 10, tr_bot, 1.3)
    art.fill_mask(truss, lambda x, y: steel(0.3, x, y))
    art.fill_mask(truss.edge(0, 1), lambda x, y: steel(0.12, x, y))
    # lamps hanging from the truss
    for lx in (20, 60):
        art.line(lx, tr_bot, lx, tr_bot + 6, GREY(0.3), 1)
        art.fill_mask(polygon_mask([(lx - 3, tr_bot + 9), (lx + 3, tr_bot + 9), (lx + 1, tr_bot + 6),
                                    (lx - 1, tr_bot + 6)]), GREY(0.4))
        art.veil(lambda x, y, lx=lx: (14, 0.25) if abs(x - lx) < (y - tr_bot - 9) * 0.6 + 2 and
                 y < tr_bot + 26 else None, lx - 12, tr_bot + 9, lx + 12, tr_bot + 26)
        art.pset(lx, tr_bot + 9, solid(15))

    # the crane girder with its stencilled name and hazard stripes
    g0, g1 = GIRDER

    def girder(x, y):
        if y < g0 + 1.5:
            return GREY(0.85)
        if y > g1 - 1.5:
            return GREY(0.2)
        if x < 7 or x > 73:
            return solid(0) if int((x + y) / 3) % 2 else solid(14)
        v = 0.45
        if int(x) % 10 == 0:
            v = 0.32
        return GREY(v)
    art.paint(girder, 0, g0, 80, g1)
    art.text(12, g0 // 2 + 4, "▐", 8)
    for c in range(14, 68, 5):
        art.put(c, g0 // 2 + 1, "∙", 8)
        art.put(c, g1 // 2 - 1, "∙", 8)
    name, wname = logo_text_mask("ironwake", 0, g0 + 2, 1.12, 1.4, gap=1)
    name = Mask(p for p in name if p[1] < g1 - 2)
    name = name.shift((80 - wname) // 2, 0)
    art.fill_mask(name, solid(14))
    art.fill_mask(name.shift(1, 1) - name, solid(6))
    # the trolley and the hoist
    tx = 44
    art.rect(tx - 8, g1, tx + 8, g1 + 6, GREY(0.35))
    art.rect(tx - 8, g1 + 5, tx + 8, g1 + 6, GREY(0.15))
    for wx in (tx - 6, tx + 5):
        art.fill_mask(ellipse_mask(wx, g1 - 0.5, 1.8, 1.8), GREY(0.2))
    for cx in (tx - 4, tx + 4):
        art.line(cx, g1 + 6, cx + (0 if cx < tx else 0), 188, GREY(0.5), 1)
    # the hook block
    art.fill_mask(polygon_mask([(tx - 6, 186), (tx + 6, 186), (tx + 5, 198), (tx - 5, 198)]),
                  lambda x, y: steel(0.45, x, y))
    art.fill_mask(polygon_mask([(tx - 6, 192), (tx + 6, 192), (tx + 6, 194), (tx - 6, 194)]),
                  solid(14))

    # the ladle: a steel bucket tipped towards the mould, metal at its lip
    lad = polygon_mask([(24, 204), (60, 198), (58, 244), (30, 250)])
    art.line(tx - 4, 198, 26, 206, GREY(0.4), 1)
    art.line(tx + 4, 198, 58, 200, GREY(0.4), 1)

    def ladle(x, y):
        t = (x - 24) / 36.0
        band = int(y) % 14 < 2
        # round: dark at the far side, a highlight two thirds across
        v = 0.12 + 0.5 * math.exp(-((t - 0.68) / 0.18) ** 2) + 0.15 * t
        return steel(v - (0.1 if band else 0.0), x, y, 1.2)
    art.fill_mask(lad, ladle)
    art.fill_mask(lad.edge(0, -1) | lad.edge(-1, 0), GREY(0.7))
    art.fill_mask(polygon_mask([(26, 203), (60, 197), (62, 201), (27, 207)]), HOT(0.95))
    art.fill_mask(polygon_mask([(58, 196), (64, 200), (61, 204), (56, 201)]), HOT(0.85))

    # the stream of metal down to the mould
    def stream(x, y):
        if y < 202 or y > POUR[1]:
            return None
        t = (y - 202) / (POUR[1] - 202)
        cx = 61 - 11 * t ** 0.7
        w = 2.2 - 0.8 * t + 0.4 * math.sin(y / 3.0)
        d = abs(x - cx)
        if d > w:
            return None
        return HOT(clamp(1.0 - 0.25 * d / w))
    art.paint(stream, 40, 200, 66, int(POUR[1]) + 1)

    # the furnace on the left, bricks glowing at its mouth
    def furnace(x, y):
        if x > 26 or y < 150 or y > FLOOR:
            return None
        top = 150 + 6 * (x / 26.0)
        if y < top:
            return None
        course = int((y - 150) // 4)
        brick = int((x + (course % 2) * 3) // 6)
        mortar = int(y - 150) % 4 == 0 or int(x + (course % 2) * 3) % 6 == 0
        v = 0.3 + 0.08 * ((brick * 7 + course * 3) % 3)
        if mortar:
            v = 0.1
        if 248 < y < 276 and 6 < x < 20:
            # the mouth: white heat inside an arch
            d = math.hypot((x - 13) / 7.0, (y - 262) / 14.0)
            if d < 1.0:
                return HOT(clamp(1.05 - 0.45 * d))
        # an iron band every few courses, the bricks warmed by the mouth
        if course % 9 == 0:
            return steel(0.5 if int(y) % 4 == 1 else 0.3, x, y, 0.7)
        return steel(v, x, y, 0.8)
    art.paint(furnace)
    # its hood and stack going up through the roof
    art.fill_mask(polygon_mask([(0, 150), (27, 156), (22, 140), (4, 136)]),
                  lambda x, y: steel(0.15 + 0.3 * clamp((x - 2) / 24.0) * (1 - (y - 136) / 24.0),
                                     x, y, 0.5))
    art.rect(7, GIRDER[1], 17, 138, GREY(0.25))
    art.rect(7, GIRDER[1], 8, 138, GREY(0.45))
    # the launder: a channel of metal from the furnace mouth
    art.fill_mask(polygon_mask([(18, 272), (34, 286), (34, 290), (18, 278)]), HOT(0.8))
    art.fill_mask(polygon_mask([(18, 278), (34, 290), (34, 293), (18, 281)]), GREY(0.2))

    # the floor, with the moulds in a row and cooling ingots
    def floor(x, y):
        v = 0.04
        if int(y - FLOOR) % 12 == 0 or int(x + (int(y - FLOOR) // 12) * 7) % 20 == 0:
            v = 0.2
        return steel(v, x, y, 1.1)
    art.paint(floor, 0, FLOOR, 80, H)

    def mould(cx, heat):
        top = int(POUR[1]) - 2
        box = polygon_mask([(cx - 9, top), (cx + 9, top), (cx + 9, FLOOR + 10),
                            (cx - 9, FLOOR + 10)])
        art.fill_mask(box, lambda x, y: steel(0.2 if int(y - top) % 8 else 0.06, x, y, 0.45))
        art.fill_mask(box.edge(0, -1), lambda x, y: steel(0.7, x, y))
        art.fill_mask(box.edge(-1, 0), lambda x, y: steel(0.45, x, y))
        art.fill_mask(box.edge(1, 0), GREY(0.05))
        cup = polygon_mask([(cx - 4, top - 3), (cx + 4, top - 3), (cx + 2, top + 1),
                            (cx - 2, top + 1)])
        art.fill_mask(cup, GREY(0.3))
        if heat > 0:
            art.fill_mask(polygon_mask([(cx - 3, top - 3), (cx + 3, top - 3), (cx + 2, top - 1),
                                        (cx - 2, top - 1)]), HOT(heat))
            for vx in (cx - 6, cx + 6):
                art.pset(int(vx), top - 1, HOT(heat - 0.2))
    mould(POUR[0], 0.95)
    mould(POUR[0] - 22, 0.0)
    mould(POUR[0] + 22, 0.55)
    # ingots stacked to cool: hot, warm and cold piles of bars
    def bar(x0, y0, top, front, edge):
        art.rect(x0 + 1, y0, x0 + 7, y0 + 2, top)
        art.rect(x0, y0 + 2, x0 + 8, y0 + 5, front)
        art.rect(x0, y0 + 5, x0 + 8, y0 + 6, edge)
    piles = [(2, (solid(15), solid(14), solid(12))), (28, (solid(14), solid(12), solid(4))),
             (54, (GREY(0.7), GREY(0.45), GREY(0.1)))]
    base = H - 30
    for x0, (top, front, edge) in piles:
        for level, count in enumerate((3, 2, 1)):
            for j in range(count):
                bx = x0 + j * 8.5 + level * 4.25
                by = base - level * 6
                bar(int(bx), by, top, front, edge)
    # sparks thrown from the pour and the furnace
    for _ in range(140):
        src = POUR if r.random() < 0.7 else (30, 284)
        ang = r.uniform(math.pi * 1.05, math.pi * 1.95)
        dist = abs(r.gauss(0, 18))
        x = src[0] + math.cos(ang) * dist * 1.3
        y = src[1] + math.sin(ang) * dist * 0.9 + dist * dist * 0.02
        col, row = int(x), int(y // 2)
        if 0 <= col < 80 and 0 <= row < ROWS:
            ch = r.choice(["∙", "·", "'", "*", "∙", "."])
            art.put(col, row, ch, r.choice((14, 14, 12, 15)))

    # a worker at the mould with a long bar, in silhouette
    wx, wy = 70, FLOOR - 2
    worker = (ellipse_mask(wx, wy - 27, 2.2, 2.6) | polygon_mask(
        [(wx - 3, wy - 24), (wx + 3, wy - 24), (wx + 4, wy - 12), (wx - 4, wy - 12)]) |
        segment_mask(wx - 2, wy - 12, wx - 3, wy, 2) | segment_mask(wx + 2, wy - 12, wx + 3, wy, 2) |
        segment_mask(wx - 2, wy - 20, wx - 12, wy - 14, 1.5))
    art.fill_mask(worker, solid(0))
    art.line(wx - 12, wy - 14, POUR[0] + 6, POUR[1] - 2, GREY(0.35), 1)
    art.fill_mask(worker.edge(-1, 0), HOT(0.35))

    sig = "slagtooth/ironwake"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 14)
    art.text(2, 1, "f o u n d r y", 7)
    art.text(2, 2, "the night pour", 8)
    return art
