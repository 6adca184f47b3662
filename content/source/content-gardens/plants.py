"""The plants: each drawing fills a w x h picture standing on its bottom edge."""
import math
import random

from svg import (OUTLINE, Svg, circle, ellipse, path, rect, poly, stroke, group, shadow, leaf, stem,
                 petal_flower, blob_crown, f, star)

LEAF = [(0, "#a5dc7c"), (0.6, "#62ae47"), (1, "#3f8534")]
LEAF_DARK = [(0, "#7fbf62"), (0.6, "#3f8534"), (1, "#2d5e25")]
LEAF_SILVER = [(0, "#e4efe0"), (0.6, "#a9c3a6"), (1, "#6f8f72")]
LEAF_NIGHT = [(0, "#8fc7a0"), (0.6, "#3f7f62"), (1, "#24503e")]


def leaves_base(svg, w, h, rnd, count=6, length=0.35, spread=70, grad=LEAF, width=0.09):
    g = svg.lin(grad, 0, 0, 1, 1)
    out = []
    for i in range(count):
        ang = -spread + 2 * spread * (i + 0.5) / count + rnd.uniform(-8, 8)
        x = w / 2 + rnd.uniform(-w * 0.08, w * 0.08)
        out.append(leaf(svg, x, h - 6, h * length * rnd.uniform(0.8, 1.1), ang, w * width, g))
    return "".join(out)


def clump(svg, w, h, rnd, heads, colours, petals=8, petal_w=0.42, centre="#ffd660", centre_edge="#e59a2f",
          leaves=6, leaf_len=0.35, grad=LEAF, head_r=None, min_top=0.12, max_top=0.5):
    """A clump of stems with round flower heads."""
    out = [shadow(svg, w / 2, h - 5, w * 0.42, 6)]
    out.append(leaves_base(svg, w, h, rnd, leaves, leaf_len, grad=grad))
    r = head_r or w * 0.13
    spots = []
    for i in range(heads):
        x = w * (0.18 + 0.64 * (i + 0.5) / heads) + rnd.uniform(-4, 4)
        y = h * rnd.uniform(min_top, max_top) + r
        spots.append((x, y))
    spots.sort(key=lambda p: p[1])
    for x, y in spots:
        out.append(stem(w / 2 + rnd.uniform(-3, 3), h - 6, x, y, rnd.uniform(-8, 8)))
    for i, (x, y) in enumerate(spots):
        fill, edge = colours[i % len(colours)]
        fg = svg.rad([(0, "#ffffff"), (0.35, fill), (1, fill)], 0.5, 0.5, 0.6)
        out.append(petal_flower(svg, x, y, r * rnd.uniform(0.9, 1.1), petals, fg, edge, centre, centre_edge,
                                petal_w, turn=rnd.uniform(0, 40), tilt=rnd.uniform(0.8, 1.0)))
    return "".join(out)


def spikes(svg, w, h, rnd, count, fill, edge, bud_r=3.2, bells=False, leaves=5, grad=LEAF, top=0.08):
    """Tall stems carrying many small blossoms (lavender, foxgloves, hollyhocks)."""
    out = [shadow(svg, w / 2, h - 5, w * 0.4, 6)]
    out.append(leaves_base(svg, w, h, rnd, leaves, 0.3, grad=grad))
    for i in range(count):
        x = w * (0.2 + 0.6 * (i + 0.5) / count) + rnd.uniform(-3, 3)
        ty = h * (top + rnd.uniform(0, 0.15))
        bend = rnd.uniform(-6, 6)
        out.append(stem(w / 2, h - 6, x, ty, bend, width=2))
        n = int((h * 0.5) / (bud_r * 1.7))
        for k in range(n):
            t = k / max(1, n - 1)
            yy = ty + t * h * 0.45
            xx = x + bend * 0.3 * t + (bud_r * 0.9 if k % 2 else -bud_r * 0.9) * (0.4 + 0.6 * t)
            rr = bud_r * (0.7 + 0.5 * t)
            g = svg.rad([(0, "#ffffff"), (0.4, fill), (1, edge)], 0.4, 0.35, 0.7)
            if bells:
                out.append(path(f"M{f(xx - rr)} {f(yy - rr * 0.4)} Q{f(xx)} {f(yy - rr * 1.4)} {f(xx + rr)} {f(yy - rr * 0.4)} "
                                f"L{f(xx + rr * 1.1)} {f(yy + rr)} Q{f(xx)} {f(yy + rr * 0.6)} {f(xx - rr * 1.1)} {f(yy + rr)} Z",
                                g, stroke(edge, 0.7)))
            else:
                out.append(ellipse(xx, yy, rr, rr * 1.2, g, stroke(edge, 0.6)))
    return "".join(out)


