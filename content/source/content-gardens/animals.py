"""Animals: ground animals as a 4-cel "body" sheet (0 still, 1 blink, 2 head turned, 3 both) and
flying animals as "fly" (wing beat), "turnforward" and "turnback" sheets, all facing left."""
import math

from svg import Svg, circle, ellipse, path, rect, poly, stroke, group, shadow, f

FLY_CELS = 6
TURN_CELS = 8


def eye(x, y, r, blink, colour="#2a1e12"):
    if blink:
        return path(f"M{f(x - r)} {f(y)} Q{f(x)} {f(y + r * 0.8)} {f(x + r)} {f(y)}", "none", stroke(colour, max(1.0, r * 0.5)))
    return circle(x, y, r, colour) + circle(x - r * 0.35, y - r * 0.35, r * 0.35, "#ffffff")


def fur(svg, light, mid, dark):
    return svg.rad([(0, light), (0.6, mid), (1, dark)], 0.4, 0.35, 0.75)


# --- ground animals ---------------------------------------------------------
# Each draws one cel of w x h with its feet on the bottom edge; "turn" moves the head.

def rabbit(svg, w, h, blink, turn):
    g = fur(svg, "#fbf3e6", "#d9c4a6", "#a88a64")
    o = stroke("#6b5030", 1.4)
    out = [shadow(svg, w / 2, h - 5, w * 0.4, 5)]
    out.append(ellipse(w * 0.55, h * 0.66, w * 0.3, h * 0.26, g, o))
    out.append(circle(w * 0.84, h * 0.62, w * 0.08, "#ffffff", o))
    hx = w * 0.32 + (w * 0.04 if turn else 0)
    hy = h * 0.45
    ang = 12 if turn else 0
    out.append(f'<g transform="rotate({ang} {f(hx)} {f(hy)})">')
    for ex, rot in ((hx - w * 0.06, -12), (hx + w * 0.05, 8)):
        out.append(ellipse(ex, hy - h * 0.3, w * 0.06, h * 0.2, g, f'{o} transform="rotate({rot} {f(ex)} {f(hy - h * 0.12)})"'))
        out.append(ellipse(ex, hy - h * 0.3, w * 0.025, h * 0.14, "#f7b8c6", f'transform="rotate({rot} {f(ex)} {f(hy - h * 0.12)})"'))
    out.append(ellipse(hx, hy, w * 0.16, h * 0.15, g, o))
    out.append(eye(hx - w * 0.06, hy - h * 0.02, w * 0.025, blink))
    out.append(circle(hx - w * 0.15, hy + h * 0.03, w * 0.02, "#e2739f"))
    out.append("</g>")
    out.append(ellipse(w * 0.3, h - 8, w * 0.08, h * 0.05, g, o))
    out.append(ellipse(w * 0.6, h - 7, w * 0.12, h * 0.05, g, o))
    return "".join(out)


def hedgehog(svg, w, h, blink, turn, night=False):
    sp = svg.rad([(0, "#a88a64"), (0.7, "#6b5030"), (1, "#3f2e1a")], 0.5, 0.4, 0.7)
    face = fur(svg, "#fbecd0", "#e0c49a", "#b8946a")
    out = [shadow(svg, w / 2, h - 4, w * 0.42, 5)]
    spikes = []
    for i in range(15):
        a = math.pi * (0.05 + 0.9 * i / 14)
        x = w * 0.55 - math.cos(a) * w * 0.36
        y = h * 0.68 - math.sin(a) * h * 0.5
        spikes.append((x, y))
    pts_ = [(w * 0.2, h * 0.82)] + spikes + [(w * 0.92, h * 0.82)]
    out.append(poly(pts_, sp, stroke("#3f2e1a", 1.4)))
    out.append(ellipse(w * 0.55, h * 0.7, w * 0.34, h * 0.22, sp))
    hx = w * 0.2 + (w * 0.02 if turn else 0)
    out.append(path(f"M{f(hx + w * 0.18)} {f(h * 0.5)} Q{f(hx - w * 0.05)} {f(h * 0.55)} {f(hx - w * 0.14)} {f(h * 0.74)} Q{f(hx)} {f(h * 0.86)} {f(hx + w * 0.2)} {f(h * 0.84)} Z",
                    face, stroke("#8a6a3f", 1.2)))
    out.append(circle(hx - w * 0.14, h * 0.74, w * 0.03, "#2a1e12"))
    out.append(eye(hx + w * 0.02, h * (0.62 if not turn else 0.6), w * 0.03, blink))
    for x in (0.35, 0.7):
        out.append(ellipse(w * x, h - 6, w * 0.05, h * 0.06, "#8a6a3f"))
    return "".join(out)


