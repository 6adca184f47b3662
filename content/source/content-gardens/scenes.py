"""Garden backgrounds (800 x 600, day and dusk) and their scenery pieces."""
import math
import random

from svg import (OUTLINE, Svg, circle, ellipse, path, rect, poly, stroke, group, shadow, leaf, stem,
                 petal_flower, blob_crown, cloud, hill_path, f, star, pts)
import plants

W, H = 800, 600


def sky(svg, top, bottom, horizon=320):
    g = svg.lin([(0, top), (1, bottom)])
    return rect(0, 0, W, horizon + 40, g)


def lawn(svg, y0, colours, stripes=True, vanish=(400, 120)):
    g = svg.lin([(0, colours[0]), (0.45, colours[1]), (1, colours[2])], user=(0, y0, 0, H))
    out = [rect(0, y0, W, H - y0, g)]
    if stripes:
        vx, vy = vanish
        for i in range(-6, 15):
            x0 = -200 + i * 110
            x1 = vx + (x0 - vx) * (y0 - vy) / (H - vy)
            if i % 2 == 0:
                nx0 = x0 + 110
                nx1 = vx + (nx0 - vx) * (y0 - vy) / (H - vy)
                out.append(poly([(x1, y0), (nx1, y0), (nx0, H), (x0, H)], "#ffffff", 'opacity="0.06"'))
    return "".join(out)


def tufts(svg, rnd, y0, y1, count, colour="#3f8534", opacity=0.45, scale0=0.5):
    out = []
    for _ in range(count):
        y = rnd.uniform(y0, y1)
        s = scale0 + (1 - scale0) * (y - y0) / (y1 - y0)
        x = rnd.uniform(0, W)
        d = f"M{f(x - 5 * s)} {f(y)} l{f(2 * s)} {f(-8 * s)} l{f(2 * s)} {f(8 * s)} l{f(2 * s)} {f(-10 * s)} l{f(2 * s)} {f(10 * s)} l{f(2 * s)} {f(-7 * s)} l{f(1.5 * s)} {f(7 * s)}"
        out.append(path(d, "none", f'stroke="{colour}" stroke-width="{f(1.2 * s)}" stroke-linejoin="round" opacity="{f(opacity)}"'))
    return "".join(out)


def small_blooms(svg, rnd, y0, y1, count, colours):
    out = []
    for _ in range(count):
        y = rnd.uniform(y0, y1)
        s = 0.5 + 0.5 * (y - y0) / (y1 - y0)
        x = rnd.uniform(0, W)
        c = rnd.choice(colours)
        out.append(circle(x, y, 2.2 * s, c, 'opacity="0.85"'))
    return "".join(out)


def far_trees(svg, rnd, xs, base, size, fill, outline="#3f7a3a"):
    out = []
    for x in xs:
        s = size * rnd.uniform(0.8, 1.2)
        out.append(rect(x - 2 * s / 12, base - s * 0.6, 4 * s / 12, s * 0.6, "#7a5a3a"))
        out.append(blob_crown(svg, [(x, base - s * 0.9, s * 0.45), (x - s * 0.3, base - s * 0.7, s * 0.32),
                                    (x + s * 0.3, base - s * 0.7, s * 0.32)], fill, outline, 2))
    return "".join(out)


def fence(y, x0, x1, step, height, colour="#fff9e8", edge="#c9b88f", scale=1.0):
    out = []
    out.append(rect(x0, y - height * 0.7, x1 - x0, 4 * scale, colour, stroke(edge, 1)))
    out.append(rect(x0, y - height * 0.3, x1 - x0, 4 * scale, colour, stroke(edge, 1)))
    x = x0
    while x <= x1:
        w = 7 * scale
        out.append(path(f"M{f(x)} {f(y)} L{f(x)} {f(y - height)} L{f(x + w / 2)} {f(y - height - w * 0.6)} L{f(x + w)} {f(y - height)} L{f(x + w)} {f(y)} Z",
                        colour, stroke(edge, 1)))
        x += step
    return "".join(out)