def cups(svg, w, h, rnd, count, colours, leaves=5, pointed=True, grad=LEAF):
    """Cup-shaped blooms (tulips, lilies)."""
    out = [shadow(svg, w / 2, h - 5, w * 0.4, 6)]
    lg = svg.lin(grad, 0, 0, 1, 1)
    for i in range(leaves):
        ang = -40 + 80 * (i + 0.5) / leaves
        out.append(leaf(svg, w / 2 + rnd.uniform(-5, 5), h - 6, h * 0.5, ang, w * 0.1, lg))
    r = w * 0.12
    heads = []
    for i in range(count):
        x = w * (0.2 + 0.6 * (i + 0.5) / count) + rnd.uniform(-3, 3)
        y = h * rnd.uniform(0.12, 0.35) + r
        heads.append((x, y))
        out.append(stem(w / 2, h - 6, x, y + r, rnd.uniform(-5, 5), width=2.4))
    for i, (x, y) in enumerate(heads):
        fill, edge = colours[i % len(colours)]
        g = svg.lin([(0, "#ffffff"), (0.3, fill), (1, edge)], 0, 0, 0, 1)
        tip = r * 1.3 if pointed else r * 0.7
        out.append(path(f"M{f(x - r)} {f(y - r * 0.2)} L{f(x - r * 0.55)} {f(y - tip)} L{f(x - r * 0.05)} {f(y - r * 0.45)} "
                        f"L{f(x + r * 0.45)} {f(y - tip)} L{f(x + r)} {f(y - r * 0.2)} Q{f(x + r)} {f(y + r)} {f(x)} {f(y + r)} "
                        f"Q{f(x - r)} {f(y + r)} {f(x - r)} {f(y - r * 0.2)} Z", g, stroke(edge, 1)))
        out.append(path(f"M{f(x - r * 0.3)} {f(y)} Q{f(x)} {f(y + r * 0.6)} {f(x + r * 0.3)} {f(y)}", "none",
                        'stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.2"'))
    return "".join(out)