def cat(svg, w, h, blink, turn, colours=("#ffd8a8", "#f0a050", "#b8682a")):
    g = fur(svg, *colours)
    o = stroke("#7a3e1e", 1.4)
    out = [shadow(svg, w / 2, h - 5, w * 0.38, 5)]
    out.append(path(f"M{f(w * 0.75)} {f(h * 0.9)} Q{f(w * 0.98)} {f(h * 0.8)} {f(w * 0.9)} {f(h * 0.45)}", "none", stroke("#b8682a", 7)))
    out.append(ellipse(w * 0.55, h * 0.68, w * 0.26, h * 0.28, g, o))
    out.append(ellipse(w * 0.5, h * 0.75, w * 0.12, h * 0.16, "#fff4e0", 'opacity="0.8"'))
    hx, hy = w * 0.45 + (w * 0.05 if turn else 0), h * 0.32
    for ex, d in ((hx - w * 0.14, -1), (hx + w * 0.14, 1)):
        out.append(poly([(ex - w * 0.07, hy - h * 0.05), (ex + d * w * 0.02, hy - h * 0.26), (ex + w * 0.07, hy - h * 0.05)], g, o))
    out.append(ellipse(hx, hy, w * 0.22, h * 0.18, g, o))
    for k in (-1, 1):
        out.append(eye(hx + k * w * 0.08, hy - h * 0.01, w * 0.035, blink, "#3a5a1e"))
        out.append(path(f"M{f(hx + k * w * 0.1)} {f(hy + h * 0.07)} l{f(k * w * 0.14)} {f(-h * 0.02)} M{f(hx + k * w * 0.1)} {f(hy + h * 0.09)} l{f(k * w * 0.14)} {f(h * 0.02)}",
                        "none", stroke("#7a3e1e", 0.8)))
    out.append(poly([(hx - w * 0.025, hy + h * 0.04), (hx + w * 0.025, hy + h * 0.04), (hx, hy + h * 0.07)], "#e2739f"))
    for x in (0.42, 0.62):
        out.append(ellipse(w * x, h - 7, w * 0.07, h * 0.05, g, o))
    return "".join(out)


def hen(svg, w, h, blink, turn):
    g = fur(svg, "#ffffff", "#f4ead8", "#c9b89a")
    o = stroke("#8a7a5a", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.36, 5)]
    for x in (0.45, 0.6):
        out.append(path(f"M{f(w * x)} {f(h * 0.78)} V{f(h - 6)} l-5 3 M{f(w * x)} {f(h - 6)} l5 3", "none", stroke("#e59a2f", 2.2)))
    out.append(path(f"M{f(w * 0.85)} {f(h * 0.55)} Q{f(w * 0.98)} {f(h * 0.3)} {f(w * 0.8)} {f(h * 0.25)} Q{f(w * 0.75)} {f(h * 0.45)} {f(w * 0.7)} {f(h * 0.5)} Z", g, o))
    out.append(ellipse(w * 0.55, h * 0.6, w * 0.32, h * 0.22, g, o))
    out.append(path(f"M{f(w * 0.45)} {f(h * 0.58)} Q{f(w * 0.6)} {f(h * 0.72)} {f(w * 0.75)} {f(h * 0.58)}", "none", stroke("#c9b89a", 1.5)))
    hx, hy = w * 0.28 + (w * 0.03 if turn else 0), h * 0.36 - (h * 0.03 if turn else 0)
    out.append(circle(hx, hy, w * 0.13, g, o))
    out.append(path(f"M{f(hx - w * 0.08)} {f(hy - w * 0.1)} q4 -10 8 -2 q4 -9 8 0 q5 -7 6 4", "#e2433a", stroke("#a81e1a", 1)))
    out.append(poly([(hx - w * 0.12, hy), (hx - w * 0.22, hy + h * 0.03), (hx - w * 0.12, hy + h * 0.06)], "#f4b43a", stroke("#c2631a", 1)))
    out.append(ellipse(hx - w * 0.1, hy + h * 0.1, w * 0.03, h * 0.05, "#e2433a"))
    out.append(eye(hx - w * 0.03, hy - h * 0.02, w * 0.025, blink))
    return "".join(out)


def squirrel(svg, w, h, blink, turn):
    g = fur(svg, "#f4b478", "#d2763a", "#9a4a1e")
    o = stroke("#6a2e12", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.36, 5)]
    out.append(path(f"M{f(w * 0.6)} {f(h * 0.85)} C{f(w * 1.0)} {f(h * 0.8)} {f(w * 1.0)} {f(h * 0.2)} {f(w * 0.8)} {f(h * 0.1)} C{f(w * 0.65)} {f(h * 0.05)} {f(w * 0.6)} {f(h * 0.3)} {f(w * 0.75)} {f(h * 0.35)} C{f(w * 0.8)} {f(h * 0.5)} {f(w * 0.7)} {f(h * 0.65)} {f(w * 0.55)} {f(h * 0.7)} Z",
                    g, o))
    out.append(ellipse(w * 0.45, h * 0.68, w * 0.18, h * 0.22, g, o))
    out.append(ellipse(w * 0.4, h * 0.72, w * 0.08, h * 0.13, "#fff0d8"))
    hx, hy = w * 0.35 + (w * 0.03 if turn else 0), h * 0.4
    out.append(poly([(hx - w * 0.02, hy - h * 0.08), (hx + w * 0.04, hy - h * 0.22), (hx + w * 0.08, hy - h * 0.06)], g, o))
    out.append(ellipse(hx, hy, w * 0.13, h * 0.12, g, o))
    out.append(eye(hx - w * 0.04, hy - h * 0.01, w * 0.028, blink))
    out.append(circle(hx - w * 0.12, hy + h * 0.03, w * 0.018, "#3a1e0a"))
    out.append(ellipse(w * 0.32, h * 0.6, w * 0.05, h * 0.04, "#8a5a2a", o))
    for x in (0.38, 0.55):
        out.append(ellipse(w * x, h - 6, w * 0.06, h * 0.04, g, o))
    return "".join(out)