def cottage_house(svg, x, y, s):
    """A small cottage whose front wall stands on y."""
    wall = svg.lin([(0, "#fff4dc"), (1, "#ead7b0")])
    roof = svg.lin([(0, "#d27a56"), (1, "#a34f34")])
    out = [shadow(svg, x + 95 * s, y + 2, 110 * s, 10 * s)]
    out.append(rect(x, y - 90 * s, 190 * s, 90 * s, wall, stroke("#b39a6a", 1.5)))
    out.append(poly([(x - 14 * s, y - 86 * s), (x + 95 * s, y - 160 * s), (x + 204 * s, y - 86 * s)], roof, stroke("#7a3622", 1.5)))
    for i in range(5):
        yy = y - 95 * s - i * 12 * s
        out.append(path(f"M{f(x - 5 * s + i * 18 * s)} {f(yy)} L{f(x + 195 * s - i * 18 * s)} {f(yy)}", "none",
                        'stroke="#7a3622" stroke-opacity="0.35" stroke-width="1.2"'))
    out.append(rect(x + 140 * s, y - 175 * s, 22 * s, 50 * s, "#b8876a", stroke("#7a4a32", 1.2)))
    door = svg.lin([(0, "#8fc7e0"), (1, "#4f8fb0")])
    out.append(rect(x + 80 * s, y - 58 * s, 30 * s, 58 * s, door, f'rx="{f(12 * s)}" {stroke("#2f5f7a", 1.5)}'))
    for wx in (x + 22 * s, x + 130 * s):
        out.append(rect(wx, y - 68 * s, 36 * s, 30 * s, "#cfe9f5", stroke("#7a5a3a", 2)))
        out.append(path(f"M{f(wx + 18 * s)} {f(y - 68 * s)} V{f(y - 38 * s)} M{f(wx)} {f(y - 53 * s)} H{f(wx + 36 * s)}", "none", stroke("#7a5a3a", 1.5)))
        out.append(rect(wx - 3 * s, y - 40 * s, 42 * s, 8 * s, "#a55a32", stroke("#7a3e1e", 1)))
        for k in range(5):
            out.append(circle(wx + k * 9 * s, y - 42 * s, 3.2 * s, ["#f7a8c6", "#ffd660", "#ffffff"][k % 3]))
    return "".join(out)


def barn(svg, x, y, s):
    wall = svg.lin([(0, "#d8573e"), (1, "#a83a2a")])
    roof = svg.lin([(0, "#8a8f99"), (1, "#5f636b")])
    out = [shadow(svg, x + 80 * s, y + 2, 100 * s, 9 * s)]
    out.append(poly([(x, y), (x, y - 80 * s), (x + 80 * s, y - 130 * s), (x + 160 * s, y - 80 * s), (x + 160 * s, y)], wall, stroke("#6a2218", 1.5)))
    out.append(poly([(x - 10 * s, y - 78 * s), (x + 80 * s, y - 136 * s), (x + 170 * s, y - 78 * s), (x + 160 * s, y - 72 * s),
                     (x + 80 * s, y - 124 * s), (x, y - 72 * s)], roof, stroke("#3f4248", 1)))
    out.append(rect(x + 50 * s, y - 62 * s, 60 * s, 62 * s, "#fff4dc", stroke("#6a2218", 1.5)))
    out.append(path(f"M{f(x + 50 * s)} {f(y - 62 * s)} L{f(x + 110 * s)} {f(y)} M{f(x + 110 * s)} {f(y - 62 * s)} L{f(x + 50 * s)} {f(y)}", "none", stroke("#c9b88f", 3)))
    out.append(circle(x + 80 * s, y - 95 * s, 10 * s, "#fff4dc", stroke("#6a2218", 1.5)))
    return "".join(out)


def pavilion(svg, x, y, s):
    """A pagoda-roofed pavilion for the moonlit garden's far side."""
    roof = svg.lin([(0, "#5a4a7a"), (1, "#3a2e58")])
    out = [shadow(svg, x, y + 2, 80 * s, 8 * s, 0.4)]
    for px in (-50, 50):
        out.append(rect(x + px * s - 4 * s, y - 70 * s, 8 * s, 70 * s, "#8a5a4a", stroke("#4a2a22", 1)))
    out.append(rect(x - 60 * s, y - 8 * s, 120 * s, 8 * s, "#9a8aa8", stroke("#4a3a5a", 1)))
    out.append(path(f"M{f(x - 85 * s)} {f(y - 66 * s)} Q{f(x)} {f(y - 80 * s)} {f(x + 85 * s)} {f(y - 66 * s)} L{f(x + 40 * s)} {f(y - 110 * s)} L{f(x - 40 * s)} {f(y - 110 * s)} Z",
                    roof, stroke("#241a3a", 1.5)))
    out.append(path(f"M{f(x - 30 * s)} {f(y - 110 * s)} L{f(x)} {f(y - 130 * s)} L{f(x + 30 * s)} {f(y - 110 * s)} Z", roof, stroke("#241a3a", 1.5)))
    glowg = svg.rad([(0, ("#ffe7a0", 0.9)), (1, ("#ffe7a0", 0))])
    out.append(circle(x, y - 40 * s, 28 * s, glowg))
    out.append(rect(x - 6 * s, y - 50 * s, 12 * s, 18 * s, "#ffd27a", f'rx="{f(4 * s)}" {stroke("#a8762a", 1)}'))
    return "".join(out)