def bush(svg, w, h, rnd, flowers, colours, crown=LEAF, flower_kind="rose", r_flower=None, clipped=False):
    """A rounded shrub with blossoms dotted over it."""
    out = [shadow(svg, w / 2, h - 6, w * 0.45, 8)]
    cg = svg.rad(crown, 0.4, 0.3, 0.75)
    circles = []
    if clipped:
        circles = [(w / 2, h * 0.52, min(w, h) * 0.42)]
    else:
        for i in range(7):
            a = math.pi * (0.1 + 0.8 * i / 6)
            circles.append((w / 2 - math.cos(a) * w * 0.28, h * 0.62 - math.sin(a) * h * 0.25, w * rnd.uniform(0.17, 0.22)))
        circles.append((w / 2, h * 0.55, w * 0.3))
    stem_g = svg.lin([(0, "#8a6a3f"), (1, "#6b5030")], 0, 0, 1, 0)
    out.append(rect(w / 2 - 4, h * 0.7, 8, h * 0.3 - 6, stem_g, stroke("#5a4226", 1)))
    out.append(blob_crown(svg, circles, cg, width=3))
    out.append(ellipse(w * 0.4, h * 0.35, w * 0.18, h * 0.08, "#ffffff", 'opacity="0.18"'))
    rf = r_flower or w * 0.07
    for i in range(flowers):
        c = circles[i % len(circles)]
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0.2, 0.8) * c[2]
        x, y = c[0] + math.cos(a) * d, c[1] + math.sin(a) * d * 0.8
        fill, edge = colours[i % len(colours)]
        if flower_kind == "rose":
            g = svg.rad([(0, "#ffffff"), (0.3, fill), (1, edge)], 0.4, 0.4, 0.7)
            out.append(circle(x, y, rf, g, stroke(edge, 0.8)))
            out.append(path(f"M{f(x - rf * 0.5)} {f(y)} Q{f(x)} {f(y - rf * 0.8)} {f(x + rf * 0.5)} {f(y)} Q{f(x)} {f(y + rf * 0.5)} {f(x - rf * 0.2)} {f(y - rf * 0.1)}",
                            "none", stroke(edge, 0.8)))
        elif flower_kind == "berry":
            g = svg.rad([(0, "#ffffff"), (0.25, fill), (1, edge)], 0.35, 0.35, 0.7)
            for k in range(3):
                out.append(circle(x + (k - 1) * rf * 0.9, y + (k % 2) * rf * 0.7, rf * 0.6, g, stroke(edge, 0.6)))
        else:  # a round cluster (hydrangea-like)
            g = svg.rad([(0, "#ffffff"), (0.4, fill), (1, edge)], 0.45, 0.4, 0.7)
            out.append(circle(x, y, rf * 1.4, g, stroke(edge, 0.8)))
            for k in range(5):
                aa = k * 72 + 20
                out.append(circle(x + math.cos(math.radians(aa)) * rf * 0.7, y + math.sin(math.radians(aa)) * rf * 0.7,
                                  rf * 0.35, "#ffffff", 'opacity="0.35"'))
    return "".join(out)


def tree(svg, w, h, rnd, fruit, fruit_edge, blossom=False, crown=LEAF):
    out = [shadow(svg, w / 2, h - 8, w * 0.42, 10)]
    tg = svg.lin([(0, "#9b7a4c"), (0.5, "#8a6a3f"), (1, "#5f4528")], 0, 0, 1, 0)
    tw = w * 0.1
    out.append(path(f"M{f(w / 2 - tw)} {f(h - 8)} C{f(w / 2 - tw * 0.6)} {f(h * 0.7)} {f(w / 2 - tw * 0.4)} {f(h * 0.55)} {f(w / 2 - tw * 0.5)} {f(h * 0.45)} "
                    f"L{f(w / 2 + tw * 0.5)} {f(h * 0.45)} C{f(w / 2 + tw * 0.4)} {f(h * 0.55)} {f(w / 2 + tw * 0.6)} {f(h * 0.7)} {f(w / 2 + tw)} {f(h - 8)} Z",
                    tg, stroke("#4f3a22", 1.5)))
    out.append(path(f"M{f(w / 2)} {f(h * 0.55)} Q{f(w * 0.32)} {f(h * 0.45)} {f(w * 0.25)} {f(h * 0.4)} M{f(w / 2)} {f(h * 0.6)} Q{f(w * 0.66)} {f(h * 0.5)} {f(w * 0.74)} {f(h * 0.42)}",
                    "none", stroke("#5f4528", 5)))
    cg = svg.rad(crown, 0.4, 0.3, 0.75)
    circles = [(w / 2, h * 0.3, w * 0.27), (w * 0.28, h * 0.38, w * 0.2), (w * 0.72, h * 0.38, w * 0.21),
               (w * 0.38, h * 0.2, w * 0.2), (w * 0.64, h * 0.21, w * 0.19), (w / 2, h * 0.42, w * 0.22)]
    out.append(blob_crown(svg, circles, cg, width=4))
    out.append(ellipse(w * 0.4, h * 0.18, w * 0.16, h * 0.05, "#ffffff", 'opacity="0.18"'))
    for i in range(14 if not blossom else 22):
        c = circles[i % len(circles)]
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0.25, 0.85) * c[2]
        x, y = c[0] + math.cos(a) * d, c[1] + math.sin(a) * d
        if blossom:
            out.append(petal_flower(svg, x, y, w * 0.035, 5, fruit, fruit_edge, "#ffd660", "#e59a2f", 0.5, 0.3,
                                    turn=rnd.uniform(0, 70)))
        else:
            g = svg.rad([(0, "#ffffff"), (0.25, fruit), (1, fruit_edge)], 0.35, 0.35, 0.7)
            out.append(circle(x, y, w * 0.04, g, stroke(fruit_edge, 0.8)))
            out.append(path(f"M{f(x)} {f(y - w * 0.04)} l1.5 -3", "none", stroke("#5f4528", 1.2)))
    return "".join(out)