def goat(svg, w, h, blink, turn):
    g = fur(svg, "#ffffff", "#ece4d8", "#b8ad9a")
    o = stroke("#7a6a52", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.42, 6)]
    for x in (0.35, 0.45, 0.7, 0.8):
        out.append(rect(w * x - 3, h * 0.6, 7, h * 0.4 - 8, g, o))
        out.append(rect(w * x - 3, h - 12, 7, 6, "#5a4a3a"))
    out.append(ellipse(w * 0.58, h * 0.52, w * 0.3, h * 0.18, g, o))
    out.append(path(f"M{f(w * 0.88)} {f(h * 0.45)} l8 -8", "none", stroke("#b8ad9a", 4)))
    hx, hy = w * 0.22 + (w * 0.03 if turn else 0), h * 0.3
    out.append(path(f"M{f(hx + w * 0.04)} {f(hy - h * 0.08)} q6 -16 16 -16 M{f(hx + w * 0.09)} {f(hy - h * 0.06)} q8 -12 16 -8", "none", stroke("#a89a7a", 3.2)))
    out.append(ellipse(hx + w * 0.1, hy - h * 0.02, w * 0.06, h * 0.03, g, f'{o} transform="rotate(20 {f(hx + w * 0.1)} {f(hy)})"'))
    out.append(ellipse(hx, hy + h * 0.04, w * 0.1, h * 0.12, g, f'{o} transform="rotate(-20 {f(hx)} {f(hy)})"'))
    out.append(path(f"M{f(hx - w * 0.05)} {f(hy + h * 0.14)} l-2 12 l6 -4", "#d8cfc0", stroke("#a89a7a", 1)))
    out.append(eye(hx - w * 0.01, hy, w * 0.02, blink))
    return "".join(out)


def duck(svg, w, h, blink, turn):
    g = fur(svg, "#ffffff", "#f0ece0", "#c9c0a8")
    o = stroke("#8a8060", 1.4)
    out = [ellipse(w / 2, h - 8, w * 0.45, h * 0.09, "#ffffff", 'opacity="0.35"')]
    out.append(path(f"M{f(w * 0.15)} {f(h * 0.62)} Q{f(w * 0.2)} {f(h * 0.95)} {f(w * 0.55)} {f(h * 0.92)} Q{f(w * 0.92)} {f(h * 0.9)} {f(w * 0.95)} {f(h * 0.5)} Q{f(w * 0.8)} {f(h * 0.62)} {f(w * 0.6)} {f(h * 0.58)} Z", g, o))
    out.append(path(f"M{f(w * 0.45)} {f(h * 0.66)} Q{f(w * 0.65)} {f(h * 0.78)} {f(w * 0.85)} {f(h * 0.62)}", "none", stroke("#c9c0a8", 1.6)))
    hx, hy = w * 0.28 + (w * 0.02 if turn else 0), h * 0.32 + (h * 0.04 if turn else 0)
    hg = fur(svg, "#7fd08a", "#2f8f4a", "#1a5a2a")
    out.append(path(f"M{f(hx + w * 0.08)} {f(hy + h * 0.1)} L{f(w * 0.35)} {f(h * 0.65)}", "none", stroke("#2f8f4a", w * 0.12)))
    out.append(circle(hx, hy, w * 0.13, hg, stroke("#1a4a22", 1.2)))
    out.append(path(f"M{f(hx - w * 0.1)} {f(hy + h * 0.02)} Q{f(hx - w * 0.3)} {f(hy + h * 0.05)} {f(hx - w * 0.26)} {f(hy + h * 0.1)} Q{f(hx - w * 0.14)} {f(hy + h * 0.12)} {f(hx - w * 0.08)} {f(hy + h * 0.08)} Z",
                    "#f4b43a", stroke("#c2631a", 1)))
    out.append(eye(hx - w * 0.02, hy - h * 0.03, w * 0.025, blink))
    out.append(path(f"M{f(hx + w * 0.06)} {f(hy + h * 0.15)} h{f(w * 0.1)}", "none", stroke("#ffffff", 2.5)))
    return "".join(out)