# --- the four gardens -------------------------------------------------------

def cottage(dusk=False):
    svg = Svg(W, H)
    rnd = random.Random(11)
    soft = svg.blur(2.5)
    svg.add(sky(svg, "#8fcdea", "#e8f4f0"))
    svg.add(circle(650, 80, 34, "#fff6cf", 'opacity="0.9"'))
    for x, y, s, o in ((120, 70, 1.1, 0.9), (420, 50, 0.8, 0.75), (600, 150, 0.9, 0.8), (300, 170, 0.6, 0.6)):
        svg.add(cloud(svg, x, y, s, o, soft))
    svg.add(path(hill_path(260, [(160, 228), (330, 262), (520, 220), (680, 250)], 235), svg.lin([(0, "#b6dba0"), (1, "#94c987")])))
    svg.add(far_trees(svg, rnd, [560, 610, 655, 720, 770], 285, 46, svg.rad([(0, "#a5dc7c"), (1, "#4f9a3e")], 0.4, 0.3, 0.8)))
    svg.add(path(hill_path(300, [(200, 280), (420, 300), (640, 276)], 296), svg.lin([(0, "#9fd67c"), (1, "#7cc35a")])))
    svg.add(lawn(svg, 300, ["#8ccf66", "#74bf55", "#559e40"]))
    svg.add(fence(318, 250, 800, 26, 30, scale=0.8))
    svg.add(cottage_house(svg, 40, 322, 1.0))
    # the stone path from the door to the front
    pg = svg.lin([(0, "#e9dcc0"), (1, "#cdb98f")])
    svg.add(path("M135 320 C150 380 220 440 285 520 C298 545 300 575 300 600 L410 600 C405 560 380 520 360 505 C300 450 220 380 165 320 Z",
                 pg, stroke("#b39a6a", 1.5)))
    for i in range(16):
        t = i / 15
        x = 150 + (355 - 150) * t + 20 * math.sin(t * 3)
        y = 325 + (595 - 325) * t
        s = 0.35 + 0.65 * t
        svg.add(ellipse(x + rnd.uniform(-5, 5) * s, y, 16 * s, 6 * s, "#f5ecd8", f'{stroke("#b39a6a", 0.8)} opacity="0.9"'))
    svg.add(tufts(svg, rnd, 310, 600, 140))
    svg.add(small_blooms(svg, rnd, 320, 600, 60, ["#ffffff", "#ffd660", "#f7a8c6"]))
    if dusk:
        dusk_overlay(svg)
    return svg