def sunflower(svg, w, h, rnd):
    out = [shadow(svg, w / 2, h - 5, w * 0.4, 6)]
    lg = svg.lin(LEAF, 0, 0, 1, 1)
    out.append(stem(w / 2, h - 6, w / 2 + 4, h * 0.25, -6, width=4.5))
    for y, ang in ((0.75, -70), (0.62, 70), (0.48, -65)):
        out.append(leaf(svg, w / 2, h * y, w * 0.42, ang, w * 0.14, lg))
    pg = svg.rad([(0, "#fff3a8"), (0.5, "#ffd23f"), (1, "#f0a21f")], 0.5, 0.5, 0.6)
    out.append(petal_flower(svg, w / 2 + 4, h * 0.2, w * 0.36, 16, pg, "#d98a1c", "#7a4a1e", "#4f2f12", 0.3, 0.45))
    for k in range(10):
        a = k * 36
        out.append(circle(w / 2 + 4 + math.cos(math.radians(a)) * w * 0.09, h * 0.2 + math.sin(math.radians(a)) * w * 0.09,
                          1.3, "#3d2410"))
    return "".join(out)


def ferns(svg, w, h, rnd, grad=LEAF_DARK, fronds=7):
    out = [shadow(svg, w / 2, h - 5, w * 0.45, 7)]
    g = svg.lin(grad, 0, 0, 1, 1)
    for i in range(fronds):
        ang = -70 + 140 * (i + 0.5) / fronds
        a = math.radians(ang)
        length = h * rnd.uniform(0.75, 0.95)
        x0, y0 = w / 2, h - 6
        ex, ey = x0 + math.sin(a) * length * 0.75, y0 - math.cos(a) * length
        out.append(path(f"M{f(x0)} {f(y0)} Q{f(x0 + math.sin(a) * length * 0.2)} {f(y0 - length * 0.7)} {f(ex)} {f(ey)}",
                        "none", stroke("#3f8534", 1.8)))
        for k in range(1, 9):
            t = k / 9
            px = x0 + (ex - x0) * t + math.sin(a) * length * 0.2 * (1 - t) * t * 2
            py = y0 + (ey - y0) * t
            size = w * 0.12 * (1 - t * 0.7)
            out.append(leaf(svg, px, py, size, ang - 60, size * 0.35, g, vein=False))
            out.append(leaf(svg, px, py, size, ang + 60, size * 0.35, g, vein=False))
    return "".join(out)


def hostas(svg, w, h, rnd, grad=LEAF, stripe="#e8f5c8", flowers=None):
    out = [shadow(svg, w / 2, h - 5, w * 0.46, 7)]
    g = svg.lin(grad, 0, 0, 1, 1)
    if flowers:
        fill, edge = flowers
        for i in range(3):
            x = w * (0.35 + 0.15 * i)
            out.append(stem(w / 2, h - 10, x, h * 0.12, rnd.uniform(-5, 5), width=1.8))
            for k in range(4):
                out.append(ellipse(x + (k % 2) * 4 - 2, h * 0.14 + k * 7, 3, 4.5, fill, stroke(edge, 0.6)))
    for i in range(9):
        ang = -80 + 160 * (i + 0.5) / 9
        ln = h * rnd.uniform(0.45, 0.6)
        out.append(leaf(svg, w / 2, h - 6, ln, ang, w * 0.16, g))
        a = math.radians(ang)
        out.append(path(f"M{f(w / 2)} {f(h - 6)} L{f(w / 2 + math.sin(a) * ln * 0.7)} {f(h - 6 - math.cos(a) * ln * 0.7)}", "none",
                        f'stroke="{stripe}" stroke-opacity="0.7" stroke-width="2"'))
    return "".join(out)


