"""Decor pictures: each decor has a worn look (state 0, before it is bought) and a finished one."""
import math
import random

from svg import Svg, circle, ellipse, path, rect, poly, stroke, shadow, leaf, petal_flower, blob_crown, f, star
import plants

WOOD = [(0, "#c89a62"), (1, "#8a6a3f")]
OLD_WOOD = [(0, "#a89a88"), (1, "#6f665a")]
STONE = [(0, "#e8e4d8"), (1, "#a8a090")]
OLD_STONE = [(0, "#b8b4a8"), (1, "#807a6e")]


def bench(svg, w, h, done):
    wood = svg.lin(WOOD if done else OLD_WOOD)
    o = stroke("#5a4226" if done else "#4a4438", 1.4)
    out = [shadow(svg, w / 2, h - 5, w * 0.45, 6)]
    legs = [(0.12, 0.55), (0.84, 0.55)]
    for x, y in legs:
        out.append(rect(w * x, h * y, 8, h * (1 - y) - 5, wood, o))
    if done:
        out.append(rect(w * 0.05, h * 0.5, w * 0.9, 9, wood, o))
        for k in range(3):
            out.append(rect(w * 0.08, h * (0.08 + k * 0.12), w * 0.84, 8, wood, o))
        out.append(rect(w * 0.1, h * 0.08, 8, h * 0.45, wood, o))
        out.append(rect(w * 0.82, h * 0.08, 8, h * 0.45, wood, o))
        out.append(ellipse(w * 0.3, h * 0.47, 12, 6, "#f7a8c6", stroke("#d7608f", 1)))
    else:
        out.append(poly([(w * 0.05, h * 0.5), (w * 0.6, h * 0.52), (w * 0.58, h * 0.62), (w * 0.05, h * 0.6)], wood, o))
        out.append(poly([(w * 0.62, h * 0.58), (w * 0.95, h * 0.7), (w * 0.93, h * 0.78), (w * 0.6, h * 0.66)], wood, o))
        out.append(rect(w * 0.1, h * 0.2, 8, h * 0.33, wood, o))
        out.append(poly([(w * 0.1, h * 0.22), (w * 0.55, h * 0.26), (w * 0.55, h * 0.33), (w * 0.1, h * 0.3)], wood, o))
    return "".join(out)


def birdbath(svg, w, h, done):
    st = svg.lin(STONE if done else OLD_STONE, 0, 0, 1, 0)
    o = stroke("#7a7264", 1.4)
    out = [shadow(svg, w / 2, h - 5, w * 0.35, 5)]
    out.append(path(f"M{f(w * 0.3)} {f(h - 6)} L{f(w * 0.7)} {f(h - 6)} L{f(w * 0.58)} {f(h * 0.75)} L{f(w * 0.56)} {f(h * 0.35)} L{f(w * 0.44)} {f(h * 0.35)} L{f(w * 0.42)} {f(h * 0.75)} Z", st, o))
    out.append(path(f"M{f(w * 0.04)} {f(h * 0.22)} Q{f(w / 2)} {f(h * 0.5)} {f(w * 0.96)} {f(h * 0.22)} Z", st, o))
    out.append(ellipse(w / 2, h * 0.22, w * 0.46, h * 0.07, st, o))
    if done:
        wg = svg.rad([(0, "#e8f8ff"), (1, "#6fb8d8")], 0.4, 0.4, 0.7)
        out.append(ellipse(w / 2, h * 0.22, w * 0.4, h * 0.05, wg))
        out.append(path(f"M{f(w * 0.3)} {f(h * 0.21)} h{f(w * 0.15)}", "none", 'stroke="#ffffff" stroke-width="1.5" stroke-linecap="round"'))
        g = svg.lin(plants.LEAF, 0, 0, 1, 1)
        for a in (-60, -20, 30, 70):
            out.append(leaf(svg, w / 2, h - 8, h * 0.2, a, 4, g, vein=False))
    else:
        out.append(path(f"M{f(w * 0.3)} {f(h * 0.2)} l6 5 l-3 4 l7 3", "none", stroke("#6f665a", 1.2)))
    return "".join(out)