def orchard(dusk=False):
    svg = Svg(W, H)
    rnd = random.Random(22)
    soft = svg.blur(2.5)
    svg.add(sky(svg, "#7fc2e8", "#fbe9c6"))
    svg.add(circle(140, 90, 40, "#fff2c0", 'opacity="0.95"'))
    for x, y, s, o in ((330, 80, 1.0, 0.85), (640, 60, 1.2, 0.9), (520, 170, 0.6, 0.6)):
        svg.add(cloud(svg, x, y, s, o, soft))
    svg.add(path(hill_path(250, [(150, 230), (360, 255), (560, 215), (720, 240)], 230), svg.lin([(0, "#c9dd95"), (1, "#a8c878")])))
    crown = svg.rad([(0, "#b8e07c"), (1, "#5a9a3e")], 0.4, 0.3, 0.8)
    svg.add(far_trees(svg, rnd, [30 + i * 62 for i in range(13)], 268, 34, crown))
    svg.add(path(hill_path(292, [(240, 280), (480, 298), (700, 284)], 290), svg.lin([(0, "#b4d77a"), (1, "#8cc35a")])))
    svg.add(far_trees(svg, rnd, [60, 160, 250, 350], 300, 48, crown))
    svg.add(lawn(svg, 304, ["#a6d46a", "#86c052", "#5f9e3a"], vanish=(420, 100)))
    svg.add(barn(svg, 560, 318, 1.1))
    # the cart track across the orchard
    tg = svg.lin([(0, "#d9bd8a"), (1, "#b8945a")])
    svg.add(path("M470 318 C480 380 560 430 640 480 C700 520 760 560 800 575 L800 600 L690 600 C650 560 600 520 560 490 C480 430 440 380 440 318 Z",
                 tg, stroke("#9a7a44", 1.5)))
    for k in range(2):
        svg.add(path("M455 320 C462 382 530 440 600 488 C660 528 720 570 760 600" if k == 0 else "M462 320 C472 380 545 435 620 484 C685 525 745 565 790 590",
                     "none", 'stroke="#9a7a44" stroke-opacity="0.4" stroke-width="2"'))
    svg.add(tufts(svg, rnd, 310, 600, 150, "#4f8a2a"))
    svg.add(small_blooms(svg, rnd, 320, 600, 50, ["#ffd660", "#ffffff", "#ff9e6a"]))
    if dusk:
        dusk_overlay(svg)
    return svg


POND = (400, 440, 175, 62)


def waterside(dusk=False):
    svg = Svg(W, H)
    rnd = random.Random(33)
    soft = svg.blur(2.5)
    svg.add(sky(svg, "#9fd6ee", "#eaf6ec", 300))
    for x, y, s, o in ((200, 60, 1.0, 0.85), (560, 90, 1.1, 0.8), (720, 40, 0.6, 0.6)):
        svg.add(cloud(svg, x, y, s, o, soft))
    svg.add(path(hill_path(200, [(140, 170), (300, 215), (480, 180), (650, 205)], 190), svg.lin([(0, "#a8c8d8"), (1, "#8fb4a8")])))
    svg.add(path(hill_path(262, [(180, 240), (400, 268), (620, 236)], 255), svg.lin([(0, "#a5d08a"), (1, "#7cb86a")])))
    crown = svg.rad([(0, "#a5dc7c"), (1, "#3f8534")], 0.4, 0.3, 0.8)
    svg.add(far_trees(svg, rnd, [40, 90, 700, 760], 280, 50, crown))
    svg.add(lawn(svg, 282, ["#92d07a", "#6fbb5a", "#4a9640"], stripes=False))
    cx, cy, rx, ry = POND
    wg = svg.rad([(0, "#bfe8f5"), (0.6, "#6fb8d8"), (1, "#3f86b0")], 0.5, 0.35, 0.7)
    svg.add(ellipse(cx, cy + 6, rx + 14, ry + 12, "#8a7a5a", 'opacity="0.5"'))
    svg.add(ellipse(cx, cy, rx + 6, ry + 6, "#c9b88f"))
    svg.add(ellipse(cx, cy, rx, ry, wg, stroke("#3f6f8a", 1.5)))
    for i in range(6):
        yy = cy - ry * 0.5 + i * ry * 0.2
        ww = rx * (0.8 - abs(i - 2.5) * 0.12)
        svg.add(path(f"M{f(cx - ww * 0.5 + rnd.uniform(-30, 30))} {f(yy)} h{f(ww * rnd.uniform(0.3, 0.6))}", "none",
                     'stroke="#ffffff" stroke-opacity="0.45" stroke-width="2" stroke-linecap="round"'))
    for i in range(10):
        a = math.pi * (1.05 + 0.9 * i / 9)
        x = cx + math.cos(a) * (rx + 4)
        y = cy + math.sin(a) * (ry + 4)
        svg.add(ellipse(x, y, 14, 7, "#d9cfb8", stroke("#a89a78", 1)))
    svg.add(tufts(svg, rnd, 290, 600, 160))
    svg.add(small_blooms(svg, rnd, 300, 600, 40, ["#ffffff", "#a8c8ff", "#ffd660"]))
    if dusk:
        dusk_overlay(svg)
    return svg