def cattails(svg, w, h, rnd):
    out = [shadow(svg, w / 2, h - 5, w * 0.4, 6)]
    g = svg.lin(LEAF, 0, 0, 1, 1)
    for i in range(7):
        ang = -25 + 50 * (i + 0.5) / 7
        out.append(leaf(svg, w / 2 + rnd.uniform(-4, 4), h - 6, h * rnd.uniform(0.6, 0.8), ang, w * 0.06, g))
    hg = svg.lin([(0, "#a0683a"), (0.5, "#7a4a24"), (1, "#5a3418")], 0, 0, 1, 0)
    for i in range(4):
        x = w * (0.3 + 0.13 * i) + rnd.uniform(-2, 2)
        top = h * rnd.uniform(0.02, 0.15)
        out.append(stem(w / 2, h - 6, x, top, rnd.uniform(-3, 3), color="#6f9c45", width=1.8))
        out.append(rect(x - 4.5, top + 10, 9, h * 0.18, hg, f'rx="4.5" {stroke("#4a2a12", 0.8)}'))
    return "".join(out)


def pumpkins(svg, w, h, rnd):
    out = [shadow(svg, w / 2, h - 6, w * 0.46, 8)]
    lg = svg.lin(LEAF, 0, 0, 1, 1)
    for i in range(5):
        out.append(leaf(svg, w * (0.2 + 0.15 * i), h - 14, h * 0.5, -50 + 25 * i, w * 0.12, lg))
    for cx, cy, r in ((w * 0.33, h * 0.72, w * 0.2), (w * 0.68, h * 0.76, w * 0.16)):
        pg = svg.rad([(0, "#ffd08a"), (0.5, "#f59a2c"), (1, "#c2631a")], 0.4, 0.35, 0.75)
        for k in (-0.55, 0.55, 0):
            out.append(ellipse(cx + k * r, cy, r * (0.62 if k else 0.7), r * 0.82, pg, stroke("#9c4a12", 1.2)))
        out.append(path(f"M{f(cx)} {f(cy - r * 0.8)} q2 -8 7 -10", "none", stroke("#5f7a2a", 3)))
    return "".join(out)


def irises(svg, w, h, rnd, fill="#8e7ee0", edge="#5a48b0"):
    out = [shadow(svg, w / 2, h - 5, w * 0.38, 6)]
    lg = svg.lin(LEAF, 0, 0, 1, 1)
    for i in range(6):
        out.append(leaf(svg, w / 2 + rnd.uniform(-4, 4), h - 6, h * rnd.uniform(0.55, 0.7), -22 + 44 * (i + 0.5) / 6, w * 0.07, lg))
    for i in range(3):
        x = w * (0.3 + 0.2 * i)
        y = h * (0.15 + 0.08 * (i % 2))
        out.append(stem(w / 2, h - 6, x, y + 10, rnd.uniform(-4, 4), width=2))
        g = svg.rad([(0, "#ffffff"), (0.35, fill), (1, edge)], 0.5, 0.3, 0.8)
        for ang in (-55, 55, 180):
            out.append(ellipse(x, y + 2, 5, 12, g, f'{stroke(edge, 0.8)} transform="rotate({ang} {f(x)} {f(y + 8)})"'))
        out.append(ellipse(x, y, 4.5, 9, g, stroke(edge, 0.8)))
        out.append(ellipse(x, y + 10, 2, 4, "#ffd660"))
    return "".join(out)