def rose_arch(svg, w, h, done):
    wood = svg.lin([(0, "#fff9e8"), (1, "#d9cfb8")] if done else OLD_WOOD, 0, 0, 1, 0)
    o = stroke("#a89a78" if done else "#4a4438", 1.4)
    out = [shadow(svg, w * 0.12, h - 4, 14, 4), shadow(svg, w * 0.88, h - 4, 14, 4)]
    for x in (0.08, 0.84):
        out.append(rect(w * x, h * 0.3, 10, h * 0.7 - 4, wood, o))
    out.append(path(f"M{f(w * 0.08)} {f(h * 0.32)} Q{f(w / 2)} {f(-h * 0.1)} {f(w * 0.92)} {f(h * 0.32)}", "none", stroke("#a89a78" if done else "#4a4438", 13)))
    out.append(path(f"M{f(w * 0.08)} {f(h * 0.32)} Q{f(w / 2)} {f(-h * 0.1)} {f(w * 0.92)} {f(h * 0.32)}", "none",
                    f'stroke="{"#f5efe0" if done else "#8a8272"}" stroke-width="10" stroke-linecap="round"'))
    if done:
        rnd = random.Random(3)
        g = svg.lin(plants.LEAF, 0, 0, 1, 1)
        for i in range(26):
            t = i / 25
            if t < 0.3:
                x, y = w * 0.12, h * (1 - t / 0.3 * 0.68)
            elif t > 0.7:
                x, y = w * 0.88, h * (0.32 + (t - 0.7) / 0.3 * 0.68)
            else:
                u = (t - 0.3) / 0.4
                x = w * 0.08 + (w * 0.84) * u
                y = h * 0.32 - math.sin(u * math.pi) * h * 0.2
            out.append(leaf(svg, x, y, 12, rnd.uniform(-180, 180), 5, g, vein=False))
            if i % 2 == 0:
                fg = svg.rad([(0, "#ffffff"), (0.3, "#ff7a96"), (1, "#c2365a")], 0.4, 0.4, 0.7)
                out.append(circle(x + rnd.uniform(-4, 4), y + rnd.uniform(-4, 4), 6, fg, stroke("#a81e3a", 0.8)))
    return "".join(out)


def well(svg, w, h, done):
    st = svg.lin(STONE if done else OLD_STONE, 0, 0, 1, 0)
    o = stroke("#6f665a", 1.4)
    out = [shadow(svg, w / 2, h - 6, w * 0.45, 7)]
    out.append(path(f"M{f(w * 0.1)} {f(h * 0.62)} L{f(w * 0.1)} {f(h - 10)} Q{f(w / 2)} {f(h)} {f(w * 0.9)} {f(h - 10)} L{f(w * 0.9)} {f(h * 0.62)} Z", st, o))
    out.append(ellipse(w / 2, h * 0.62, w * 0.4, h * 0.07, "#3a3a3a", o))
    for r in range(3):
        for k in range(5):
            out.append(path(f"M{f(w * (0.12 + k * 0.16 + (r % 2) * 0.08))} {f(h * (0.7 + r * 0.09))} h{f(w * 0.12)}", "none", stroke("#807a6e", 1)))
    if done:
        wood = svg.lin(WOOD)
        roof = svg.lin([(0, "#d27a56"), (1, "#a34f34")])
        for x in (0.14, 0.8):
            out.append(rect(w * x, h * 0.18, 8, h * 0.46, wood, stroke("#5a4226", 1.2)))
        out.append(poly([(w * 0.02, h * 0.24), (w / 2, h * 0.02), (w * 0.98, h * 0.24)], roof, stroke("#7a3622", 1.4)))
        out.append(path(f"M{f(w * 0.18)} {f(h * 0.32)} H{f(w * 0.82)}", "none", stroke("#5a4226", 3)))
        out.append(path(f"M{f(w / 2)} {f(h * 0.32)} V{f(h * 0.45)}", "none", stroke("#8a7a5a", 1.2)))
        out.append(rect(w * 0.43, h * 0.45, w * 0.14, h * 0.1, wood, stroke("#5a4226", 1.2)))
    else:
        out.append(rect(w * 0.14, h * 0.35, 8, h * 0.28, svg.lin(OLD_WOOD), stroke("#4a4438", 1.2)))
        out.append(poly([(w * 0.6, h * 0.56), (w * 0.75, h * 0.5), (w * 0.8, h * 0.56)], st, o))
    return "".join(out)


