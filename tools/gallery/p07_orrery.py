"""7 orrery, vellichor / quadrant: a brass orrery. The sun burns at the top
on its hub; brass arms sweep out from the column under it, each carrying a
planet on a post: a dozen lit spheres of half blocks, every one shaded from
the side that faces the sun and kept round by a dark ramp that never falls
to black. The brass is the fire ramp (red in the creases, brown in the body,
yellow where the light catches); gears turn in the drum, tooth by tooth,
over a turned pedestal and the plinth with the group's name."""
import math

from ansikit import (Art, Mask, Ramp, clamp, ellipse_mask, emboss, fbm, logo_text_mask,
                     polygon_mask, rng, smooth, solid)

ROWS = 247
H = 2 * ROWS
CX = 40.0
SUN = (CX, 66.0, 13.0)
HUB = 86           # the collar under the sun, where the column starts
DRUM = (372, 408, 24.0)   # top, bottom, radius

# the fire ramp: red in the creases, brown in the body, yellow in the light
BRASS = Ramp([0, 4, 6, 14, 15])
SPACE = Ramp([0, 1, 9])
EMBER = Ramp([0, 4, 12])

# planets: name, centre x, centre y, radius, ramp, moons [(dx, dy, r)]
PLANETS = [
    ("mercury", CX - 18, 106, 4.4, Ramp([8, 7, 15]), []),
    ("venus", CX + 22, 128, 6.4, Ramp([6, 14, 15]), []),
    ("earth", CX - 26, 162, 8.0, Ramp([1, 9, 11, 15]), [(13, -6, 2.8)]),
    ("mars", CX + 27, 196, 6.2, Ramp([4, 12, 14]), []),
    ("jupiter", CX - 24, 238, 12.5, None, [(19, -9, 2.4), (-13, 13, 2.2)]),
    ("saturn", CX + 22, 280, 9.5, Ramp([6, 14, 15]), []),
    ("uranus", CX - 26, 318, 7.5, Ramp([3, 11, 15]), []),
    ("neptune", CX + 26, 350, 7.5, Ramp([1, 9, 11, 15]), [(-12, -7, 2.4)]),
]


def light_on(x, y, cx, cy, r, ambient=0.2, specular=0.35):
    """A ball at (cx, cy) lit by the sun: 0..1 inside, None outside. The
    light comes from the sun and a little from in front."""
    dx, dy = (x - cx) / r, (y - cy) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return None
    dz = math.sqrt(1.0 - d2)
    lx, ly, lz = SUN[0] - cx, SUN[1] - cy, 0.0
    n = math.hypot(lx, ly) or 1.0
    lx, ly = lx / n * 0.92, ly / n * 0.92
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    lam = max(0.0, dx * lx + dy * ly + dz * lz)
    hx, hy, hz = lx, ly, lz + 1.0
    hn = math.sqrt(hx * hx + hy * hy + hz * hz)
    spec = max(0.0, (dx * hx + dy * hy + dz * hz) / hn) ** 28
    return clamp(ambient + (1 - ambient) * lam ** 0.9 + specular * spec)


def tube(t, lo=0.25, hi=0.85):
    """Round stock lit from above-left: tone across it, t 0 (lit side) to 1."""
    v = lo + (hi - lo) * math.exp(-((t - 0.28) / 0.3) ** 2)
    return BRASS(clamp(v - 0.18 * t))


def arm_path(x0, y0, x1, y1, rise, n=40):
    """A sweeping arm from the column to a planet's post: a curve that bows
    upwards by `rise`."""
    pts = []
    for i in range(n + 1):
        t = i / n
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t - rise * math.sin(math.pi * t)
        pts.append((x, y))
    return pts


def draw_arm(art, pts, width=2.6):
    """The arm as a tube: lit in the fire ramp on its side towards the sun,
    red on the side away from it."""
    sx, sy = SUN[0], SUN[1]
    tones = {}
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        dx, dy = xb - xa, yb - ya
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln
        mx, my = (xa + xb) / 2, (ya + yb) / 2
        if (sx - mx) * nx + (sy - my) * ny < 0:
            nx, ny = -nx, -ny   # n points at the sun
        for py in range(int(min(ya, yb) - width - 1), int(max(ya, yb) + width + 2)):
            for px in range(int(min(xa, xb) - width - 1), int(max(xa, xb) + width + 2)):
                qx, qy = px + 0.5 - xa, py + 0.5 - ya
                along = clamp((qx * dx + qy * dy) / (ln * ln))
                ex, ey = qx - along * dx, qy - along * dy
                d = math.hypot(ex, ey)
                if d > width / 2:
                    continue
                side = (ex * nx + ey * ny) / (width / 2)   # +1 towards the sun
                tones[(px, py)] = tube((1 - side) / 2, 0.3, 0.92)
    for (px, py), tone in tones.items():
        art.pset(px, py, tone)


