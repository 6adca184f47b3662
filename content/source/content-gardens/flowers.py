"""The puzzle's flower tiles: one sheet per garden, a row per colour and a column per highlight frame.
Every colour has its own shape as well as its own hue, so the rows stay apart for every eye."""
import math

from svg import Svg, circle, ellipse, path, poly, stroke, f, star

CEL = 60
FRAMES = 6

# (petal fill, petal edge, centre, shape) per colour
COLOURS = [
    ("#ff5a6a", "#b8243f", "#ffd660", "round5"),
    ("#ffa03a", "#c2631a", "#fff0a0", "pointed8"),
    ("#ffe04a", "#c29a1a", "#c2631a", "daisy12"),
    ("#ffffff", "#9aa8b8", "#ffd660", "bell"),
    ("#5aa0ff", "#2a5ac0", "#fff8d0", "star5"),
    ("#b07ae8", "#6a3ab0", "#ffe8a0", "cross4"),
    ("#ff8ad0", "#c0408f", "#ffffff", "heart6"),
]

STYLE = {
    # backing under the flower, highlight glow colour
    "cottage": ("leaves", "#fff6c0"),
    "orchard": ("twig", "#ffe0c0"),
    "waterside": ("pad", "#d8f4ff"),
    "moonlight": ("halo", "#e8e0ff"),
}


def petals(svg, cx, cy, r, shape, fill, edge, turn):
    g = svg.rad([(0, "#ffffff"), (0.35, fill), (1, edge)], 0.5, 0.5, 0.65)
    out = []
    o = stroke(edge, 1.2)
    if shape == "round5":
        for i in range(5):
            a = turn + i * 72
            out.append(circle(cx + r * 0.48 * math.sin(math.radians(a)), cy - r * 0.48 * math.cos(math.radians(a)), r * 0.46, g, o))
    elif shape == "pointed8":
        for i in range(8):
            a = turn + i * 45
            out.append(path(f"M{f(cx)} {f(cy)} Q{f(cx - r * 0.35)} {f(cy - r * 0.5)} {f(cx)} {f(cy - r)} Q{f(cx + r * 0.35)} {f(cy - r * 0.5)} {f(cx)} {f(cy)} Z",
                            g, f'{o} transform="rotate({f(a)} {f(cx)} {f(cy)})"'))
    elif shape == "daisy12":
        for i in range(12):
            a = turn + i * 30
            out.append(ellipse(cx, cy - r * 0.55, r * 0.16, r * 0.45, g, f'{stroke(edge, 0.9)} transform="rotate({f(a)} {f(cx)} {f(cy)})"'))
    elif shape == "bell":
        out.append(path(f"M{f(cx - r * 0.75)} {f(cy + r * 0.55)} Q{f(cx - r * 0.8)} {f(cy - r * 0.9)} {f(cx)} {f(cy - r * 0.9)} Q{f(cx + r * 0.8)} {f(cy - r * 0.9)} {f(cx + r * 0.75)} {f(cy + r * 0.55)} "
                        f"L{f(cx + r * 0.45)} {f(cy + r * 0.35)} L{f(cx + r * 0.2)} {f(cy + r * 0.6)} L{f(cx)} {f(cy + r * 0.38)} L{f(cx - r * 0.2)} {f(cy + r * 0.6)} L{f(cx - r * 0.45)} {f(cy + r * 0.35)} Z",
                        g, f'{o} transform="rotate({f(turn * 0.3)} {f(cx)} {f(cy)})"'))
        return "".join(out)
    elif shape == "star5":
        out.append(star(cx, cy, r, g, 5, 0.5, f'{o} transform="rotate({f(turn)} {f(cx)} {f(cy)})"'))
    elif shape == "cross4":
        for i in range(4):
            a = turn + 45 + i * 90
            out.append(ellipse(cx, cy - r * 0.5, r * 0.36, r * 0.52, g, f'{o} transform="rotate({f(a)} {f(cx)} {f(cy)})"'))
    elif shape == "heart6":
        for i in range(6):
            a = turn + i * 60
            out.append(path(f"M{f(cx)} {f(cy)} C{f(cx - r * 0.6)} {f(cy - r * 0.4)} {f(cx - r * 0.35)} {f(cy - r * 1.05)} {f(cx)} {f(cy - r * 0.75)} "
                            f"C{f(cx + r * 0.35)} {f(cy - r * 1.05)} {f(cx + r * 0.6)} {f(cy - r * 0.4)} {f(cx)} {f(cy)} Z", g, f'{o} transform="rotate({f(a)} {f(cx)} {f(cy)})"'))
    return "".join(out)