def beehive(svg, w, h, done):
    wood = svg.lin(WOOD if done else OLD_WOOD)
    o = stroke("#5a4226", 1.3)
    out = [shadow(svg, w / 2, h - 5, w * 0.45, 5)]
    for x in (0.18, 0.74):
        out.append(rect(w * x, h * 0.7, 6, h * 0.3 - 5, wood, o))
    out.append(rect(w * 0.08, h * 0.64, w * 0.84, 7, wood, o))
    if done:
        hg = svg.lin([(0, "#ffe08a"), (1, "#d9a83a")], 0, 0, 1, 0)
        for k in range(4):
            out.append(rect(w * (0.14 + k * 0.02), h * (0.14 + k * 0.125), w * (0.72 - k * 0.04), h * 0.12, hg, f'rx="6" {stroke("#a8761a", 1.2)}'))
        out.append(path(f"M{f(w * 0.15)} {f(h * 0.16)} Q{f(w / 2)} {f(-h * 0.06)} {f(w * 0.85)} {f(h * 0.16)} Z", hg, stroke("#a8761a", 1.2)))
        out.append(ellipse(w / 2, h * 0.58, 5, 3.5, "#3a2a10"))
    return "".join(out)


def scarecrow(svg, w, h, done):
    wood = svg.lin(WOOD if done else OLD_WOOD)
    o = stroke("#5a4226", 1.3)
    out = [shadow(svg, w / 2, h - 4, w * 0.2, 4)]
    out.append(rect(w / 2 - 4, h * 0.15, 8, h * 0.85 - 4, wood, o))
    out.append(rect(w * 0.05, h * 0.3, w * 0.9, 7, wood, o))
    if done:
        shirt = svg.lin([(0, "#7fa6f0"), (1, "#3f62c0")])
        out.append(path(f"M{f(w * 0.08)} {f(h * 0.28)} L{f(w * 0.92)} {f(h * 0.28)} L{f(w * 0.85)} {f(h * 0.4)} L{f(w * 0.68)} {f(h * 0.38)} L{f(w * 0.7)} {f(h * 0.66)} L{f(w * 0.3)} {f(h * 0.66)} L{f(w * 0.32)} {f(h * 0.38)} L{f(w * 0.15)} {f(h * 0.4)} Z",
                        shirt, stroke("#2a3a7a", 1.3)))
        for k in range(3):
            out.append(rect(w * (0.36 + k * 0.1), h * (0.42 + k * 0.07), 8, 8, "#ffd23f", stroke("#a8761a", 0.8)))
        out.append(path(f"M{f(w * 0.05)} {f(h * 0.34)} l-4 6 M{f(w * 0.95)} {f(h * 0.34)} l4 6", "none", stroke("#e8c86a", 2)))
        out.append(circle(w / 2, h * 0.18, w * 0.16, "#f4e0a8", stroke("#a88a3a", 1.3)))
        out.append(circle(w * 0.44, h * 0.16, 2.2, "#3a2a10"))
        out.append(circle(w * 0.56, h * 0.16, 2.2, "#3a2a10"))
        out.append(path(f"M{f(w * 0.43)} {f(h * 0.22)} q{f(w * 0.07)} 5 {f(w * 0.14)} 0", "none", stroke("#3a2a10", 1.3)))
        hat = svg.lin([(0, "#c8a85a"), (1, "#8a6a2a")])
        out.append(ellipse(w / 2, h * 0.09, w * 0.3, h * 0.03, hat, stroke("#5a4220", 1.2)))
        out.append(path(f"M{f(w * 0.36)} {f(h * 0.09)} Q{f(w / 2)} {f(-h * 0.04)} {f(w * 0.64)} {f(h * 0.09)} Z", hat, stroke("#5a4220", 1.2)))
    return "".join(out)