def gear_mask(cx, cy, r, teeth, phase=0.0):
    def inside(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx) + phase
        outer = r if math.cos(a * teeth) > -0.2 else r - 2.5
        if d > outer or d < 1.4:
            return False
        # three spokes between the hub and the rim
        if r * 0.32 < d < r - 4.5:
            near = min(d * abs(math.sin(a - k * 2 * math.pi / 3)) for k in range(3)
                       if math.cos(a - k * 2 * math.pi / 3) > 0)
            return near < 1.3
        return True
    return Mask.from_fn(inside, int(cx - r - 1), int(cy - r - 1), int(cx + r + 2), int(cy + r + 2))


def draw_gear(art, cx, cy, r, teeth, phase, ramp):
    g = gear_mask(cx, cy, r, teeth, phase)

    def fn(x, y):
        dx, dy = (x - cx) / r, (y - cy) / r
        rim = math.hypot(dx, dy)
        v = 0.62 - 0.3 * dy - 0.15 * dx
        if rim > 0.8:
            v += 0.12  # the teeth catch the light
        return ramp(clamp(v))
    art.fill_mask(g, fn)


def draw():
    art = Art(ROWS)
    r = rng(7)

    # the night behind: a deep haze of blue
    def backdrop(x, y):
        haze = fbm(x / 20.0, y / 26.0, seed=71)
        v = 0.04 + 0.22 * smooth(0.42, 0.88, haze) * (0.6 + 0.4 * smooth(80, 380, y))
        v *= 1.0 - 0.7 * smooth(420, H, y)
        return SPACE(clamp(v))
    art.paint(backdrop)

    # the sun's corona, warming the night round it
    sx, sy, sr = SUN

    def corona(x, y):
        d = math.hypot(x - sx, y - sy)
        if d < sr:
            return None
        a = math.atan2(y - sy, x - sx)
        flare = 0.5 + 0.5 * math.cos(a * 7 + 0.4) * math.cos(a * 3)
        g = 0.6 * math.exp(-(d - sr) / (2.5 + 2.5 * flare)) + 0.24 * math.exp(-((d - sr) / 15.0) ** 2)
        if g < 0.1:
            return None
        return Ramp([0, 4, 12, 14, 15])(clamp(g))
    art.paint(corona, 0, 20, 80, 120)

    # engraved rings of the orbits, far halves behind everything
    def orbit_dots(level, rad, front, colour):
        for k in range(0, 360, 4):
            a = math.radians(k)
            if (math.sin(a) > 0) != front:
                continue
            x, y = CX + rad * math.cos(a), level + rad * 0.22 * math.sin(a)
            art.pset(int(x), int(y), solid(colour))
    for name, px, py, pr, ramp, moons in PLANETS:
        orbit_dots(py + pr + 6, abs(px - CX), False, 4)

    # the title in brass
    m, w = logo_text_mask("orrery", 0, 4, 2.0, 2.2, round_r=0.5)
    m = m.shift((80 - w) // 2, 0)
    x0, y0, x1, y1 = m.bounds()
    emboss(art, m, lambda x, y: BRASS(clamp(0.85 - 0.5 * (y - y0) / (y1 - y0 + 1))),
           lit=solid(15), shade=solid(4), outline=solid(0), shadow=solid(8),
           shadow_offset=(2, 2))

    # the column, from the hub to the drum
    half = 2.5
    art.paint(lambda x, y: tube((x - (CX - half)) / (2 * half)) if abs(x - CX) <= half else None,
              0, HUB, 80, DRUM[0])

    # arms and posts, then the planets on them
    for k, (name, px, py, pr, ramp, moons) in enumerate(PLANETS):
        base_y = py + pr + 6
        collar = base_y + 6
        side = 1 if px > CX else -1
        draw_arm(art, arm_path(CX + side * half, collar, px, base_y, 4 + 0.12 * abs(px - CX)))
        # the post from the arm's end up to the ball
        art.paint(lambda x, y, px=px: tube((x - (px - 1.0)) / 2.0, 0.35, 0.9)
                  if abs(x - px) <= 1.0 else None, 0, int(py), 80, int(base_y) + 1)
        # a collar on the column where the arm leaves it
        art.paint(lambda x, y: tube((x - (CX - half - 1.5)) / (2 * half + 3), 0.3, 1.0)
                  if abs(x - CX) <= half + 1.5 else None, 0, int(collar) - 2, 80, int(collar) + 2)
        art.rect(int(CX - half - 1), int(collar) + 2, int(CX + half + 2), int(collar) + 3,
                 BRASS(0.2))

    for name, px, py, pr, ramp, moons in PLANETS:
        for mx, my, mr in moons:
            art.line(px, py, px + mx, py + my, BRASS(0.45), 1.0)
        if name == "saturn":
            ring(art, px, py, pr, front=False)
        ball(art, name, px, py, pr, ramp)
        if name == "saturn":
            ring(art, px, py, pr, front=True)
        for mx, my, mr in moons:
            ball(art, "moon", px + mx, py + my, mr, Ramp([8, 7, 15]))

    for name, px, py, pr, ramp, moons in PLANETS:
        orbit_dots(py + pr + 6, abs(px - CX), True, 6)

    # the sun: corona, then the ball, then the hub under it
    sx, sy, sr = SUN

    def sun(x, y):
        d = math.hypot(x - sx, y - sy) / sr
        if d > 1.0:
            return None
        # a white core, the body yellow, the limb darkening into orange
        off = math.hypot(x - sx + 3, y - sy + 3) / sr
        return Ramp([4, 12, 14, 15])(clamp(1.02 - 0.4 * d ** 2.5 - 0.12 * off ** 2))
    art.paint(sun, 20, 50, 60, 82)
    # the gears at the hub that turn the arms, tooth by tooth
    for gx, ramp in ((CX - 8.5, Ramp([8, 7, 15])), (CX + 8.5, Ramp([4, 6, 14]))):
        draw_gear(art, gx, HUB + 4, 5.0, 8, 0.2 if gx < CX else 0.0, ramp)
    hub = ellipse_mask(CX, HUB, 6, 2.5)
    art.fill_mask(hub, lambda x, y: tube((x - (CX - 6)) / 12.0, 0.3, 1.0))

    # the drum with a window onto the gear train
    d0, d1, dr = DRUM

    def drum(x, y):
        if abs(x - CX) > dr:
            return None
        e = math.sqrt(max(0.0, 1 - ((x - CX) / dr) ** 2))
        if d0 - 5 * e <= y < d0 + 5 * e:
            return BRASS(0.82 if y < d0 else 0.62)
        if d0 + 5 * e <= y <= d1 + 5 * e:
            return tube((x - (CX - dr)) / (2 * dr), 0.2, 0.8)
        return None
    art.paint(drum, 0, d0 - 8, 80, d1 + 8)
    window = ellipse_mask(CX, (d0 + d1) / 2 + 4, 17, 14)
    art.fill_mask(window, solid(0))
    wy = (d0 + d1) / 2 + 4
    for gx, gy, gr, teeth, phase, ramp in ((CX - 6, wy + 1, 9.5, 10, 0.0, Ramp([4, 6, 14])),
                                           (CX + 8.5, wy + 4, 6.0, 7, 0.2, Ramp([8, 7, 15])),
                                           (CX + 6.5, wy - 8, 3.8, 6, 0.5, Ramp([4, 6, 14]))):
        draw_gear_clipped(art, window, gx, gy, gr, teeth, phase, ramp)
    art.fill_mask(window.dilate(1) - window, BRASS(0.95))
    art.fill_mask((window.dilate(2) - window.dilate(1)), BRASS(0.25))

    # the turned pedestal
    p_top, p_bot = d1 + 6, d1 + 56

    def profile(y):
        t = (y - p_top) / (p_bot - p_top)
        return 5 + 5 * math.exp(-((t - 0.12) / 0.08) ** 2) + 8 * math.exp(-((t - 0.55) / 0.15) ** 2) \
            + 12 * t ** 4
    art.paint(lambda x, y: tube((x - (CX - profile(y))) / (2 * profile(y)), 0.2, 0.9)
              if abs(x - CX) <= profile(y) else None, 0, p_top, 80, p_bot)

    # the plinth with the group's name cut into it, on three feet
    q0 = p_bot

    def plinth(x, y):
        half_w = 35
        if abs(x - CX) > half_w:
            return None
        t = (x - (CX - half_w)) / (2 * half_w)
        if q0 <= y < q0 + 3:
            return BRASS(0.9)
        if q0 + 3 <= y < q0 + 19:
            if abs(x - CX) < 30 and q0 + 4 <= y < q0 + 18:
                return BRASS(0.66 - 0.12 * t)   # the name plate, flat and lit
            return tube(t, 0.35, 0.75)
        if q0 + 19 <= y < q0 + 21:
            return BRASS(0.2)
        return None
    art.paint(plinth, 0, q0, 80, q0 + 21)
    for fx in (CX - 29, CX, CX + 29):
        foot = polygon_mask([(fx - 4, q0 + 21), (fx + 4, q0 + 21), (fx + 6, q0 + 28),
                             (fx - 6, q0 + 28)])
        art.fill_mask(foot, lambda x, y, fx=fx: tube((x - (fx - 6)) / 12.0, 0.2, 0.8))
    name, wname = logo_text_mask("quadrant", 0, q0 + 4, 1.0, 1.2, gap=1)
    name = Mask(p for p in name if p[1] < q0 + 16).shift(int(CX - wname / 2), 0)
    art.fill_mask(name, BRASS(0.12))
    art.fill_mask(name.shift(0, 1) - name, BRASS(0.95))

    # the floor it stands on, lit warm under the orrery
    def floor(x, y):
        if y < q0 + 27:
            return None
        v = 0.3 * math.exp(-abs(x - CX) / 30.0) * (1 - smooth(q0 + 27, H, y) * 0.6)
        return EMBER(clamp(v))
    art.paint(floor, 0, q0 + 27, 80, H)

    # stars where the night shows
    for _ in range(260):
        c, row = r.randrange(80), r.randrange(18, ROWS - 16)
        if art.quiet(c, row) and art.cell(c, row)[0] in (0x20, 0xB0):
            a, b, f = art.pget(c, 2 * row)
            if a in (0, 1) and b in (0, 1, 9):
                ch, fg = r.choice([(0xFA, 8), (0xFA, 7), (0xF9, 7), (0xFA, 9), ("+", 7),
                                   (0xF9, 15)])
                art.put(c, row, ch, fg)

    art.text(2, 19, "a clockwork of the heavens", 6)
    art.text(78 - len("after the old makers"), 19, "after the old makers", 8)
    sig = "vellichor/quadrant"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 14)
    art.put(80 - len(sig) - 4, ROWS - 2, "°", 6)
    return art