def frog(svg, w, h, blink, turn):
    g = fur(svg, "#c8f08a", "#6fc24a", "#3f8a2a")
    o = stroke("#2d5e25", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.4, 5)]
    out.append(ellipse(w * 0.5, h * 0.68, w * 0.36, h * 0.26, g, o))
    out.append(ellipse(w * 0.5, h * 0.78, w * 0.24, h * 0.14, "#f4f8c8", 'opacity="0.8"'))
    lift = -h * 0.04 if turn else 0
    for k in (-1, 1):
        ex = w * 0.5 + k * w * 0.18
        out.append(circle(ex, h * 0.4 + lift, w * 0.12, g, o))
        if blink:
            out.append(path(f"M{f(ex - w * 0.07)} {f(h * 0.41 + lift)} h{f(w * 0.14)}", "none", stroke("#2d5e25", 2)))
        else:
            out.append(circle(ex, h * 0.4 + lift, w * 0.07, "#fff8d0"))
            out.append(circle(ex, h * 0.41 + lift, w * 0.04, "#1a1a10"))
    out.append(path(f"M{f(w * 0.32)} {f(h * 0.62)} Q{f(w * 0.5)} {f(h * 0.72)} {f(w * 0.68)} {f(h * 0.62)}", "none", stroke("#2d5e25", 1.6)))
    for k in (-1, 1):
        out.append(ellipse(w * 0.5 + k * w * 0.32, h - 8, w * 0.12, h * 0.06, g, o))
    return "".join(out)


def tortoise(svg, w, h, blink, turn):
    shell = svg.rad([(0, "#c8a86a"), (0.6, "#8a6a3a"), (1, "#5a4220")], 0.45, 0.3, 0.7)
    skin = fur(svg, "#d8e0a0", "#a8b86a", "#6a7a3a")
    o = stroke("#3f2e14", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.42, 5)]
    for x in (0.3, 0.72):
        out.append(ellipse(w * x, h - 9, w * 0.07, h * 0.1, skin, o))
    hx = w * 0.14 - (w * 0.04 if turn else 0)
    out.append(ellipse(hx, h * 0.62, w * 0.12, h * 0.13, skin, o))
    out.append(eye(hx - w * 0.04, h * 0.58, w * 0.022, blink))
    out.append(path(f"M{f(w * 0.15)} {f(h * 0.78)} Q{f(w * 0.2)} {f(h * 0.2)} {f(w * 0.55)} {f(h * 0.2)} Q{f(w * 0.9)} {f(h * 0.2)} {f(w * 0.92)} {f(h * 0.78)} Z", shell, o))
    for cx, cy in ((0.38, 0.5), (0.56, 0.42), (0.72, 0.55), (0.5, 0.66)):
        out.append(poly([(w * cx + 10 * math.cos(a * math.pi / 3), h * cy + 8 * math.sin(a * math.pi / 3)) for a in range(6)], "none", stroke("#5a4220", 1.2)))
    out.append(path(f"M{f(w * 0.15)} {f(h * 0.78)} H{f(w * 0.92)}", "none", stroke("#3f2e14", 2)))
    return "".join(out)


def owl(svg, w, h, blink, turn):
    g = fur(svg, "#d8c0a0", "#9a7a5a", "#5a4230")
    o = stroke("#3a2a1a", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.3, 4, 0.4)]
    out.append(ellipse(w / 2, h * 0.62, w * 0.32, h * 0.34, g, o))
    for i in range(4):
        out.append(path(f"M{f(w * 0.38)} {f(h * (0.55 + i * 0.08))} q{f(w * 0.06)} 5 {f(w * 0.12)} 0 q{f(w * 0.06)} 5 {f(w * 0.12)} 0", "none", stroke("#f4e4c8", 1.2)))
    tilt = 10 if turn else 0
    out.append(f'<g transform="rotate({tilt} {f(w / 2)} {f(h * 0.32)})">')
    out.append(ellipse(w / 2, h * 0.32, w * 0.3, h * 0.22, g, o))
    for k in (-1, 1):
        out.append(poly([(w / 2 + k * w * 0.12, h * 0.16), (w / 2 + k * w * 0.26, h * 0.04), (w / 2 + k * w * 0.27, h * 0.2)], g, o))
        out.append(circle(w / 2 + k * w * 0.13, h * 0.32, w * 0.12, "#f4e4c8", stroke("#9a7a5a", 1)))
        if blink:
            out.append(path(f"M{f(w / 2 + k * w * 0.13 - w * 0.07)} {f(h * 0.33)} q{f(w * 0.07)} 5 {f(w * 0.14)} 0", "none", stroke("#3a2a1a", 2)))
        else:
            out.append(circle(w / 2 + k * w * 0.13, h * 0.32, w * 0.07, "#ffc83a"))
            out.append(circle(w / 2 + k * w * 0.13, h * 0.32, w * 0.035, "#1a1208"))
    out.append(poly([(w * 0.47, h * 0.38), (w * 0.53, h * 0.38), (w / 2, h * 0.46)], "#e59a2f", stroke("#a8621a", 1)))
    out.append("</g>")
    for k in (-1, 1):
        out.append(path(f"M{f(w / 2 + k * w * 0.1)} {f(h - 8)} l-4 5 M{f(w / 2 + k * w * 0.1)} {f(h - 8)} l0 6 M{f(w / 2 + k * w * 0.1)} {f(h - 8)} l4 5", "none", stroke("#e59a2f", 2)))
    return "".join(out)


