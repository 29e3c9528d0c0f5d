"""7 orrery, vellichor / quadrant: a brass orrery, the sun on its column
and the planets on arms, each turning at its own level; gears in the drum,
a turned pedestal and a plinth below."""
import math

from ansikit import (BRASS, Art, Mask, Ramp, clamp, ellipse_mask, emboss, logo_text_mask,
                     polygon_mask, rng, solid, sphere_light)

ROWS = 247
H = 2 * ROWS
CX = 40.0
SUN = (CX, 104.0, 11.0)
COLUMN = (3.0, 118, 300)   # half width, top, bottom
DRUM = (300, 338, 22.0)    # top, bottom, radius

WARM = Ramp([0, 4, 12, 14, 15])
GREY = Ramp([0, 8, 7, 15])
METAL = Ramp([0, 6, 14, 15])

# planets: orbit level, orbit radius, angle, size, ramp
PLANETS = [
    (150, 11, 0.4, 3.0, GREY),
    (172, 16, 2.6, 4.0, Ramp([0, 6, 14, 15])),
    (196, 21, 0.6, 5.0, Ramp([0, 1, 9, 11, 15])),
    (220, 26, 3.5, 4.0, Ramp([0, 4, 12, 15])),
    (244, 31, 5.95, 8.5, Ramp([0, 6, 12, 14, 15])),
    (268, 35, 2.2, 6.5, Ramp([0, 6, 14, 15])),
    (290, 38, 0.9, 5.0, Ramp([0, 3, 11, 15])),
]
FLAT = 0.3  # how flat the orbits look from above


def orbit_point(level, rad, ang):
    return CX + rad * math.cos(ang), level + rad * FLAT * math.sin(ang)


def cylinder(x, cx, half, lo=0.1, hi=0.95):
    """Brass round stock lit from the left: tone across its width."""
    t = clamp((x - (cx - half)) / (2 * half))
    v = lo + (hi - lo) * math.exp(-((t - 0.3) / 0.28) ** 2) + 0.1 * t
    return METAL(clamp(v))


def gear_mask(cx, cy, r, teeth, phase=0.0, squash=1.0):
    def inside(x, y):
        dx, dy = x - cx, (y - cy) / squash
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx) + phase
        outer = r if math.cos(a * teeth) > 0.0 else r - 2.5
        if d > outer:
            return False
        if d < r * 0.18:
            return False
        # four lightening holes between hub and rim
        for k in range(4):
            ha = k * math.pi / 2 + phase
            hx, hy = math.cos(ha) * r * 0.5, math.sin(ha) * r * 0.5
            if math.hypot(dx - hx, dy - hy) < r * 0.2:
                return False
        return True
    return Mask.from_fn(inside, int(cx - r - 1), int(cy - r * squash - 1), int(cx + r + 2),
                        int(cy + r * squash + 2))