def apple_cart(svg, w, h, done):
    wood = svg.lin(WOOD if done else OLD_WOOD)
    o = stroke("#5a4226", 1.4)
    out = [shadow(svg, w / 2, h - 5, w * 0.45, 7)]
    if done:
        out.append(poly([(w * 0.05, h * 0.35), (w * 0.8, h * 0.35), (w * 0.75, h * 0.7), (w * 0.1, h * 0.7)], wood, o))
        rnd = random.Random(4)
        for k in range(14):
            x = w * (0.12 + 0.6 * rnd.random())
            y = h * (0.3 - 0.15 * rnd.random())
            g = svg.rad([(0, "#ffffff"), (0.25, "#ff4a3a"), (1, "#a81e1a")], 0.35, 0.35, 0.7)
            out.append(circle(x, y, 8, g, stroke("#a81e1a", 0.8)))
        out.append(path(f"M{f(w * 0.78)} {f(h * 0.5)} L{f(w)} {f(h * 0.42)}", "none", stroke("#8a6a3f", 5)))
        for x in (0.22, 0.62):
            out.append(circle(w * x, h * 0.78, h * 0.18, "none", stroke("#5a4226", 5)))
            out.append(circle(w * x, h * 0.78, 4, "#5a4226"))
    else:
        out.append(poly([(w * 0.05, h * 0.45), (w * 0.8, h * 0.35), (w * 0.78, h * 0.62), (w * 0.1, h * 0.78)], wood, o))
        out.append(circle(w * 0.62, h * 0.72, h * 0.18, "none", stroke("#4a4438", 5)))
        out.append(ellipse(w * 0.25, h * 0.9, h * 0.2, h * 0.06, "none", stroke("#4a4438", 4)))
    return "".join(out)


def water_pump(svg, w, h, done):
    metal = svg.lin([(0, "#6f9ac8"), (1, "#2f5a8a")] if done else [(0, "#a88a6a"), (1, "#6a4a2a")], 0, 0, 1, 0)
    o = stroke("#1f3a5a" if done else "#4a3020", 1.3)
    out = [shadow(svg, w / 2, h - 5, w * 0.4, 5)]
    out.append(rect(w * 0.35, h * 0.2, w * 0.3, h * 0.8 - 5, metal, f'rx="4" {o}'))
    out.append(path(f"M{f(w * 0.36)} {f(h * 0.35)} L{f(w * 0.05)} {f(h * 0.45)}", "none", stroke("#1f3a5a" if done else "#4a3020", 6)))
    out.append(path(f"M{f(w * 0.62)} {f(h * 0.24)} L{f(w * 0.98)} {f(h * 0.08)}", "none", stroke("#1f3a5a" if done else "#4a3020", 5)))
    out.append(rect(w * 0.3, h * 0.15, w * 0.4, h * 0.07, metal, f'rx="3" {o}'))
    if done:
        wg = svg.lin([(0, "#c8f0ff"), (1, "#6fb8d8")])
        out.append(path(f"M{f(w * 0.06)} {f(h * 0.46)} q-2 {f(h * 0.2)} 2 {f(h * 0.4)}", "none", f'stroke="{wg}" stroke-width="4" stroke-linecap="round" opacity="0.8"'))
        out.append(ellipse(w * 0.1, h - 8, w * 0.12, 3, "#8fd0e8", 'opacity="0.7"'))
    return "".join(out)


def lily_pads(svg, w, h, done):
    if not done:
        return ""
    rnd = random.Random(8)
    g = svg.rad([(0, "#a5dc7c"), (0.7, "#4f9c3c"), (1, "#2d5e25")], 0.4, 0.4, 0.7)
    out = []
    for cx, cy, r in ((0.15, 0.55, 0.13), (0.38, 0.35, 0.11), (0.55, 0.7, 0.14), (0.78, 0.4, 0.12), (0.9, 0.75, 0.08)):
        x, y, rr = w * cx, h * cy, w * r
        a = rnd.uniform(0, 360)
        a1, a2 = math.radians(a + 18), math.radians(a - 18)
        p1 = (x + rr * math.cos(a1), y + rr * 0.45 * math.sin(a1))
        p2 = (x + rr * math.cos(a2), y + rr * 0.45 * math.sin(a2))
        out.append(path(f"M{f(x)} {f(y)} L{f(p1[0])} {f(p1[1])} A{f(rr)} {f(rr * 0.45)} 0 1 1 {f(p2[0])} {f(p2[1])} Z", g, stroke("#2d5e25", 1)))
    for cx, cy in ((0.38, 0.3), (0.78, 0.33)):
        out.append(petal_flower(svg, w * cx, h * cy, 9, 8, svg.rad([(0, "#ffffff"), (1, "#f7a8c6")]), "#d7608f", "#ffd660", "#e59a2f", 0.4, 0.3, tilt=0.6))
    return "".join(out)