def topiary(svg, w, h, rnd):
    out = [shadow(svg, w / 2, h - 6, w * 0.4, 7)]
    pg = svg.lin([(0, "#d98a5a"), (1, "#a55a32")], 0, 0, 1, 0)
    out.append(path(f"M{f(w * 0.3)} {f(h * 0.8)} L{f(w * 0.7)} {f(h * 0.8)} L{f(w * 0.64)} {f(h - 6)} L{f(w * 0.36)} {f(h - 6)} Z", pg, stroke("#7a3e1e", 1.2)))
    out.append(rect(w * 0.27, h * 0.77, w * 0.46, h * 0.05, pg, f'rx="2" {stroke("#7a3e1e", 1.2)}'))
    out.append(rect(w / 2 - 2.5, h * 0.45, 5, h * 0.33, "#6b5030"))
    cg = svg.rad(LEAF_NIGHT, 0.4, 0.3, 0.75)
    out.append(blob_crown(svg, [(w / 2, h * 0.5, w * 0.2)], cg, width=3))
    out.append(blob_crown(svg, [(w / 2, h * 0.22, w * 0.26)], cg, width=3))
    out.append(ellipse(w * 0.43, h * 0.15, w * 0.1, h * 0.04, "#ffffff", 'opacity="0.2"'))
    for i in range(8):
        a = rnd.uniform(0, 2 * math.pi)
        out.append(circle(w / 2 + math.cos(a) * w * 0.18, h * 0.22 + math.sin(a) * w * 0.18, 1.6, "#f4fbd8", 'opacity="0.8"'))
    return "".join(out)


def glow(svg, w, h, colour, spots):
    """Soft light around night blossoms."""
    g = svg.rad([(0, (colour, 0.55)), (1, (colour, 0))])
    return "".join(circle(x, y, r, g) for x, y, r in spots)


PINKS = [("#f7a8c6", "#d7608f"), ("#ffc9dc", "#e2739f")]
WHITE = [("#ffffff", "#c9bfa8")]