def fox(svg, w, h, blink, turn):
    g = fur(svg, "#ffb87a", "#e2702a", "#a8461a")
    o = stroke("#6a2a0e", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.42, 5, 0.4)]
    out.append(path(f"M{f(w * 0.7)} {f(h * 0.75)} C{f(w * 0.95)} {f(h * 0.85)} {f(w * 1.0)} {f(h * 0.55)} {f(w * 0.92)} {f(h * 0.45)} C{f(w * 0.88)} {f(h * 0.62)} {f(w * 0.8)} {f(h * 0.62)} {f(w * 0.68)} {f(h * 0.6)} Z", g, o))
    out.append(circle(w * 0.93, h * 0.47, w * 0.035, "#ffffff"))
    out.append(ellipse(w * 0.55, h * 0.64, w * 0.22, h * 0.24, g, o))
    out.append(ellipse(w * 0.5, h * 0.7, w * 0.09, h * 0.14, "#fff4e8"))
    hx, hy = w * 0.36 + (w * 0.04 if turn else 0), h * 0.34
    for k in (-1, 1):
        out.append(poly([(hx + k * w * 0.04, hy - h * 0.06), (hx + k * w * 0.12, hy - h * 0.26), (hx + k * w * 0.16, hy - h * 0.02)], g, o))
    out.append(path(f"M{f(hx - w * 0.16)} {f(hy - h * 0.04)} Q{f(hx)} {f(hy - h * 0.14)} {f(hx + w * 0.16)} {f(hy - h * 0.04)} Q{f(hx + w * 0.1)} {f(hy + h * 0.12)} {f(hx)} {f(hy + h * 0.17)} Q{f(hx - w * 0.1)} {f(hy + h * 0.12)} {f(hx - w * 0.16)} {f(hy - h * 0.04)} Z", g, o))
    out.append(path(f"M{f(hx - w * 0.09)} {f(hy + h * 0.05)} Q{f(hx)} {f(hy + h * 0.2)} {f(hx + w * 0.09)} {f(hy + h * 0.05)} Q{f(hx)} {f(hy + h * 0.1)} {f(hx - w * 0.09)} {f(hy + h * 0.05)} Z", "#fff4e8"))
    out.append(circle(hx, hy + h * 0.16, w * 0.022, "#1a1208"))
    for k in (-1, 1):
        out.append(eye(hx + k * w * 0.06, hy, w * 0.024, blink))
    for x in (0.45, 0.62):
        out.append(ellipse(w * x, h - 6, w * 0.05, h * 0.04, "#3a1e0e"))
    return "".join(out)


def badger(svg, w, h, blink, turn):
    g = fur(svg, "#c8c8d0", "#8a8a98", "#4a4a58")
    o = stroke("#2a2a32", 1.4)
    out = [shadow(svg, w / 2, h - 4, w * 0.44, 5, 0.4)]
    for x in (0.28, 0.42, 0.66, 0.8):
        out.append(rect(w * x - 4, h * 0.7, 9, h * 0.3 - 6, "#2a2a32"))
    out.append(ellipse(w * 0.58, h * 0.58, w * 0.34, h * 0.24, g, o))
    hx, hy = w * 0.2 + (w * 0.02 if turn else 0), h * 0.55
    out.append(path(f"M{f(hx + w * 0.16)} {f(hy - h * 0.18)} Q{f(hx - w * 0.05)} {f(hy - h * 0.16)} {f(hx - w * 0.14)} {f(hy + h * 0.06)} Q{f(hx)} {f(hy + h * 0.16)} {f(hx + w * 0.18)} {f(hy + h * 0.1)} Z", "#ffffff", o))
    out.append(path(f"M{f(hx + w * 0.14)} {f(hy - h * 0.16)} Q{f(hx + w * 0.02)} {f(hy - h * 0.08)} {f(hx - w * 0.1)} {f(hy + h * 0.02)} L{f(hx - w * 0.06)} {f(hy + h * 0.06)} Q{f(hx + w * 0.04)} {f(hy - h * 0.02)} {f(hx + w * 0.16)} {f(hy - h * 0.06)} Z", "#2a2a32"))
    out.append(circle(hx + w * 0.12, hy - h * 0.18, w * 0.035, "#2a2a32"))
    out.append(circle(hx - w * 0.14, hy + h * 0.06, w * 0.025, "#1a1a20"))
    if blink:
        out.append(path(f"M{f(hx + w * 0.0)} {f(hy - h * 0.03)} h{f(w * 0.05)}", "none", stroke("#ffffff", 1.5)))
    else:
        out.append(circle(hx + w * 0.025, hy - h * 0.03, w * 0.02, "#ffffff"))
    return "".join(out)


GROUND = {"rabbit": rabbit, "hedgehog": hedgehog, "cat": cat, "hen": hen, "squirrel": squirrel, "goat": goat,
          "duck": duck, "frog": frog, "tortoise": tortoise, "owl": owl, "fox": fox, "badger": badger}