def jetty(svg, w, h, done):
    wood = svg.lin(WOOD if done else OLD_WOOD)
    o = stroke("#5a4226" if done else "#4a4438", 1.3)
    out = []
    posts = [(0.1, 0.1), (0.85, 0.1), (0.05, 0.75), (0.9, 0.75)]
    for x, y in posts:
        out.append(rect(w * x, h * y, 8, h * 0.25, wood, o))
    if done:
        out.append(poly([(w * 0.18, h * 0.1), (w * 0.82, h * 0.1), (w * 0.95, h * 0.85), (w * 0.05, h * 0.85)], wood, o))
        for k in range(1, 8):
            y = h * (0.1 + 0.75 * k / 8)
            x0 = w * (0.18 - 0.13 * k / 8)
            out.append(path(f"M{f(x0)} {f(y)} H{f(w - x0)}", "none", stroke("#5a4226", 1.2)))
        out.append(path(f"M{f(w * 0.05)} {f(h * 0.72)} V{f(h * 0.6)}", "none", stroke("#5a4226", 2)))
    else:
        out.append(poly([(w * 0.1, h * 0.78), (w * 0.9, h * 0.7), (w * 0.92, h * 0.8), (w * 0.08, h * 0.88)], wood, o))
    return "".join(out)


def rowboat(svg, w, h, done):
    if not done:
        return ""
    wood = svg.lin([(0, "#e8c08a"), (1, "#a8763a")])
    out = [ellipse(w / 2, h * 0.85, w * 0.45, h * 0.1, "#ffffff", 'opacity="0.3"')]
    out.append(path(f"M{f(w * 0.02)} {f(h * 0.35)} Q{f(w / 2)} {f(h * 0.45)} {f(w * 0.98)} {f(h * 0.3)} Q{f(w * 0.85)} {f(h * 0.85)} {f(w / 2)} {f(h * 0.85)} Q{f(w * 0.15)} {f(h * 0.85)} {f(w * 0.02)} {f(h * 0.35)} Z",
                    wood, stroke("#6a4218", 1.4)))
    out.append(path(f"M{f(w * 0.08)} {f(h * 0.5)} Q{f(w / 2)} {f(h * 0.6)} {f(w * 0.92)} {f(h * 0.45)}", "none", stroke("#ffffff", 3)))
    out.append(path(f"M{f(w * 0.3)} {f(h * 0.2)} L{f(w * 0.75)} {f(h * 0.95)}", "none", stroke("#8a5a2a", 3)))
    out.append(ellipse(w * 0.76, h * 0.95, 6, 3, "#8a5a2a"))
    return "".join(out)


def fountain(svg, w, h, done):
    st = svg.lin(STONE if done else OLD_STONE, 0, 0, 1, 0)
    o = stroke("#7a7264", 1.4)
    out = [shadow(svg, w / 2, h - 5, w * 0.46, 6)]
    out.append(path(f"M{f(w * 0.04)} {f(h * 0.72)} L{f(w * 0.08)} {f(h - 8)} Q{f(w / 2)} {f(h)} {f(w * 0.92)} {f(h - 8)} L{f(w * 0.96)} {f(h * 0.72)} Z", st, o))
    out.append(ellipse(w / 2, h * 0.72, w * 0.46, h * 0.08, st, o))
    out.append(rect(w * 0.44, h * 0.35, w * 0.12, h * 0.38, st, o))
    out.append(ellipse(w / 2, h * 0.35, w * 0.22, h * 0.05, st, o))
    if done:
        wg = svg.rad([(0, "#e8f8ff"), (1, "#6fb8d8")], 0.4, 0.4, 0.7)
        out.append(ellipse(w / 2, h * 0.72, w * 0.4, h * 0.05, wg))
        out.append(ellipse(w / 2, h * 0.35, w * 0.18, h * 0.03, wg))
    else:
        out.append(path(f"M{f(w * 0.2)} {f(h * 0.8)} l8 6 l-4 5 l9 4", "none", stroke("#6f665a", 1.2)))
    return "".join(out)