def draw(kind, w, h, seed):
    svg = Svg(w, h)
    rnd = random.Random(seed)
    k = kind
    if k == "daisies":
        body = clump(svg, w, h, rnd, 5, WHITE, petals=12, petal_w=0.28)
    elif k == "poppies":
        body = clump(svg, w, h, rnd, 4, [("#ff6b5a", "#c23a2a")], petals=5, petal_w=0.62, centre="#3a2a2a",
                     centre_edge="#1a1010")
    elif k == "marigolds":
        body = clump(svg, w, h, rnd, 5, [("#ffb13b", "#d9761c"), ("#ffd23f", "#d99a1c")], petals=14, petal_w=0.4,
                     centre="#c2631a", centre_edge="#8a3e10", leaf_len=0.3, min_top=0.3, max_top=0.55)
    elif k == "marsh_marigolds":
        body = clump(svg, w, h, rnd, 6, [("#ffe45a", "#d9a81c")], petals=6, petal_w=0.6, centre="#f59a2c",
                     leaves=8, leaf_len=0.3, min_top=0.35, max_top=0.6)
    elif k == "moonflowers":
        body = glow(svg, w, h, "#f4f8ff", [(w * 0.35, h * 0.3, w * 0.3), (w * 0.68, h * 0.35, w * 0.28)])
        body += clump(svg, w, h, rnd, 4, [("#f7fbff", "#a9b8d8")], petals=5, petal_w=0.7, centre="#e8f0a0",
                      centre_edge="#a9b870", grad=LEAF_NIGHT)
    elif k == "evening_primroses":
        body = glow(svg, w, h, "#fff6b0", [(w * 0.4, h * 0.35, w * 0.3), (w * 0.65, h * 0.3, w * 0.25)])
        body += clump(svg, w, h, rnd, 5, [("#fff27a", "#d9c21c")], petals=4, petal_w=0.7, centre="#f7f7d0",
                      centre_edge="#c9c270", grad=LEAF_NIGHT)
    elif k == "lavender":
        body = spikes(svg, w, h, rnd, 6, "#b28be6", "#7650b8", 2.8, leaves=6, grad=LEAF_SILVER)
    elif k == "foxgloves":
        body = spikes(svg, w, h, rnd, 3, "#e58ad2", "#a8448f", 4.2, bells=True)
    elif k == "hollyhocks":
        body = spikes(svg, w, h, rnd, 3, "#ff9eb8", "#d05a7a", 5.5, top=0.02)
    elif k == "astilbe":
        body = spikes(svg, w, h, rnd, 5, "#ff9ec4", "#d0608f", 2.4)
    elif k == "night_phlox":
        body = glow(svg, w, h, "#e8d8ff", [(w / 2, h * 0.3, w * 0.4)])
        body += spikes(svg, w, h, rnd, 4, "#efe4ff", "#9f84d8", 3.2, grad=LEAF_NIGHT)
    elif k == "bluebells":
        body = spikes(svg, w, h, rnd, 4, "#7fa6f0", "#3f62c0", 3.6, bells=True, leaves=6)
    elif k == "tulips":
        body = cups(svg, w, h, rnd, 3, [("#ff6b8a", "#c2365a"), ("#ffd23f", "#d9961c"), ("#ff8f5a", "#c2552a")])
    elif k == "glow_lilies":
        body = glow(svg, w, h, "#d8f4ff", [(w * 0.3, h * 0.3, w * 0.25), (w / 2, h * 0.25, w * 0.3), (w * 0.7, h * 0.3, w * 0.25)])
        body += cups(svg, w, h, rnd, 3, [("#e8fbff", "#7fb8d8")], grad=LEAF_NIGHT)
    elif k == "rose_bush":
        body = bush(svg, w, h, rnd, 12, [("#ff5a7a", "#b8243f"), ("#ff8fa6", "#d0506a")])
    elif k == "white_roses":
        body = glow(svg, w, h, "#ffffff", [(w / 2, h * 0.45, w * 0.45)])
        body += bush(svg, w, h, rnd, 12, [("#ffffff", "#b8b0c8")], crown=LEAF_NIGHT)
    elif k == "berry_bush":
        body = bush(svg, w, h, rnd, 10, [("#5a4ad8", "#2a1e8a"), ("#d83a4a", "#8a1e2a")], flower_kind="berry")
    elif k == "hydrangea":
        body = bush(svg, w, h, rnd, 7, [("#a8b8ff", "#6a78d8"), ("#f0a8e8", "#c06ab8")], flower_kind="cluster",
                    r_flower=w * 0.08)
    elif k == "silver_sage":
        body = hostas(svg, w, h, rnd, LEAF_SILVER, "#ffffff", flowers=("#c8b8f0", "#8f74c9"))
    elif k == "hostas":
        body = hostas(svg, w, h, rnd)
    elif k == "ferns":
        body = ferns(svg, w, h, rnd)
    elif k == "cattails":
        body = cattails(svg, w, h, rnd)
    elif k == "pumpkins":
        body = pumpkins(svg, w, h, rnd)
    elif k == "irises":
        body = irises(svg, w, h, rnd)
    elif k == "sunflower":
        body = sunflower(svg, w, h, rnd)
    elif k == "topiary":
        body = topiary(svg, w, h, rnd)
    elif k == "apple_tree":
        body = tree(svg, w, h, rnd, "#ff4a3a", "#a81e1a")
    elif k == "pear_tree":
        body = tree(svg, w, h, rnd, "#d8e85a", "#8a9a1e")
    elif k == "plum_tree":
        body = tree(svg, w, h, rnd, "#9a5ad8", "#5a2a8a")
    elif k == "cherry_tree":
        body = tree(svg, w, h, rnd, "#ffd8e8", "#e28aa8", blossom=True)
    else:
        raise ValueError(kind)
    svg.add(body)
    return svg