def ground_sheet(kind, w, h):
    svg = Svg(w * 4, h)
    fn = GROUND[kind]
    for i, (blink, turn) in enumerate(((False, False), (True, False), (False, True), (True, True))):
        svg.add(f'<g transform="translate({w * i} 0)">{fn(svg, w, h, blink, turn)}</g>')
    return svg


# --- flying animals ---------------------------------------------------------
# Side view facing left, centred in the cel. phase 0..1 is the wing beat.

INSECTS = {
    # body, body edge, wing fill, wing edge, wing shape, stripes, glow
    "butterfly": ("#4a3a2a", "#2a1e12", "#ffb13b", "#c2631a", "butterfly", None, None),
    "bumblebee": ("#ffd23f", "#6a4a12", "#e8f4ff", "#8aa8c8", "bee", "#2a1e12", None),
    "honeybee": ("#f4b43a", "#6a4212", "#f4faff", "#9ab8d8", "bee", "#4a2a12", None),
    "dragonfly": ("#3fb8c8", "#1a5a6a", "#e8fbff", "#7ac8d8", "dragonfly", None, None),
    "moth": ("#d8c8b0", "#7a6a52", "#efe4d0", "#9a8a70", "moth", None, "#fff4c8"),
    "firefly": ("#5a4a3a", "#2a1e12", "#d8e8f0", "#8aa0b0", "bee", None, "#d8ff7a"),
}


def wing(svg, kind, cx, cy, size, open_, fill, edge, front=False, side=1):
    """One wing (or a pair in side view) rising from (cx, cy); open_ -1 .. 1 is its beat."""
    g = svg.rad([(0, "#ffffff"), (0.35, fill), (1, edge)], 0.3, 0.7, 0.9)
    if kind == "butterfly" or kind == "moth":
        up = path(f"M{f(cx)} {f(cy)} C{f(cx - size * 0.9)} {f(cy - size * 1.3)} {f(cx + size * 0.5)} {f(cy - size * 1.5)} {f(cx + size * 0.4)} {f(cy - size * 0.2)} Z",
                  g, stroke(edge, 1))
        low = path(f"M{f(cx)} {f(cy)} C{f(cx - size * 0.3)} {f(cy + size * 0.9)} {f(cx + size * 0.6)} {f(cy + size * 0.8)} {f(cx + size * 0.35)} {f(cy + size * 0.05)} Z",
                   g, stroke(edge, 1))
        spots = circle(cx - size * 0.05, cy - size * 0.8, size * 0.14, "#ffffff", 'opacity="0.7"')
        shape = up + low + spots
    elif kind == "dragonfly":
        shape = (ellipse(cx - size * 0.15, cy - size * 0.7, size * 0.16, size * 0.75, g, f'{stroke(edge, 0.8)} opacity="0.8" transform="rotate(-25 {f(cx)} {f(cy)})"')
                 + ellipse(cx + size * 0.2, cy - size * 0.65, size * 0.14, size * 0.7, g, f'{stroke(edge, 0.8)} opacity="0.8" transform="rotate(25 {f(cx)} {f(cy)})"'))
    else:
        shape = ellipse(cx + size * 0.1, cy - size * 0.55, size * 0.3, size * 0.55, g, f'{stroke(edge, 0.8)} opacity="0.85" transform="rotate(15 {f(cx)} {f(cy)})"')
    sy = open_
    if abs(sy) < 0.08:
        sy = 0.08 if sy >= 0 else -0.08
    return f'<g transform="translate({f(cx)} {f(cy)}) scale({f(side)} {f(sy)}) translate({f(-cx)} {f(-cy)})">{shape}</g>'