def fountain_water(w, h, cels=3):
    """The fountain's spray, three cels of falling drops, drawn over the bought fountain."""
    svg = Svg(w * cels, h)
    for i in range(cels):
        out = []
        for k in range(6):
            a = -150 + 20 * k
            t = ((i / cels) + k * 0.17) % 1.0
            cx = w / 2
            for d in range(4):
                u = (t + d * 0.25) % 1.0
                x = cx + math.cos(math.radians(a)) * (10 + 28 * u) * (1 if k % 2 else -1) * 0.8
                y = h * 0.25 - 30 * math.sin(math.pi * u) + 26 * u
                out.append(circle(x, y, 2.2, "#dff6ff", 'opacity="0.9"'))
        out.append(path(f"M{f(w / 2)} {f(h * 0.32)} V{f(h * 0.05)}", "none", 'stroke="#dff6ff" stroke-width="3" stroke-linecap="round" opacity="0.8"'))
        svg.add(f'<g transform="translate({w * i} 0)">{"".join(out)}</g>')
    return svg


def paper_lanterns(svg, w, h, done):
    wood = svg.lin(OLD_WOOD if not done else [(0, "#8a5a4a"), (1, "#4a2a22")], 0, 0, 1, 0)
    o = stroke("#2a1a14", 1.2)
    out = [shadow(svg, w * 0.05, h - 4, 10, 3, 0.4), shadow(svg, w * 0.95, h - 4, 10, 3, 0.4)]
    for x in (0.03, 0.93):
        out.append(rect(w * x, h * 0.1, 8, h * 0.9 - 4, wood, o))
    out.append(path(f"M{f(w * 0.05)} {f(h * 0.14)} Q{f(w / 2)} {f(h * 0.4)} {f(w * 0.95)} {f(h * 0.14)}", "none", stroke("#2a1a14", 1.3)))
    if done:
        colours = ["#ffb84a", "#ff7a6a", "#ffe07a", "#ff9ad8", "#ffb84a"]
        for k in range(5):
            t = (k + 1) / 6
            x = w * (0.05 + 0.9 * t)
            y = h * 0.14 + math.sin(t * math.pi) * h * 0.2
            gg = svg.rad([(0, (colours[k], 0.7)), (1, (colours[k], 0))])
            out.append(circle(x, y + 14, 24, gg))
            lg = svg.rad([(0, "#fffbe0"), (0.5, colours[k]), (1, "#c2552a")], 0.45, 0.4, 0.7)
            out.append(ellipse(x, y + 14, 10, 13, lg, stroke("#8a3a1a", 1)))
            out.append(rect(x - 5, y, 10, 3, "#3a2a1a"))
    return "".join(out)


def moon_gate(svg, w, h, done):
    st = svg.lin([(0, "#c8c8e0"), (1, "#6a6a8a")] if done else [(0, "#8a8aa0"), (1, "#4a4a60")], 0, 0, 1, 0)
    o = stroke("#2a2a44", 1.4)
    out = [shadow(svg, w / 2, h - 5, w * 0.48, 6, 0.4)]
    if done:
        r, ri = w * 0.48, w * 0.33
        cx, cy = w / 2, h * 0.52
        out.append(path(f"M{f(cx - r)} {f(h - 6)} L{f(cx - r)} {f(cy)} A{f(r)} {f(r)} 0 0 1 {f(cx + r)} {f(cy)} L{f(cx + r)} {f(h - 6)} L{f(cx + ri * 0.8)} {f(h - 6)} "
                        f"A{f(ri)} {f(ri)} 0 1 0 {f(cx - ri * 0.8)} {f(h - 6)} Z", st, o))
        for a in range(0, 181, 30):
            x1 = cx + math.cos(math.radians(180 + a)) * ri
            y1 = cy + math.sin(math.radians(180 + a)) * ri
            x2 = cx + math.cos(math.radians(180 + a)) * r
            y2 = cy + math.sin(math.radians(180 + a)) * r
            out.append(path(f"M{f(x1)} {f(y1)} L{f(x2)} {f(y2)}", "none", stroke("#4a4a6a", 1)))
        gg = svg.rad([(0, ("#fff8dc", 0.4)), (1, ("#fff8dc", 0))])
        out.append(circle(cx, cy + 6, ri * 0.95, gg))
    else:
        rnd = random.Random(12)
        for k in range(9):
            x = w * rnd.uniform(0.1, 0.9)
            y = h * rnd.uniform(0.75, 0.95)
            out.append(rect(x - 12, y - 8, 24, 14, st, f'rx="3" {o} transform="rotate({f(rnd.uniform(-30, 30))} {f(x)} {f(y)})"'))
    return "".join(out)


