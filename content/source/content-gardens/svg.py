"""Small SVG writer and the drawing pieces shared by the garden pictures."""
import math
import random

OUTLINE = "#2d5e25"


def f(v):
    """A number for SVG text."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def _id(self, kind):
        self.n += 1
        return f"{kind}{self.n}"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=None):
        gid = self._id("l")
        units = ""
        if user:
            units = ' gradientUnits="userSpaceOnUse"'
            x1, y1, x2, y2 = user
        s = "".join(self._stop(o, c) for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"{units}>{s}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        gid = self._id("r")
        extra = ""
        if fx is not None:
            extra += f' fx="{f(fx)}" fy="{f(fy)}"'
        if user:
            extra += ' gradientUnits="userSpaceOnUse"'
        s = "".join(self._stop(o, c) for o, c in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{extra}>{s}</radialGradient>')
        return f"url(#{gid})"

    @staticmethod
    def _stop(o, c):
        if isinstance(c, tuple):
            return f'<stop offset="{f(o)}" stop-color="{c[0]}" stop-opacity="{f(c[1])}"/>'
        return f'<stop offset="{f(o)}" stop-color="{c}"/>'

    def blur(self, sd, grow=50):
        fid = self._id("b")
        self.defs.append(f'<filter id="{fid}" x="-{grow}%" y="-{grow}%" width="{100 + 2 * grow}%" height="{100 + 2 * grow}%">'
                         f'<feGaussianBlur stdDeviation="{f(sd)}"/></filter>')
        return f"url(#{fid})"

    def clip_rect(self, x, y, w, h):
        cid = self._id("c")
        self.defs.append(f'<clipPath id="{cid}"><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"/></clipPath>')
        return f"url(#{cid})"

    def add(self, s):
        self.body.append(s)

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">\n'
                f'<defs>{"".join(self.defs)}</defs>\n' + "\n".join(self.body) + "\n</svg>\n")


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" {extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}" {extra}/>'


def path(d, fill="none", extra=""):
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def rect(x, y, w, h, fill, extra=""):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" fill="{fill}" {extra}/>'


def poly(points, fill, extra=""):
    return f'<polygon points="{pts(points)}" fill="{fill}" {extra}/>'


def stroke(color, width, cap="round"):
    return f'stroke="{color}" stroke-width="{f(width)}" stroke-linecap="{cap}" stroke-linejoin="round"'


def group(items, extra=""):
    return f"<g {extra}>" + "".join(items) + "</g>"


def shadow(svg, cx, cy, rx, ry, opacity=0.28):
    g = svg.rad([(0, ("#1f3a18", opacity)), (0.7, ("#1f3a18", opacity * 0.6)), (1, ("#1f3a18", 0))])
    return ellipse(cx, cy, rx, ry, g)


def leaf(svg, x, y, length, angle, width, fill, vein=True, outline=OUTLINE):
    """A pointed leaf from (x, y) along angle (degrees, 0 = up)."""
    a = math.radians(angle)
    dx, dy = math.sin(a), -math.cos(a)
    nx, ny = -dy, dx
    tx, ty = x + dx * length, y + dy * length
    c1 = (x + dx * length * 0.35 + nx * width, y + dy * length * 0.35 + ny * width)
    c2 = (x + dx * length * 0.35 - nx * width, y + dy * length * 0.35 - ny * width)
    d = (f"M{f(x)} {f(y)} Q{f(c1[0])} {f(c1[1])} {f(tx)} {f(ty)} Q{f(c2[0])} {f(c2[1])} {f(x)} {f(y)} Z")
    out = path(d, fill, stroke(outline, 1.1))
    if vein:
        out += path(f"M{f(x)} {f(y)} L{f(x + dx * length * 0.8)} {f(y + dy * length * 0.8)}", "none",
                    f'stroke="#ffffff" stroke-opacity="0.35" stroke-width="1"')
    return out


def stem(x0, y0, x1, y1, bend=0.0, color="#4f9c3c", width=2.2):
    mx, my = (x0 + x1) / 2 + bend, (y0 + y1) / 2
    return path(f"M{f(x0)} {f(y0)} Q{f(mx)} {f(my)} {f(x1)} {f(y1)}", "none", stroke(color, width))


def petal_flower(svg, cx, cy, r, petals, fill, edge, centre="#ffd660", centre_edge="#e59a2f",
                 petal_w=0.42, centre_r=0.32, turn=0.0, tilt=1.0):
    """A round flower head: petals around a disc; tilt < 1 squashes it."""
    items = []
    pw = r * petal_w
    for i in range(petals):
        ang = turn + 360.0 * i / petals
        items.append(ellipse(cx, cy - r * 0.55, pw, r * 0.55, fill,
                             f'{stroke(edge, 0.8)} transform="rotate({f(ang)} {f(cx)} {f(cy)})"'))
    items.append(circle(cx, cy, r * centre_r, centre, stroke(centre_edge, 0.8)))
    items.append(circle(cx - r * centre_r * 0.3, cy - r * centre_r * 0.3, r * centre_r * 0.35, "#ffffff", 'opacity="0.45"'))
    g = "".join(items)
    if tilt != 1.0:
        return f'<g transform="translate({f(cx)} {f(cy)}) scale(1 {f(tilt)}) translate({f(-cx)} {f(-cy)})">{g}</g>'
    return g


def blob_crown(svg, circles, fill, outline=OUTLINE, width=4):
    """Leafy mass from circles: a dark outline pass under a gradient pass."""
    under = "".join(circle(x, y, r, outline) for x, y, r in circles)
    over = "".join(circle(x, y, r, fill) for x, y, r in circles)
    return f'<g {stroke(outline, width)}>{under}</g><g>{over}</g>'


def cloud(svg, x, y, s, opacity, filt):
    parts = [(0, 0, 46, 20), (-30, 6, 30, 15), (34, 6, 34, 15), (6, -14, 28, 20)]
    return (f'<g transform="translate({f(x)} {f(y)}) scale({f(s)})" opacity="{f(opacity)}" filter="{filt}" fill="#ffffff">'
            + "".join(ellipse(a, b, c, d, "#ffffff") for a, b, c, d in parts) + "</g>")


def hill_path(y_left, points, y_right, bottom=600, width=800):
    """A smooth ridge through (x, y) points, closed at the bottom."""
    d = f"M0 {bottom} L0 {f(y_left)}"
    prev = (0, y_left)
    for x, y in points + [(width, y_right)]:
        mx = (prev[0] + x) / 2
        d += f" C{f(mx)} {f(prev[1])} {f(mx)} {f(y)} {f(x)} {f(y)}"
        prev = (x, y)
    d += f" L{width} {bottom} Z"
    return d


def star(cx, cy, r, fill, points=5, inner=0.45, extra=""):
    p = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.pi * i / points - math.pi / 2
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(p, fill, extra)