def insect_side(svg, kind, w, h, phase, squash=1.0, show_wings=True):
    body, body_edge, wfill, wedge, shape, stripes, glow = INSECTS[kind]
    cx, cy = w / 2, h * 0.58
    s = min(w, h) * 0.3
    out = []
    if glow:
        gg = svg.rad([(0, (glow, 0.8)), (1, (glow, 0))])
        out.append(circle(cx + s * 0.5, cy, s * (1.2 if kind == "firefly" else 0.9), gg))
    beat = math.cos(phase * 2 * math.pi)
    inner = f'<g transform="translate({f(cx)} 0) scale({f(squash)} 1) translate({f(-cx)} 0)">'
    out.append(inner)
    if show_wings:
        out.append(wing(svg, shape, cx, cy - s * 0.1, s * (1.8 if shape in ("butterfly", "moth") else 1.0), beat * 0.9 - 0.1, wfill, wedge))
    bg = svg.rad([(0, "#ffffff"), (0.3, body), (1, body_edge)], 0.4, 0.3, 0.8)
    if shape == "dragonfly":
        out.append(rect(cx, cy - s * 0.07, s * 1.5, s * 0.14, bg, f'rx="{f(s * 0.07)}" {stroke(body_edge, 0.8)}'))
        out.append(ellipse(cx, cy, s * 0.3, s * 0.18, bg, stroke(body_edge, 1)))
        head = cx - s * 0.35
    elif shape == "bee":
        out.append(ellipse(cx + s * 0.15, cy, s * 0.55, s * 0.38, bg, stroke(body_edge, 1)))
        if stripes:
            for k in (0, 1):
                out.append(path(f"M{f(cx + s * (0.05 + k * 0.3))} {f(cy - s * 0.35)} q{f(s * 0.1)} {f(s * 0.35)} 0 {f(s * 0.7)}", "none", stroke(stripes, s * 0.14, "butt")))
        head = cx - s * 0.45
    else:
        out.append(ellipse(cx + s * 0.3, cy + s * 0.05, s * 0.6, s * 0.14, bg, stroke(body_edge, 1)))
        head = cx - s * 0.32
    if glow and kind == "firefly":
        gg2 = svg.rad([(0, "#ffffe0"), (1, glow)])
        out.append(ellipse(cx + s * 0.55, cy + s * 0.05, s * 0.25, s * 0.22, gg2))
    out.append(circle(head, cy - s * 0.02, s * 0.2, bg, stroke(body_edge, 1)))
    out.append(circle(head - s * 0.08, cy - s * 0.06, s * 0.07, "#1a1208"))
    out.append(circle(head - s * 0.1, cy - s * 0.08, s * 0.025, "#ffffff"))
    out.append(path(f"M{f(head)} {f(cy - s * 0.18)} q{f(-s * 0.2)} {f(-s * 0.3)} {f(-s * 0.35)} {f(-s * 0.35)} M{f(head + s * 0.05)} {f(cy - s * 0.18)} q{f(-s * 0.1)} {f(-s * 0.35)} {f(-s * 0.2)} {f(-s * 0.42)}",
                    "none", stroke(body_edge, 1)))
    if show_wings and shape in ("bee",):
        out.append(wing(svg, shape, cx + s * 0.1, cy - s * 0.15, s * 0.8, beat * 0.8 + 0.1, wfill, wedge))
    out.append("</g>")
    return "".join(out)


def insect_front(svg, kind, w, h, phase, back=False):
    """Seen from the front (or the back): wings spread to both sides."""
    body, body_edge, wfill, wedge, shape, stripes, glow = INSECTS[kind]
    cx, cy = w / 2, h * 0.58
    s = min(w, h) * 0.3
    out = []
    if glow:
        gg = svg.rad([(0, (glow, 0.8)), (1, (glow, 0))])
        out.append(circle(cx, cy, s * 1.1, gg))
    beat = 0.6 + 0.4 * math.cos(phase * 2 * math.pi)
    size = s * (1.5 if shape in ("butterfly", "moth") else 0.9)
    for side in (-1, 1):
        g = svg.rad([(0, "#ffffff"), (0.35, wfill), (1, wedge)], 0.3, 0.5, 0.9)
        out.append(f'<g transform="translate({f(cx)} {f(cy)}) scale({f(side * beat)} 1)">'
                   + path(f"M0 0 C{f(size * 0.4)} {f(-size * 1.2)} {f(size * 1.4)} {f(-size * 0.9)} {f(size * 1.1)} {f(-size * 0.1)} C{f(size * 1.2)} {f(size * 0.5)} {f(size * 0.4)} {f(size * 0.6)} 0 0 Z",
                          g, stroke(wedge, 1) + ' opacity="0.9"') + "</g>")
    bg = svg.rad([(0, "#ffffff"), (0.3, body), (1, body_edge)], 0.4, 0.3, 0.8)
    out.append(ellipse(cx, cy + s * 0.2, s * 0.16, s * 0.45, bg, stroke(body_edge, 1)))
    out.append(circle(cx, cy - s * 0.2, s * 0.2, bg, stroke(body_edge, 1)))
    if not back:
        for k in (-1, 1):
            out.append(circle(cx + k * s * 0.09, cy - s * 0.22, s * 0.06, "#1a1208"))
    return "".join(out)


def robin_side(svg, w, h, phase, squash=1.0):
    cx, cy = w / 2, h * 0.55
    s = min(w, h) * 0.32
    g = svg.rad([(0, "#c8b090"), (0.6, "#8a6a4a"), (1, "#5a4230")], 0.4, 0.3, 0.8)
    red = svg.rad([(0, "#ffb08a"), (1, "#e2552a")], 0.4, 0.4, 0.7)
    beat = math.cos(phase * 2 * math.pi)
    out = [f'<g transform="translate({f(cx)} 0) scale({f(squash)} 1) translate({f(-cx)} 0)">']
    out.append(poly([(cx + s * 0.6, cy - s * 0.05), (cx + s * 1.3, cy - s * 0.2), (cx + s * 1.25, cy + s * 0.15)], g, stroke("#3a2a1a", 1)))
    out.append(ellipse(cx + s * 0.1, cy, s * 0.7, s * 0.45, g, stroke("#3a2a1a", 1.2)))
    out.append(ellipse(cx - s * 0.25, cy + s * 0.1, s * 0.4, s * 0.32, red))
    out.append(circle(cx - s * 0.55, cy - s * 0.2, s * 0.32, g, stroke("#3a2a1a", 1.2)))
    out.append(ellipse(cx - s * 0.6, cy - s * 0.05, s * 0.22, s * 0.17, red))
    out.append(poly([(cx - s * 0.85, cy - s * 0.25), (cx - s * 1.15, cy - s * 0.18), (cx - s * 0.85, cy - s * 0.1)], "#3a2a1a"))
    out.append(circle(cx - s * 0.62, cy - s * 0.28, s * 0.07, "#1a1208"))
    out.append(circle(cx - s * 0.64, cy - s * 0.3, s * 0.025, "#ffffff"))
    wy = beat * 0.9
    if abs(wy) < 0.1:
        wy = 0.1
    wg = svg.lin([(0, "#a88a6a"), (1, "#5a4230")])
    out.append(f'<g transform="translate({f(cx + s * 0.1)} {f(cy - s * 0.1)}) scale(1 {f(wy)})">'
               + path(f"M{f(-s * 0.4)} 0 C{f(-s * 0.3)} {f(-s * 1.3)} {f(s * 0.8)} {f(-s * 1.2)} {f(s * 0.8)} {f(-s * 0.2)} Z", wg, stroke("#3a2a1a", 1))
               + "</g>")
    out.append("</g>")
    return "".join(out)