def draw():
    art = Art(ROWS)
    r = rng(7)

    # a faint engraved ring behind everything
    def ring(x, y):
        d = math.hypot((x - CX) / 39.0, (y - 210) / 150.0)
        if abs(d - 1.0) < 0.012:
            return solid(8)
        return None
    art.paint(ring)

    # the title in brass letters
    m, w = logo_text_mask("orrery", 0, 10, 2.0, 2.4, round_r=0.5)
    m = m.shift((80 - w) // 2, 0)
    x0, y0, x1, y1 = m.bounds()
    emboss(art, m, lambda x, y: METAL(clamp(0.35 + 0.45 * (1 - (y - y0) / (y1 - y0 + 1)))),
           lit=solid(15), shade=solid(6), outline=solid(0), shadow=GREY(0.2),
           shadow_offset=(2, 2))
    art.text(2, 20, "a clockwork of the heavens", 6, 0)
    art.text(56, 20, "after the old makers", 8, 0)

    # orbits: dotted brass ellipses, the far halves first
    def orbit(level, rad, front):
        for k in range(360):
            a = math.radians(k)
            if (math.sin(a) > 0) != front:
                continue
            x, y = orbit_point(level, rad, a)
            if k % 3 == 0:
                art.pset(int(x), int(y), solid(6 if not front else 14))
    for level, rad, ang, size, ramp in PLANETS:
        orbit(level, rad, False)

    # arms and planets behind the column
    def planet(level, rad, ang, size, ramp, k):
        px, py = orbit_point(level, rad, ang)
        # the arm from the column, a little lower than the orbit
        arm_y = level + 3
        art.line(CX, arm_y, px, py + 3, METAL(0.55), 1.0)
        art.line(CX, arm_y + 1, px, py + 4, METAL(0.2), 1.0)
        post = size + 5
        art.line(px, py + 3, px, py - post, METAL(0.6), 1.0)
        cx, cy = px, py - post - size + 1
        lx, ly = CX - cx, SUN[1] - cy
        n = math.hypot(lx, ly) or 1.0
        lx, ly = lx / n * 0.85, ly / n * 0.85

        def ball(x, y):
            v = sphere_light(x, y, cx, cy, size, lx, ly, ambient=0.05, specular=0.3)
            if v is None:
                return None
            if k == 4 and int(y - cy + size) % 3 == 0:
                v *= 0.88  # the bands of the giant
            return ramp(v)
        if k == 5:
            # a ring round the sixth, its far half behind the ball
            for a in range(0, 360, 2):
                t = math.radians(a)
                rx, ry = cx + size * 1.9 * math.cos(t), cy + size * 0.55 * math.sin(t)
                if math.sin(t) < 0:
                    art.pset(int(rx), int(ry), METAL(0.55))
        art.paint(ball, int(cx - size - 2), int(cy - size - 2), int(cx + size + 3),
                  int(cy + size + 3))
        if k == 5:
            for a in range(0, 360, 2):
                t = math.radians(a)
                rx, ry = cx + size * 1.9 * math.cos(t), cy + size * 0.55 * math.sin(t)
                if math.sin(t) >= 0:
                    art.pset(int(rx), int(ry), METAL(0.75))
        if k == 2:
            # the moon on its own little arm
            mx, my = cx + 7, cy - 3
            art.line(px, py - post + 2, mx, my + 2, METAL(0.5), 1.0)
            art.paint(lambda x, y: None if sphere_light(x, y, mx, my, 1.3, lx, ly) is None
                      else GREY(sphere_light(x, y, mx, my, 1.3, lx, ly)),
                      int(mx) - 3, int(my) - 3, int(mx) + 4, int(my) + 4)

    order = sorted(range(len(PLANETS)), key=lambda k: math.sin(PLANETS[k][2]))
    back = [k for k in order if math.sin(PLANETS[k][2]) <= 0]
    front = [k for k in order if math.sin(PLANETS[k][2]) > 0]
    for k in back:
        planet(*PLANETS[k], k)

    # the column and its collars
    half, top, bottom = COLUMN
    art.paint(lambda x, y: cylinder(x, CX, half) if abs(x - CX) <= half else None,
              0, top, 80, bottom)
    for level, rad, ang, size, ramp in PLANETS:
        y = level + 2
        art.paint(lambda x, yy: cylinder(x, CX, half + 1.5, 0.2, 1.0)
                  if abs(x - CX) <= half + 1.5 else None, 0, int(y), 80, int(y) + 3)
        art.rect(int(CX - half - 1), int(y) + 3, int(CX + half + 2), int(y) + 4, METAL(0.15))

    for level, rad, ang, size, ramp in PLANETS:
        orbit(level, rad, True)
    for k in front:
        planet(*PLANETS[k], k)

    # the sun, glowing
    sx, sy, sr = SUN

    def corona(x, y):
        d = math.hypot(x - sx, y - sy)
        if d < sr or d > sr + 14:
            return None
        a = math.atan2(y - sy, x - sx)
        ray = math.cos(a * 8) > 0.93 or math.cos(a * 8 + 1.2) > 0.985
        if d < sr + 2.5:
            return (14, 0.5) if d < sr + 1.5 else (12, 0.25)
        if ray:
            t = (d - sr) / 14.0
            return (14, 1.0) if t < 0.4 else ((12, 1.0) if t < 0.7 else (4, 1.0))
        return None
    art.veil(corona, 0, 74, 80, 134)
    art.paint(lambda x, y: None if sphere_light(x, y, sx, sy, sr, -0.3, -0.4, 0.55) is None
              else WARM(clamp(0.45 + 0.55 * sphere_light(x, y, sx, sy, sr, -0.3, -0.4, 0.55))),
              20, 88, 60, 120)

    # the drum with a window onto the gears
    d0, d1, dr = DRUM

    def drum(x, y):
        if abs(x - CX) > dr:
            return None
        top_y = d0 + 5 * math.sqrt(max(0.0, 1 - ((x - CX) / dr) ** 2))
        bot_y = d1 + 5 * math.sqrt(max(0.0, 1 - ((x - CX) / dr) ** 2))
        lid = d0 - 5 * math.sqrt(max(0.0, 1 - ((x - CX) / dr) ** 2))
        if lid <= y < top_y:
            return METAL(0.7 if y < d0 else 0.5)
        if top_y <= y <= bot_y:
            return cylinder(x, CX, dr, 0.12, 0.85)
        return None
    art.paint(drum, 0, d0 - 8, 80, d1 + 8)
    window = ellipse_mask(CX, (d0 + d1) / 2 + 3, 13, 12)
    art.fill_mask(window, solid(0))
    art.fill_mask(window.dilate(1) - window, METAL(0.95))
    for gx, gy, gr, teeth, ramp in ((CX - 4, d0 + 17, 9.5, 8, METAL), (CX + 8, d0 + 25, 6.5, 6,
                                                                          GREY)):
        g = gear_mask(gx, gy, gr, teeth) & window
        art.fill_mask(g, lambda x, y, ramp=ramp, gx=gx, gy=gy: ramp(
            clamp(0.75 - 0.4 * ((y - gy) / 8.0) - 0.2 * ((x - gx) / 8.0))))

    # the turned pedestal
    def profile(y):
        t = (y - (d1 + 6)) / 94.0
        return 5 + 6 * math.exp(-((t - 0.15) / 0.07) ** 2) + 9 * math.exp(-((t - 0.55) / 0.16) ** 2) \
            + 14 * t ** 4
    art.paint(lambda x, y: cylinder(x, CX, profile(y), 0.1, 0.9)
              if abs(x - CX) <= profile(y) else None, 0, d1 + 6, 80, d1 + 100)
    # the plinth and feet
    p0 = d1 + 100

    def plinth(x, y):
        half_w = 34
        if abs(x - CX) > half_w:
            return None
        if p0 <= y < p0 + 3:
            return METAL(0.85)
        if p0 + 3 <= y < p0 + 20:
            return cylinder(x, CX, half_w, 0.15, 0.75)
        if p0 + 20 <= y < p0 + 22:
            return METAL(0.2)
        return None
    art.paint(plinth, 0, p0, 80, p0 + 22)
    for fx in (CX - 28, CX, CX + 28):
        foot = polygon_mask([(fx - 4, p0 + 22), (fx + 4, p0 + 22), (fx + 6, p0 + 30),
                             (fx - 6, p0 + 30)])
        art.fill_mask(foot, lambda x, y, fx=fx: cylinder(x, fx, 6, 0.15, 0.8))
    name, wname = logo_text_mask("quadrant", 0, p0 + 5, 1.0, 1.1, gap=1)
    name = Mask(p for p in name if p[1] < p0 + 16)
    name = name.shift(int(CX - wname / 2), 0)
    art.fill_mask(name, METAL(0.08))
    art.fill_mask(name.edge(0, 1), METAL(1.0))

    # stars where the sky shows
    for _ in range(190):
        c, row = r.randrange(80), r.randrange(0, ROWS - 30)
        if all(art.pget(c, 2 * row + k) == (0, 0, 0.0) for k in (0, 1)) and (c, row) not in art.over:
            ch, fg = r.choice([(0xFA, 8), (0xFA, 8), (0xFA, 7), (0xF9, 7), ("+", 8), (0xFA, 6)])
            art.put(c, row, ch, fg, 0)

    sig = "vellichor/quadrant"
    art.text(80 - len(sig) - 2, ROWS - 2, sig, 14, 0)
    art.put(80 - len(sig) - 4, ROWS - 2, "°", 6, 0)
    return art