def moonlight(dusk=False):
    svg = Svg(W, H)
    rnd = random.Random(44)
    svg.add(sky(svg, "#141a3e", "#3a3f7a", 320))
    for _ in range(90):
        x, y = rnd.uniform(0, W), rnd.uniform(0, 270)
        r = rnd.uniform(0.6, 1.8)
        svg.add(circle(x, y, r, "#ffffff", f'opacity="{f(rnd.uniform(0.4, 1.0))}"'))
    mg = svg.rad([(0, ("#fffbe0", 0.7)), (1, ("#fffbe0", 0))])
    svg.add(circle(610, 90, 110, mg))
    svg.add(circle(610, 90, 42, "#fff8dc"))
    svg.add(circle(596, 80, 8, "#ece2b8", 'opacity="0.7"'))
    svg.add(circle(622, 104, 5, "#ece2b8", 'opacity="0.7"'))
    svg.add(path(hill_path(250, [(160, 220), (340, 258), (520, 225), (700, 250)], 240), svg.lin([(0, "#3a4a7a"), (1, "#2a365e")])))
    crown = svg.rad([(0, "#4a6a8a"), (1, "#1f2e4a")], 0.4, 0.3, 0.8)
    svg.add(far_trees(svg, rnd, [30, 80, 130, 690, 745], 300, 52, crown, "#141e36"))
    svg.add(lawn(svg, 300, ["#3f6a6a", "#2f5a5a", "#1f4048"], vanish=(400, 110)))
    svg.add(pavilion(svg, 400, 318, 1.0))
    # a stone path to the pavilion and a reflecting pool
    pg = svg.lin([(0, "#8a8aa8"), (1, "#5a5a7a")])
    svg.add(path("M380 320 L420 320 L470 600 L330 600 Z", pg, stroke("#3a3a58", 1.5)))
    for i in range(12):
        t = i / 11
        y = 326 + t * 268
        half = 20 + t * 50
        svg.add(path(f"M{f(400 - half)} {f(y)} H{f(400 + half)}", "none", 'stroke="#3a3a58" stroke-opacity="0.5" stroke-width="1.2"'))
    svg.add(tufts(svg, rnd, 310, 600, 120, "#7fb8a8", 0.35))
    for _ in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(320, 600)
        svg.add(circle(x, y, rnd.uniform(1, 2.2), "#e8fff0", f'opacity="{f(rnd.uniform(0.3, 0.8))}"'))
    if dusk:
        g = svg.lin([(0, ("#6a3a8a", 0.35)), (1, ("#0a1030", 0.3))])
        svg.add(rect(0, 0, W, H, g))
    return svg


def dusk_overlay(svg):
    """Evening light: a warm sky, a glow low over the horizon and the lawn in shade."""
    g = svg.lin([(0, ("#e8604a", 0.5)), (0.3, ("#ff9a5a", 0.38)), (0.5, ("#ffc07a", 0.2)), (0.62, ("#8a4a7a", 0.22)),
                 (1, ("#2a1e4a", 0.42))])
    svg.add(rect(0, 0, W, H, g))
    glow = svg.rad([(0, ("#ffd080", 0.55)), (0.5, ("#ffb060", 0.25)), (1, ("#ffb060", 0))])
    svg.add(ellipse(420, 300, 460, 170, glow))


BACKGROUNDS = {"cottage": cottage, "orchard": orchard, "waterside": waterside, "moonlight": moonlight}


# --- scenery pieces (drawn over the background, sorted by depth) ------------

def oak(w=260, h=330):
    svg = Svg(w, h)
    rnd = random.Random(5)
    svg.add(plants.tree(svg, w, h, rnd, "#f4fbd8", "#c9d89a", blossom=True))
    return svg


def willow(w=280, h=340):
    svg = Svg(w, h)
    rnd = random.Random(6)
    out = [shadow(svg, w / 2, h - 8, w * 0.4, 10)]
    tg = svg.lin([(0, "#9b7a4c"), (1, "#5f4528")], 0, 0, 1, 0)
    out.append(path(f"M{f(w / 2 - 18)} {f(h - 8)} C{f(w / 2 - 10)} {f(h * 0.6)} {f(w / 2 - 20)} {f(h * 0.4)} {f(w / 2 - 8)} {f(h * 0.25)} L{f(w / 2 + 8)} {f(h * 0.25)} C{f(w / 2 + 16)} {f(h * 0.45)} {f(w / 2 + 8)} {f(h * 0.6)} {f(w / 2 + 18)} {f(h - 8)} Z",
                    tg, stroke("#4f3a22", 1.5)))
    cg = svg.rad([(0, "#c8e89a"), (0.6, "#7cb85a"), (1, "#4f8a3a")], 0.45, 0.2, 0.8)
    out.append(blob_crown(svg, [(w / 2, h * 0.2, w * 0.3), (w * 0.3, h * 0.28, w * 0.2), (w * 0.7, h * 0.28, w * 0.2)], cg, width=3))
    for i in range(26):
        x = w * 0.12 + w * 0.76 * i / 25 + rnd.uniform(-4, 4)
        top = h * 0.22 + abs(i - 12.5) * 2
        ln = h * rnd.uniform(0.35, 0.55)
        out.append(path(f"M{f(x)} {f(top)} q{f(rnd.uniform(-8, 8))} {f(ln / 2)} {f(rnd.uniform(-6, 6))} {f(ln)}", "none",
                        f'stroke="{rnd.choice(["#6fae4a", "#8fc766", "#4f8a3a"])}" stroke-width="5" stroke-linecap="round" opacity="0.9"'))
    svg.add("".join(out))
    return svg