def backing(svg, style, cx, cy, r):
    if style == "leaves":
        g = svg.lin([(0, "#a5dc7c"), (1, "#3f8534")], 0, 0, 1, 1)
        return "".join(ellipse(cx, cy - r * 0.7, r * 0.28, r * 0.62, g, f'{stroke("#2d5e25", 1)} transform="rotate({a} {f(cx)} {f(cy)})"')
                       for a in (40, 160, 280))
    if style == "twig":
        g = svg.lin([(0, "#b8e07c"), (1, "#4f8a2a")], 0, 0, 1, 1)
        return (path(f"M{f(cx - r)} {f(cy + r * 0.9)} Q{f(cx)} {f(cy + r * 0.5)} {f(cx + r * 0.9)} {f(cy + r * 0.7)}", "none", stroke("#7a5a3a", 3))
                + ellipse(cx + r * 0.7, cy + r * 0.45, r * 0.3, r * 0.16, g, stroke("#2d5e25", 1))
                + ellipse(cx - r * 0.75, cy + r * 0.55, r * 0.3, r * 0.16, g, stroke("#2d5e25", 1)))
    if style == "pad":
        g = svg.rad([(0, "#a5dc7c"), (1, "#2f7a3a")], 0.4, 0.4, 0.7)
        py = cy + r * 0.15
        rx, ry = r * 1.05, r * 0.78
        p1 = (cx + rx * math.cos(math.radians(25)), py + ry * math.sin(math.radians(25)))
        p2 = (cx + rx * math.cos(math.radians(-5)), py + ry * math.sin(math.radians(-5)))
        return path(f"M{f(cx)} {f(py)} L{f(p1[0])} {f(p1[1])} A{f(rx)} {f(ry)} 0 1 1 {f(p2[0])} {f(p2[1])} Z", g, stroke("#1f5a2a", 1))
    g = svg.rad([(0, ("#ffffff", 0.55)), (1, ("#ffffff", 0))])
    return circle(cx, cy, r * 1.25, g)


def sheet(garden):
    style, glow = STYLE[garden]
    svg = Svg(CEL * FRAMES, CEL * len(COLOURS))
    for row, (fill, edge, centre, shape) in enumerate(COLOURS):
        for col in range(FRAMES):
            # The board plays the frames forth and back: rest at the first, full glow at the last.
            t = col / (FRAMES - 1)
            cx, cy = CEL / 2, CEL / 2
            pulse = 0.5 - 0.5 * math.cos(math.pi * t)
            r = CEL * (0.36 + 0.03 * pulse)
            out = [f'<g transform="translate({col * CEL} {row * CEL})">']
            if pulse > 0:
                gg = svg.rad([(0, (glow, 0.85 * pulse)), (1, (glow, 0))])
                out.append(circle(cx, cy, CEL * 0.5, gg))
            out.append(ellipse(cx + 2, cy + r * 0.9, r * 0.8, r * 0.2, "#1f3a18", 'opacity="0.2"'))
            out.append(backing(svg, style, cx, cy, r))
            out.append(petals(svg, cx, cy, r, shape, fill, edge, 24 * t if shape != "bell" else 14 * math.sin(math.pi * t)))
            if shape != "bell":
                cg = svg.rad([(0, "#ffffff"), (0.4, centre), (1, centre)], 0.4, 0.4, 0.6)
                out.append(circle(cx, cy, r * 0.24, cg, stroke("#a8761a", 1)))
            else:
                out.append(circle(cx, cy + r * 0.55, r * 0.12, centre, stroke("#a8761a", 0.8)))
            out.append("</g>")
            svg.add("".join(out))
    return svg