def stargazer(svg, w, h, done):
    wood = svg.lin([(0, "#8a5a4a"), (1, "#4a2a22")] if done else OLD_WOOD)
    o = stroke("#2a1a14", 1.2)
    out = [shadow(svg, w / 2, h - 4, w * 0.4, 4, 0.4)]
    for x in (0.15, 0.5, 0.85):
        out.append(path(f"M{f(w / 2)} {f(h * 0.45)} L{f(w * x)} {f(h - 5)}", "none", stroke("#4a2a22" if done else "#6f665a", 4)))
    if done:
        brass = svg.lin([(0, "#ffe08a"), (1, "#b8862a")], 0, 0, 0, 1)
        out.append(f'<g transform="rotate(-35 {f(w / 2)} {f(h * 0.42)})">' + rect(w * 0.05, h * 0.36, w * 0.9, h * 0.13, brass, f'rx="6" {stroke("#7a5214", 1.3)}')
                   + rect(w * 0.0, h * 0.33, w * 0.14, h * 0.19, brass, f'rx="4" {stroke("#7a5214", 1.3)}') + "</g>")
        out.append(circle(w / 2, h * 0.44, 5, "#7a5214"))
    return "".join(out)


def star_pool(svg, w, h, done):
    st = svg.lin([(0, "#b8b8d0"), (1, "#6a6a8a")], 0, 0, 1, 0)
    out = [ellipse(w / 2, h / 2, w * 0.48, h * 0.45, st, stroke("#2a2a44", 1.4))]
    if done:
        wg = svg.rad([(0, "#4a5aa8"), (1, "#141a4e")], 0.5, 0.4, 0.7)
        out.append(ellipse(w / 2, h / 2, w * 0.42, h * 0.36, wg))
        rnd = random.Random(2)
        for k in range(12):
            x = w / 2 + rnd.uniform(-0.35, 0.35) * w
            y = h / 2 + rnd.uniform(-0.25, 0.25) * h
            out.append(star(x, y, rnd.uniform(2, 4), "#fff8dc", 4, 0.35))
        out.append(circle(w * 0.62, h * 0.45, 7, "#fff8dc", 'opacity="0.85"'))
    else:
        out.append(ellipse(w / 2, h / 2, w * 0.42, h * 0.36, "#4a4a60"))
        out.append(path(f"M{f(w * 0.3)} {f(h * 0.5)} l10 4 l-3 6", "none", stroke("#2a2a44", 1.2)))
    return "".join(out)


def glow_pulse(w, h, colour):
    """A soft light laid over a bought decor, pulsed by its script."""
    svg = Svg(w, h)
    g = svg.rad([(0, (colour, 0.6)), (0.6, (colour, 0.2)), (1, (colour, 0))])
    svg.add(ellipse(w / 2, h / 2, w / 2, h / 2, g))
    return svg


DRAW = {"bench": bench, "birdbath": birdbath, "rose_arch": rose_arch, "well": well, "beehive": beehive,
        "scarecrow": scarecrow, "apple_cart": apple_cart, "water_pump": water_pump, "lily_pads": lily_pads,
        "jetty": jetty, "rowboat": rowboat, "fountain": fountain, "paper_lanterns": paper_lanterns,
        "moon_gate": moon_gate, "stargazer": stargazer, "star_pool": star_pool}


def picture(kind, w, h, done):
    svg = Svg(w, h)
    body = DRAW[kind](svg, w, h, done)
    if not body:
        return None
    svg.add(body)
    return svg