def ball(art, name, cx, cy, r, ramp):
    """A planet: a lit sphere whose dark side stays a colour, so it stays round."""
    def fn(x, y):
        v = light_on(x, y, cx, cy, r)
        if v is None:
            return None
        if name == "jupiter":
            lat = (y - cy) / r
            band = int((lat + 1.0) * 4.5)
            rmp = Ramp([6, 14, 15]) if band % 2 == 0 else Ramp([4, 6, 14])
            # the great spot, low on the lit side
            if math.hypot((x - (cx + 3.5)) / 3.0, (y - (cy + 3.5)) / 1.6) < 1.0:
                rmp = Ramp([4, 12, 14])
            return rmp(v)
        if name == "earth":
            lon = (x - cx) / r
            lat = (y - cy) / r
            land = fbm(lon * 2.2 + 3.0, lat * 2.6, seed=5) > 0.56
            if abs(lat) > 0.82:
                return Ramp([8, 7, 15])(v)
            return Ramp([2, 10, 15])(v) if land else ramp(v)
        if name == "saturn":
            band = int(((y - cy) / r + 1.0) * 3.5)
            return (ramp if band % 2 == 0 else Ramp([4, 6, 14, 15]))(v)
        if name == "mars":
            lat = (y - cy) / r
            if lat < -0.8:
                return Ramp([8, 7, 15])(v)
        return ramp(v)
    art.paint(fn, int(cx - r - 2), int(cy - r - 2), int(cx + r + 3), int(cy + r + 3))


def ring(art, cx, cy, r, front):
    """Saturn's ring, a flat ellipse; the far half goes behind the ball."""
    for rad, tone in ((1.75, Ramp([8, 7, 15])(0.75)), (2.05, Ramp([6, 14, 15])(0.55)),
                      (2.3, Ramp([8, 7, 15])(0.45))):
        for a in range(0, 360, 1):
            t = math.radians(a)
            x = cx + r * rad * math.cos(t)
            y = cy + r * rad * 0.3 * math.sin(t) - r * rad * 0.08 * math.cos(t)
            if (math.sin(t) >= 0) == front:
                inside_ball = math.hypot(x - cx, y - cy) < r
                if front or not inside_ball:
                    art.pset(int(x), int(y), tone)


def draw_gear_clipped(art, window, cx, cy, r, teeth, phase, ramp):
    g = gear_mask(cx, cy, r, teeth, phase) & window

    def fn(x, y):
        dx, dy = (x - cx) / r, (y - cy) / r
        v = 0.6 - 0.35 * dy - 0.2 * dx
        return ramp(clamp(v))
    art.fill_mask(g, fn)