def robin_front(svg, w, h, phase, back=False):
    cx, cy = w / 2, h * 0.55
    s = min(w, h) * 0.32
    g = svg.rad([(0, "#c8b090"), (0.6, "#8a6a4a"), (1, "#5a4230")], 0.4, 0.3, 0.8)
    red = svg.rad([(0, "#ffb08a"), (1, "#e2552a")], 0.4, 0.4, 0.7)
    beat = 0.6 + 0.4 * math.cos(phase * 2 * math.pi)
    wg = svg.lin([(0, "#a88a6a"), (1, "#5a4230")])
    out = []
    for side in (-1, 1):
        out.append(f'<g transform="translate({f(cx)} {f(cy - s * 0.1)}) scale({f(side * beat)} 1)">'
                   + path(f"M0 0 C{f(s * 0.3)} {f(-s * 0.9)} {f(s * 1.4)} {f(-s * 0.7)} {f(s * 1.3)} {f(-s * 0.1)} Z", wg, stroke("#3a2a1a", 1)) + "</g>")
    out.append(ellipse(cx, cy + s * 0.1, s * 0.45, s * 0.55, g, stroke("#3a2a1a", 1.2)))
    if not back:
        out.append(ellipse(cx, cy + s * 0.15, s * 0.32, s * 0.38, red))
    out.append(circle(cx, cy - s * 0.45, s * 0.3, g, stroke("#3a2a1a", 1.2)))
    if not back:
        for k in (-1, 1):
            out.append(circle(cx + k * s * 0.12, cy - s * 0.5, s * 0.06, "#1a1208"))
        out.append(poly([(cx - s * 0.07, cy - s * 0.4), (cx + s * 0.07, cy - s * 0.4), (cx, cy - s * 0.28)], "#3a2a1a"))
    return "".join(out)


def flyer_side(svg, kind, w, h, phase, squash=1.0):
    if kind == "robin":
        return robin_side(svg, w, h, phase, squash)
    return insect_side(svg, kind, w, h, phase, squash)


def flyer_front(svg, kind, w, h, phase, back=False):
    if kind == "robin":
        return robin_front(svg, w, h, phase, back)
    return insect_front(svg, kind, w, h, phase, back)


def fly_sheet(kind, w, h):
    svg = Svg(w * FLY_CELS, h)
    for i in range(FLY_CELS):
        svg.add(f'<g transform="translate({w * i} 0)">{flyer_side(svg, kind, w, h, i / FLY_CELS)}</g>')
    return svg


def turn_sheet(kind, w, h, back):
    """Side view turning to face the viewer (or away) at the middle cel and back to the side:
    the turn word mirrors every part half way through, so the second half ends facing the other way."""
    svg = Svg(w * TURN_CELS, h)
    for i in range(TURN_CELS):
        t = i / (TURN_CELS - 1)
        a = math.pi * t
        c = abs(math.cos(a))
        cel = []
        if c > 0.25:
            cel.append(f'<g opacity="{f(min(1, (c - 0.25) / 0.5))}">{flyer_side(svg, kind, w, h, 0.0, max(0.2, c))}</g>')
        if c < 0.75:
            cel.append(f'<g opacity="{f(min(1, (0.75 - c) / 0.5))}">{flyer_front(svg, kind, w, h, 0.2, back)}</g>')
        svg.add(f'<g transform="translate({w * i} 0)">{"".join(cel)}</g>')
    return svg


RUSTLE_PHASES = [0.0, 0.07, 0.14, 0.21, 0.14, 0.07]


def rustle_sheet(kind, w, h):
    """Resting: the wings open a little and fold again (the flight parts are hidden meanwhile)."""
    svg = Svg(w * len(RUSTLE_PHASES), h)
    for i, phase in enumerate(RUSTLE_PHASES):
        svg.add(f'<g transform="translate({w * i} 0)">{flyer_side(svg, kind, w, h, phase)}</g>')
    return svg