def reeds(w=150, h=130):
    svg = Svg(w, h)
    rnd = random.Random(7)
    g = svg.lin(plants.LEAF, 0, 0, 1, 1)
    out = []
    for i in range(16):
        x = 10 + rnd.uniform(0, w - 20)
        out.append(leaf(svg, x, h - 4, h * rnd.uniform(0.5, 0.95), rnd.uniform(-18, 18), 4, g, vein=False))
    hg = svg.lin([(0, "#a0683a"), (1, "#5a3418")], 0, 0, 1, 0)
    for i in range(5):
        x = 20 + i * (w - 40) / 4
        top = rnd.uniform(4, 30)
        out.append(stem(x, h - 4, x + rnd.uniform(-4, 4), top, 0, "#6f9c45", 1.6))
        out.append(rect(x - 3.5, top + 8, 7, 22, hg, f'rx="3.5" {stroke("#4a2a12", 0.6)}'))
    svg.add("".join(out))
    return svg


def lantern_post(w=60, h=170):
    svg = Svg(w, h)
    out = [shadow(svg, w / 2, h - 5, 22, 5, 0.45)]
    glowg = svg.rad([(0, ("#ffe7a0", 0.85)), (0.5, ("#ffd27a", 0.3)), (1, ("#ffd27a", 0))])
    out.append(circle(w / 2, 34, 30, glowg))
    sg = svg.lin([(0, "#7a7a9a"), (1, "#4a4a6a")], 0, 0, 1, 0)
    out.append(rect(w / 2 - 5, 50, 10, h - 56, sg, stroke("#2a2a44", 1)))
    out.append(rect(w / 2 - 14, h - 14, 28, 10, sg, f'rx="3" {stroke("#2a2a44", 1)}'))
    out.append(path(f"M{f(w / 2 - 16)} 20 L{f(w / 2)} 6 L{f(w / 2 + 16)} 20 Z", sg, stroke("#2a2a44", 1)))
    out.append(rect(w / 2 - 12, 20, 24, 30, "#ffd27a", f'rx="3" {stroke("#5a4a2a", 1.2)}'))
    out.append(path(f"M{f(w / 2)} 20 V50 M{f(w / 2 - 12)} 35 H{f(w / 2 + 12)}", "none", stroke("#5a4a2a", 1)))
    svg.add("".join(out))
    return svg


def apple_tree_big(w=240, h=330):
    svg = Svg(w, h)
    rnd = random.Random(9)
    svg.add(plants.tree(svg, w, h, rnd, "#ff4a3a", "#a81e1a"))
    return svg


def night_tree(w=250, h=340):
    svg = Svg(w, h)
    rnd = random.Random(10)
    svg.add(plants.tree(svg, w, h, rnd, "#f0f4ff", "#9aa8d8", blossom=True, crown=plants.LEAF_NIGHT))
    return svg


# name: (drawing, x, y, z) -- z is the depth of the piece's base
SCENERY = {
    "cottage": [("cottage_oak", oak, 560, 235, 562)],
    "orchard": [("orchard_apple", apple_tree_big, 20, 250, 575)],
    "waterside": [("waterside_willow", willow, 560, 190, 525), ("waterside_reeds", reeds, 205, 380, 475)],
    "moonlight": [("moonlight_lantern_left", lantern_post, 300, 390, 556), ("moonlight_lantern_right", lantern_post, 440, 390, 556),
                  ("moonlight_tree", night_tree, 10, 230, 566)],
}
