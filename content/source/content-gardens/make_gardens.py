#!/usr/bin/env python3
"""Writes the gardens' content from the tables below: the pictures (content/images/gardens/*.svg),
content/properties/game.xml, and the fragments assets.d, localization.d and animations.d named
content-gardens.xml. Run from anywhere: python3 make_gardens.py"""
import math
import os
import random
import re

import animals
import decor
import flowers
import plants
import scenes
from svg import Svg, star

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join(CONTENT, "images", "gardens")
PROPS = os.path.join(CONTENT, "properties")
ICON = 56
# flying animals that open and fold their wings while they rest
RUSTLE = {"butterfly", "moth"}
BACKDROP_HIDES = {"orchard_apple", "moonlight_tree"}
GAME = ' game="1"'
NOSWAY = ' sway="0"'

# Garden types: close rect, far rect (left, right, top, bottom), scales, edge limits.
TYPES = {
    "meadow": ((0, 800, 240, 505), (50, 750, 90, 330), 1.0, 0.66, 8, 792),
    "lakeside": ((0, 800, 230, 505), (40, 760, 80, 300), 1.0, 0.6, 8, 792),
    "terrace": ((0, 800, 220, 505), (70, 730, 90, 320), 1.0, 0.64, 8, 792),
}

# Plants: name -> (picture w, h, size, cost, sway)
PLANTS = {
    "daisies": (64, 72, 1, 25, True), "tulips": (60, 92, 1, 30, True), "poppies": (62, 84, 1, 30, True),
    "lavender": (66, 92, 2, 55, True), "foxgloves": (66, 132, 2, 60, True), "hollyhocks": (62, 152, 3, 85, True),
    "rose_bush": (104, 92, 3, 90, False), "sunflower": (72, 172, 2, 60, True),
    "marigolds": (62, 66, 1, 35, True), "pumpkins": (104, 72, 2, 70, False), "berry_bush": (98, 86, 3, 100, False),
    "plum_tree": (160, 222, 5, 180, False), "pear_tree": (160, 232, 5, 190, False), "apple_tree": (170, 232, 6, 220, False),
    "cherry_tree": (170, 232, 6, 240, False),
    "marsh_marigolds": (66, 62, 1, 40, True), "bluebells": (62, 82, 1, 40, True), "irises": (62, 112, 2, 75, True),
    "astilbe": (62, 92, 2, 70, True), "hostas": (92, 66, 2, 80, True), "ferns": (92, 92, 3, 110, True),
    "cattails": (58, 142, 3, 100, True), "hydrangea": (102, 90, 4, 150, False),
    "evening_primroses": (62, 78, 1, 50, True), "moonflowers": (66, 82, 2, 90, True), "night_phlox": (62, 102, 2, 90, True),
    "glow_lilies": (66, 102, 3, 130, True), "silver_sage": (82, 82, 3, 120, True), "white_roses": (104, 92, 4, 170, False),
    "topiary": (72, 132, 5, 220, False),
}

# Ground animals: name -> (cel w, h, size, cost, limit, x, y, [(dx, dy) for the 2nd, 3rd copy])
GROUND = {
    "rabbit": (90, 80, 3, 150, 2, 450, 400, [(100, 5)]),
    "hedgehog": (90, 70, 2, 110, 2, 200, 420, [(-45, -62)]),
    "cat": (90, 90, 4, 220, 1, 370, 398, []),
    "hen": (80, 80, 2, 120, 3, 430, 405, [(70, 0), (140, -20)]),
    "squirrel": (80, 80, 3, 180, 2, 180, 415, [(420, -70)]),
    "goat": (110, 100, 5, 320, 1, 600, 332, []),
    "duck": (90, 70, 3, 220, 3, 270, 392, [(95, 32), (75, -12)]),
    "frog": (70, 60, 2, 150, 2, 470, 380, [(110, 20)]),
    "tortoise": (90, 70, 4, 300, 1, 152, 412, []),
    "owl": (70, 90, 5, 420, 1, 435, 318, []),
    "fox": (100, 90, 5, 450, 1, 575, 398, []),
    "badger": (100, 70, 3, 260, 2, 330, 415, [(0, -60)]),
}

# Flying animals: name -> (cel size, size, cost, limit, fly-speed, scale, landing spots (x, y, z, if))
FLYING = {
    "butterfly": (64, 1, 60, 3, 1.6, 1.0, [(212, 198, 335, "rose_arch"), (561, 397, 494, "birdbath"), (650, 300, 505, ""),
                                            (545, 322, 388, "bench")]),
    "bumblebee": (60, 1, 50, 3, 2.0, 0.8, [(237, 232, 335, "rose_arch"), (392, 326, 464, "well"), (700, 330, 505, "")]),
    "robin": (80, 2, 140, 2, 2.4, 1.0, [(388, 340, 450, "scarecrow"), (160, 300, 505, ""), (770, 362, 470, "water_pump")]),
    "honeybee": (60, 1, 70, 3, 2.0, 0.8, [(312, 312, 382, "beehive"), (170, 330, 505, ""), (325, 405, 490, "apple_cart")]),
    "dragonfly": (70, 2, 170, 3, 2.6, 1.0, [(430, 418, 400, "lily_pads"), (440, 325, 418, "jetty"), (250, 392, 500, ""),
                                            (650, 330, 500, "")]),
    "moth": (64, 2, 180, 3, 1.5, 0.9, [(350, 272, 340, "paper_lanterns"), (580, 296, 454, "moon_gate"), (470, 405, 500, "")]),
    "firefly": (56, 1, 100, 3, 1.3, 0.7, [(225, 455, 492, "star_pool"), (170, 330, 500, ""), (690, 380, 472, "stargazer")]),
}

# Decor: name -> (w, h, x, y, z, size, cost)
DECOR = {
    "rose_arch": (112, 150, 156, 186, 335, 4, 240), "bench": (130, 72, 480, 316, 388, 3, 180),
    "birdbath": (72, 102, 525, 392, 494, 4, 260), "well": (124, 142, 330, 322, 464, 5, 320),
    "beehive": (64, 84, 280, 298, 382, 4, 300), "scarecrow": (92, 150, 380, 300, 450, 4, 320),
    "apple_cart": (150, 100, 250, 390, 490, 5, 380), "water_pump": (62, 112, 718, 360, 470, 6, 420),
    "lily_pads": (180, 60, 350, 402, 400, 5, 380), "jetty": (90, 100, 430, 318, 418, 6, 460),
    "rowboat": (110, 52, 250, 432, 470, 5, 420), "fountain": (104, 124, 140, 280, 404, 6, 500),
    "paper_lanterns": (210, 96, 296, 244, 340, 6, 520), "moon_gate": (150, 162, 505, 292, 454, 7, 640),
    "stargazer": (92, 122, 675, 350, 472, 5, 480), "star_pool": (150, 62, 150, 430, 492, 7, 600),
}

GARDENS = [
    # name, type, thresholds (plant, animal, decor), plants, animals, decor, forbidden polygons
    ("cottage", "meadow", (10, 12, 16), (4, 5, 6), (4, 5, 6),
     ["daisies", "tulips", "poppies", "lavender", "foxgloves", "sunflower", "hollyhocks", "rose_bush"],
     ["bumblebee", "butterfly", "hedgehog", "rabbit", "cat"],
     ["bench", "rose_arch", "birdbath", "well"],
     [[(135, 318), (165, 318), (215, 380), (290, 450), (370, 525), (410, 600), (300, 600), (290, 530), (230, 450), (170, 380)]]),
    ("orchard", "meadow", (14, 16, 20), (5, 6, 8), (5, 6, 7),
     ["marigolds", "sunflower", "pumpkins", "berry_bush", "plum_tree", "pear_tree", "apple_tree", "cherry_tree"],
     ["honeybee", "hen", "robin", "squirrel", "goat"],
     ["beehive", "scarecrow", "apple_cart", "water_pump"],
     [[(440, 318), (470, 318), (500, 380), (560, 430), (640, 480), (800, 575), (800, 600), (690, 600), (600, 525), (540, 480), (460, 400)]]),
    ("waterside", "lakeside", (16, 18, 22), (6, 7, 8), (6, 7, 8),
     ["marsh_marigolds", "bluebells", "irises", "astilbe", "hostas", "ferns", "cattails", "hydrangea"],
     ["frog", "dragonfly", "duck", "tortoise"],
     ["lily_pads", "rowboat", "jetty", "fountain"],
     "pond"),
    ("moonlight", "terrace", (18, 20, 26), (6, 8, 10), (7, 8, 9),
     ["evening_primroses", "lavender", "moonflowers", "night_phlox", "glow_lilies", "silver_sage", "white_roses", "topiary"],
     ["firefly", "moth", "badger", "owl", "fox"],
     ["paper_lanterns", "stargazer", "star_pool", "moon_gate"],
     [[(380, 318), (420, 318), (440, 420), (470, 600), (330, 600), (360, 420)]]),
]

TITLES = {
    "cottage": ("Cottage Garden", "A sunny lawn by a little cottage, with a stone path to the door."),
    "orchard": ("The Orchard", "Fruit trees, a red barn and a cart track through the long grass."),
    "waterside": ("Waterside", "A quiet pond under a willow, with reeds and dragonflies."),
    "moonlight": ("Moon Garden", "A garden for the night: lanterns, a pavilion and flowers that glow."),
}

INFO = {
    "daisies": ("Daisies", "Cheerful white daisies that open with the sun."),
    "tulips": ("Tulips", "A bunch of red, yellow and orange tulips."),
    "poppies": ("Poppies", "Bright red poppies with dark hearts."),
    "lavender": ("Lavender", "Sweet-smelling lavender that the bees adore."),
    "foxgloves": ("Foxgloves", "Tall spires of pink bell flowers."),
    "hollyhocks": ("Hollyhocks", "Old-fashioned hollyhocks as tall as the fence."),
    "rose_bush": ("Rose Bush", "A rounded bush full of red roses."),
    "sunflower": ("Sunflower", "A giant sunflower that follows the sun."),
    "marigolds": ("Marigolds", "Little golden marigolds for the edge of a bed."),
    "pumpkins": ("Pumpkins", "Two fat pumpkins ripening in the grass."),
    "berry_bush": ("Berry Bush", "Blackberries and raspberries for picking."),
    "plum_tree": ("Plum Tree", "A young tree heavy with purple plums."),
    "pear_tree": ("Pear Tree", "Golden pears on a sturdy little tree."),
    "apple_tree": ("Apple Tree", "Rosy apples on a spreading tree."),
    "cherry_tree": ("Cherry Tree", "A cloud of pink blossom in spring."),
    "marsh_marigolds": ("Marsh Marigolds", "Buttercup-yellow flowers for damp ground."),
    "bluebells": ("Bluebells", "Nodding blue bells for a shady spot."),
    "irises": ("Irises", "Purple irises that love the water's edge."),
    "astilbe": ("Astilbe", "Feathery pink plumes for the pond side."),
    "hostas": ("Hostas", "Broad striped leaves for a cool corner."),
    "ferns": ("Ferns", "Lacy green ferns that uncurl in the shade."),
    "cattails": ("Cattails", "Tall reeds with velvet brown heads."),
    "hydrangea": ("Hydrangea", "Big round blooms in blue and pink."),
    "evening_primroses": ("Evening Primroses", "Yellow flowers that open at dusk."),
    "moonflowers": ("Moonflowers", "White trumpets that glow in the moonlight."),
    "night_phlox": ("Night Phlox", "Pale spikes that scent the night air."),
    "glow_lilies": ("Glow Lilies", "Lilies with a soft silver light."),
    "silver_sage": ("Silver Sage", "Silver leaves that shine under the moon."),
    "white_roses": ("White Roses", "A bush of white roses, bright even at night."),
    "topiary": ("Topiary", "A neatly clipped tree in a terracotta pot."),
    "rabbit": ("Rabbit", "A friendly rabbit who nibbles the lawn."),
    "hedgehog": ("Hedgehog", "A shy hedgehog snuffling under the leaves."),
    "cat": ("Cat", "A ginger cat who likes the sunny spots."),
    "butterfly": ("Butterfly", "An orange butterfly that rests on flowers and stone."),
    "bumblebee": ("Bumblebee", "A fuzzy bumblebee, busy all day."),
    "hen": ("Hen", "A speckled hen pecking in the grass."),
    "squirrel": ("Squirrel", "A red squirrel who hides nuts for winter."),
    "goat": ("Goat", "A white goat who keeps the grass short."),
    "robin": ("Robin", "A robin who perches on anything that stands still."),
    "honeybee": ("Honeybee", "A honeybee who needs a hive to come home to."),
    "duck": ("Duck", "A mallard who paddles on the pond."),
    "frog": ("Frog", "A green frog who sings by the water."),
    "tortoise": ("Tortoise", "A very old, very patient tortoise."),
    "dragonfly": ("Dragonfly", "A blue dragonfly that darts over the water."),
    "owl": ("Owl", "A wise owl on watch from the lantern post."),
    "fox": ("Fox", "A quiet fox who visits after dark."),
    "badger": ("Badger", "A badger out for a moonlit stroll."),
    "moth": ("Moth", "A pale moth drawn to the lanterns."),
    "firefly": ("Firefly", "A tiny firefly with a green glow."),
    "bench": ("Garden Bench", "Mend the old bench and give it a fresh coat of paint."),
    "rose_arch": ("Rose Arch", "Train climbing roses over the arch by the door."),
    "birdbath": ("Birdbath", "Fill the cracked birdbath with fresh water."),
    "well": ("Wishing Well", "Rebuild the old well and give it a roof."),
    "beehive": ("Beehive", "Put a hive on the empty stand for the bees."),
    "scarecrow": ("Scarecrow", "Dress the scarecrow in a shirt and a straw hat."),
    "apple_cart": ("Apple Cart", "Mend the cart and fill it with apples."),
    "water_pump": ("Water Pump", "Paint the rusty pump and get the water flowing."),
    "lily_pads": ("Lily Pads", "Float water lilies on the pond."),
    "rowboat": ("Rowboat", "A little rowboat for lazy afternoons."),
    "jetty": ("Jetty", "Rebuild the broken jetty over the water."),
    "fountain": ("Fountain", "Restore the dry fountain so it sparkles again."),
    "paper_lanterns": ("Paper Lanterns", "Hang glowing lanterns along the path."),
    "stargazer": ("Telescope", "A brass telescope for looking at the stars."),
    "star_pool": ("Star Pool", "Fill the pool so it reflects the night sky."),
    "moon_gate": ("Moon Gate", "Rebuild the round stone gate from the rubble."),
}

TROPHY_TEXT = {
    1: "bronze", 2: "silver", 3: "gold",
}


def write(name, svg):
    with open(os.path.join(IMAGES, name + ".svg"), "w") as out:
        out.write(svg.text())


def icon_of(svg):
    """The picture shrunk into an ICON x ICON square."""
    icon = Svg(ICON, ICON)
    icon.defs = svg.defs
    s = min((ICON - 4) / svg.w, (ICON - 4) / svg.h)
    x = (ICON - svg.w * s) / 2
    y = (ICON - svg.h * s) / 2
    icon.body = [f'<g transform="translate({x:.2f} {y:.2f}) scale({s:.4f})">' + "".join(svg.body) + "</g>"]
    return icon


def cel0(svg, cw, ch):
    """A sheet's first cel as a picture of its own."""
    one = Svg(cw, ch)
    one.defs = svg.defs
    one.body = [f'<svg x="0" y="0" width="{cw}" height="{ch}" viewBox="0 0 {cw} {ch}" overflow="hidden">' + "".join(svg.body) + "</svg>"]
    return one


CHOOSER = (180, 135)


def with_scenery(background, garden):
    """The background with its scenery pieces drawn in, for the garden's thumbnail."""
    out = Svg(background.w, background.h)
    out.defs = list(background.defs)
    out.body = list(background.body)
    for k, (name, draw, x, y, z) in enumerate(scenes.SCENERY[garden]):
        piece = draw()
        rename = lambda text: re.sub(r'(id="|url\(#)([a-z]\d+)', lambda m: f"{m.group(1)}s{k}_{m.group(2)}", text)
        out.defs += [rename(d) for d in piece.defs]
        out.body.append(f'<g transform="translate({x} {y})">' + rename("".join(piece.body)) + "</g>")
    return out


def chooser_button(background, state):
    """A framed thumbnail of the garden (7 px wider and 9 px taller for the shadow)."""
    w, h = CHOOSER
    svg = Svg(w + 7, h + 9)
    svg.defs = list(background.defs)
    svg.n = 100000  # ids of its own, apart from the picture's
    blur = svg.blur(2.5, 20)
    clip = svg._id("c")
    svg.defs.append(f'<clipPath id="{clip}"><rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="10"/></clipPath>')
    dx = 1 if state == "Down" else 0
    s = (w - 12) / 800.0
    frame = {"Up": "#c89a62", "Down": "#a87a42", "Over": "#ffd660", "Disabled": "#a8a090"}[state]
    svg.body = [f'<rect x="4" y="6" width="{w + 1}" height="{h + 1}" rx="14" fill="#2e4a1e" opacity="0.35" filter="{blur}"/>',
                f'<g transform="translate({dx} {dx})">',
                f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="14" fill="{frame}" stroke="#5a4226" stroke-width="2"/>',
                f'<g clip-path="url(#{clip})"><g transform="translate(6 6) scale({s:.4f})">' + "".join(background.body) + "</g></g>"]
    if state == "Disabled":
        svg.body.append(f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="10" fill="#5a5a5a" opacity="0.55"/>')
    if state == "Over":
        svg.body.append(f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="10" fill="#ffffff" opacity="0.18"/>')
    if state == "Down":
        svg.body.append(f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="10" fill="#000000" opacity="0.12"/>')
    svg.body.append(f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="10" fill="none" stroke="#fff9e8" stroke-width="2" opacity="0.8"/>')
    svg.body.append("</g>")
    return svg


def base_rect(name, w, h):
    """The part of a plant picture that stands on the ground."""
    if name.endswith("_tree") or name == "topiary":
        return (int(w * 0.38), int(w * 0.62), h - 14, h - 2)
    if name in ("rose_bush", "white_roses", "berry_bush", "hydrangea", "pumpkins"):
        return (int(w * 0.2), int(w * 0.8), h - 14, h - 2)
    return (int(w * 0.25), int(w * 0.75), h - 12, h - 2)


def scale_at(gtype, depth):
    close, far, cs, fs = TYPES[gtype][0], TYPES[gtype][1], TYPES[gtype][2], TYPES[gtype][3]
    c, fb = close[3], far[3]
    d = max(fb, min(c, depth))
    t = (d - c) / (fb - c)
    return (1 - t) * cs + t * fs


def pond_polygon():
    cx, cy, rx, ry = scenes.POND
    pts = []
    for i in range(20):
        a = 2 * math.pi * i / 20  # increasing angle runs clockwise on screen (y down)
        pts.append((round(cx + (rx + 4) * math.cos(a)), round(cy + (ry + 4) * math.sin(a))))
    return pts


def decor_area(name):
    w, h, x, y, z, size, cost = DECOR[name]
    if name in ("lily_pads", "rowboat"):
        return None  # on the pond, already forbidden
    top = z - max(10, int(h * 0.25))
    return [(x + 4, top), (x + w - 4, top), (x + w - 4, z + 4), (x + 4, z + 4)]


def main():
    os.makedirs(IMAGES, exist_ok=True)
    for old in os.listdir(IMAGES):
        if old.endswith(".svg"):
            os.remove(os.path.join(IMAGES, old))
    assets = []   # (name, cols)
    sheets = {}

    # backgrounds and scenery
    for g, fn in scenes.BACKGROUNDS.items():
        write(g + "_bg", fn(False))
        write(g + "_bg_dusk", fn(True))
        assets += [(g + "_bg", 1), (g + "_bg_dusk", 1)]
        for name, draw, x, y, z in scenes.SCENERY[g]:
            write(name, draw())
            assets.append((name, 1))

    # plants
    for i, (name, (w, h, size, cost, sway)) in enumerate(PLANTS.items()):
        svg = plants.draw(name, w, h, 100 + i)
        write(name, svg)
        write("icon_" + name, icon_of(svg))
        assets += [(name, 1), ("icon_" + name, 1)]

    # ground animals: one "body" sheet of four cels
    for name, (w, h, *_rest) in GROUND.items():
        svg = animals.ground_sheet(name, w, h)
        write(name + "_body", svg)
        write("icon_" + name, icon_of(cel0(svg, w, h)))
        assets += [(name + "_body", 4), ("icon_" + name, 1)]

    # flying animals: fly, turnforward, turnback
    for name, (c, *_rest) in FLYING.items():
        fly = animals.fly_sheet(name, c, c)
        write(name + "_fly", fly)
        write(name + "_turnforward", animals.turn_sheet(name, c, c, False))
        write(name + "_turnback", animals.turn_sheet(name, c, c, True))
        write("icon_" + name, icon_of(cel0(fly, c, c)))
        assets += [(name + "_fly", animals.FLY_CELS), (name + "_turnforward", animals.TURN_CELS),
                   (name + "_turnback", animals.TURN_CELS), ("icon_" + name, 1)]
        if name in RUSTLE:
            write(name + "_rustle", animals.rustle_sheet(name, c, c))
            assets.append((name + "_rustle", len(animals.RUSTLE_PHASES)))

    # decor: state pictures, extras, icons
    extras = {}
    for name, (w, h, x, y, z, size, cost) in DECOR.items():
        for state in (0, 1):
            svg = decor.picture(name, w, h, state == 1)
            if svg:
                write(f"{name}_{state}", svg)
                assets.append((f"{name}_{state}", 1))
        write("icon_" + name, icon_of(decor.picture(name, w, h, True)))
        assets.append(("icon_" + name, 1))
    write("fountain_spray", decor.fountain_water(104, 70))
    assets.append(("fountain_spray", 3))
    extras["fountain"] = [("fountain_spray", 0, 298, 405)]
    write("lantern_glow", decor.glow_pulse(230, 130, "#ffd27a"))
    assets.append(("lantern_glow", 1))
    extras["paper_lanterns"] = [("lantern_glow", 286, 250, 341)]
    write("star_glow", decor.glow_pulse(170, 80, "#c8d8ff"))
    assets.append(("star_glow", 1))
    extras["star_pool"] = [("star_glow", 140, 421, 493)]

    # the puzzle's flowers, a sheet named like each garden: a row per colour, a column per highlight frame
    for g in scenes.BACKGROUNDS:
        write(g, flowers.sheet(g))
        assets.append((g, flowers.FRAMES, len(flowers.COLOURS)))

    # the garden chooser's picture buttons: <garden>Up, Down, Over, Disabled
    for g, fn in scenes.BACKGROUNDS.items():
        picture = with_scenery(fn(False), g)
        for state in ("Up", "Down", "Over", "Disabled"):
            write(g + state, chooser_button(picture, state))
            assets.append((g + state, 1))

    # small pictures the gardens' own scripts animate
    tw = Svg(18, 18)
    tw.add(star(9, 9, 8.5, tw.rad([(0, "#ffffff"), (1, "#fff4c0")]), 4, 0.28))
    write("twinkle", tw)
    gl = Svg(28, 10)
    gl.add(f'<ellipse cx="14" cy="5" rx="13" ry="3.5" fill="{gl.rad([(0, ("#ffffff", 0.95)), (1, ("#ffffff", 0))])}"/>')
    write("glint", gl)
    cl = Svg(150, 70)
    cl.add(scenes.cloud(cl, 75, 38, 1.2, 0.85, cl.blur(2.5)))
    write("cloud_drift", cl)
    assets += [("twinkle", 1), ("glint", 1), ("cloud_drift", 1)]

    write_game_xml(extras)
    write_assets(assets)
    write_localization()
    write_animations()


def write_game_xml(extras):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- The gardens and what can be bought for them, written by',
           '     content/source/content-gardens/make_gardens.py (edit the tables there).',
           '     Garden types give the perspective band of a garden picture; each garden',
           '     lists its flower colours (1-based), its colour sets for 4, 5 and 6',
           '     flowers, its trophy steps and its shop. Gardens marked game="1" are',
           '     playable and unlock in file order; "<garden>1" and "<garden>2" are the',
           '     gardens behind the puzzle board, filled by their scripts. Forbidden',
           '     areas run clockwise on screen. -->',
           '<game>']
    for name, (close, far, cs, fs, left, right) in TYPES.items():
        out.append(f'  <garden-type name="{name}" close-scale="{cs}" far-scale="{fs}" left="{left}" right="{right}">')
        out.append(f'    <rect type="close" left="{close[0]}" right="{close[1]}" top="{close[2]}" bottom="{close[3]}"/>')
        out.append(f'    <rect type="far" left="{far[0]}" right="{far[1]}" top="{far[2]}" bottom="{far[3]}"/>')
        out.append('  </garden-type>')
    colors = " ".join(f'flower{i}="{i}"' for i in range(1, 8))
    rnd = random.Random(7)
    for (g, gtype, pt, at, dt, plist, alist, dlist, areas) in GARDENS:
        attrs = " ".join(f'{k}-{m}="{v}"' for k, vals in (("plant", pt), ("animal", at), ("decor", dt))
                         for m, v in zip(("bronze", "silver", "gold"), vals))
        for variant, image, playable in ((g, g + "_bg", True), (g + "1", g + "_bg", False), (g + "2", g + "_bg_dusk", False)):
            out.append("")
            if not playable:
                # Behind the puzzle only the strip left of the board shows: no big tree in it.
                out.append(f'  <garden name="{variant}" image="{image}" type="{gtype}">')
                for name, draw, x, y, z in scenes.SCENERY[g]:
                    if name not in BACKDROP_HIDES:
                        out.append(f'    <add image="{name}" x="{x}" y="{y}" z="{z}"/>')
                out.append('  </garden>')
                continue
            out.append(f'  <garden name="{variant}" image="{image}" type="{gtype}" game="1"')
            out.append(f'          {attrs}>')
            out.append(f'    <colors {colors}/>')
            for size in (4, 5, 6):
                sets = set()
                while len(sets) < (5 if size < 6 else 4):
                    sets.add(tuple(sorted(rnd.sample(range(1, 8), size))))
                for s in sorted(sets):
                    out.append('    <combo ' + " ".join(f'flower{i + 1}="{c}"' for i, c in enumerate(s)) + '/>')
            for name, draw, x, y, z in scenes.SCENERY[g]:
                out.append(f'    <add image="{name}" x="{x}" y="{y}" z="{z}"/>')
            polys = [pond_polygon()] if areas == "pond" else list(areas)
            polys += [a for a in (decor_area(d) for d in dlist) if a]
            for p in polys:
                out.append('    <invalid-area>' + "".join(f'<point x="{x}" y="{y}"/>' for x, y in p) + '</invalid-area>')
            for p in plist:
                w, h, size, cost, sway = PLANTS[p]
                bl, br, bt, bb = base_rect(p, w, h)
                out.append(f'    <plant name="{p}" size="{size}" cost="{cost}" base-left="{bl}" base-right="{br}" '
                           f'base-top="{bt}" base-bottom="{bb}"{"" if sway else NOSWAY}/>')
            for a in alist:
                if a in GROUND:
                    w, h, size, cost, limit, x, y, dups = GROUND[a]
                    out.append(f'    <animal name="{a}" size="{size}" cost="{cost}" limit="{limit}" x="{x}" y="{y}" z="{y + h}">'
                               f'<image name="body"/></animal>')
                else:
                    c, size, cost, limit, speed, scale, spots = FLYING[a]
                    out.append(f'    <animal name="{a}" size="{size}" cost="{cost}" limit="{limit}" x="{-(c // 2)}" y="{-(c // 2)}" '
                               f'fly-speed="{speed}" scale="{scale}" fly-rate="3" turn-rate="4" idle-rate="8" bob-height="6" bob-speed="90">')
                    rustle = '<image name="rustle"/>' if a in RUSTLE else ""
                    out.append(f'      <image name="fly"/><image name="turnforward"/><image name="turnback"/>{rustle}')
                    for x, y, z, cond in spots:
                        cond_attr = ' if="' + cond + '"' if cond else ""
                        out.append(f'      <landing-spot x="{x}" y="{y}" z="{z}"{cond_attr}/>')
                    out.append('    </animal>')
            for d in dlist:
                w, h, x, y, z, size, cost = DECOR[d]
                out.append(f'    <decor name="{d}" size="{size}" cost="{cost}">')
                if decor.picture(d, w, h, False):
                    out.append(f'      <image state="0" name="{d}_0" x="{x}" y="{y}" z="{z}"/>')
                out.append(f'      <image state="1" name="{d}_1" x="{x}" y="{y}" z="{z}"/>')
                for image, ex, ey, ez in extras.get(d, []):
                    out.append(f'      <image state="1" name="{image}" x="{ex if ex else x}" y="{ey}" z="{ez}"/>')
                out.append('    </decor>')
            out.append('  </garden>')
    text = "\n".join(out)
    with open(os.path.join(PROPS, "game.xml"), "w") as f_:
        f_.write(text + "\n</game>\n")


def close_gardens(text):
    lines = text.split("\n")
    result = []
    open_ = False
    for line in lines:
        if line.startswith("  <garden ") or line.startswith("  <garden-type"):
            if open_:
                result.append("  </garden>")
                open_ = False
            if line.startswith("  <garden "):
                open_ = True
        result.append(line)
    if open_:
        result.append("  </garden>")
    return "\n".join(l for l in result if l != "" or True)


def write_assets(assets):
    out = ["<!-- The gardens: backgrounds, scenery, plants, animals, decor, shop icons, chooser buttons and",
           "     the puzzle's flower sheets named like the gardens (rows = colours, columns = highlight frames);",
           "     content/images/gardens, written by content/source/content-gardens. -->", "<game>"]
    for name, cols, *rows in assets:
        c = f' cols="{cols}"' if cols > 1 else ""
        if rows and rows[0] > 1:
            c += f' rows="{rows[0]}"'
        out.append(f'  <image name="{name}" path="images/gardens"{c}/>')
    out.append("</game>")
    with open(os.path.join(PROPS, "assets.d", "content-gardens.xml"), "w") as f_:
        f_.write("\n".join(out) + "\n")


def write_localization():
    out = ["<!-- The gardens' texts: garden names (\"<garden>\" and \"<garden>_sandbox\"), the trophy notices",
           "     (\"<garden>_<level>\": title and text) and each shop item's line (\"<item>-info\"). -->"]
    names = [g[0] for g in GARDENS]
    for i, g in enumerate(names):
        title, blurb = TITLES[g]
        out.append(f'<id tag="{g}" value="{title}"/>')
        out.append(f'<id tag="{g}_sandbox" value="{title}"/>')
        out.append(f'<id tag="{g}_description" value="{blurb}"/>')
        nxt = TITLES[names[i + 1]][0] if i + 1 < len(names) else None
        if nxt:
            out.append(f'<pair tag="{g}_1" title="New Garden!" text="{title} has earned a bronze trophy.[br]{nxt} is now open for you to plant."/>')
        else:
            out.append(f'<pair tag="{g}_1" title="Bronze Trophy!" text="{title} has earned a bronze trophy.[br]Would you like to visit another garden?"/>')
        out.append(f'<pair tag="{g}_2" title="Silver Trophy!" text="{title} has earned a silver trophy.[br]Would you like to visit another garden?"/>')
        out.append(f'<pair tag="{g}_3" title="Gold Trophy!" text="{title} has earned a gold trophy![br]Would you like to visit another garden?"/>')
    for name, (title, text) in INFO.items():
        out.append(f'<id tag="{name}-info" value="{title}[br]{text}"/>')
        out.append(f'<id tag="{name}_name" value="{title}"/>')
    with open(os.path.join(PROPS, "localization.d", "content-gardens.xml"), "w") as f_:
        f_.write("\n".join(out) + "\n")


def static_plants(g, gtype, plist, seed, dusk):
    """Plants for the strip left of the puzzle board (the board covers x 290 to 770)."""
    rnd = random.Random(seed)
    close, far = TYPES[gtype][0], TYPES[gtype][1]
    steps = []
    spots = []
    for k in range(8):
        depth = int(far[3] + 15 + (close[3] - far[3] - 20) * (k + rnd.uniform(0.0, 0.7)) / 8)
        spots.append((k % 2, depth))
    for n, (side, depth) in enumerate(sorted(spots, key=lambda s: s[1])):
        p = plist[(n * 3 + seed) % len(plist)]
        w, h, size, cost, sway = PLANTS[p]
        bl, br, bt, bb = base_rect(p, w, h)
        s = scale_at(gtype, depth)
        cx = rnd.uniform(25, 140) if side == 0 else rnd.uniform(140, 255)
        cy = depth - (bt - h // 2) * s
        x, y = int(cx - w / 2), int(cy - h / 2)
        steps.append(f'    <plant name="{p}" x="{x}" y="{y}" z="{depth}"/>')
    return steps


AMBIENCE = {
    "cottage": ("cloud_drift", [(-160, 30, 0.25), (380, 95, 0.18)]),
    "orchard": ("cloud_drift", [(-160, 40, 0.2), (260, 110, 0.15)]),
    "waterside": ("glint", [(300, 420, 0), (420, 450, 0), (500, 425, 0), (360, 470, 0)]),
    "moonlight": ("twinkle", [(90, 60, 0), (230, 120, 0), (330, 40, 0), (470, 150, 0), (720, 60, 0), (770, 190, 0)]),
}


def ambience():
    """The life of each garden picture: drifting clouds, glints on the pond, twinkling stars.
    Loaded by the garden's own script and by its puzzle backdrops; ends parked."""
    out = []
    for g, (image, spots) in AMBIENCE.items():
        out.append(f'<animation name="{g}_ambience">')
        for n, (x, y, speed) in enumerate(spots, 1):
            out.append(f'    <add id="{g}-life{n}" image="{image}" x="{x}" y="{y}" z="-99990"/>')
            if speed:
                out.append(f'    <move id="{g}-life{n}" x="860" y="{y}" speed="{speed}"/>')
            else:
                out.append(f'    <fade-in-out id="{g}-life{n}" center="0.5" amplitude="0.5" speed="{140 + 37 * n}"/>')
        drifting = [n for n, (x, y, speed) in enumerate(spots, 1) if speed]
        if drifting:
            out.append('    <start-loop/>')
            for n in drifting:
                x, y, speed = spots[n - 1]
                out.append(f'        <wait-for id="{g}-life{n}"/>')
                out.append(f'        <move id="{g}-life{n}" x="-160" y="{y}" speed="0"/>')
                out.append(f'        <move id="{g}-life{n}" x="860" y="{y}" speed="{speed}"/>')
            out.append('    <end-loop/>')
        else:
            out.append('    <persist/>')
        out.append('</animation>')
    return out


def write_animations():
    out = ["<!-- The gardens' scripts: the gardens behind the puzzle board (\"<garden>1\" and",
           "     \"<garden>2\", filled with the words \"plant\" and \"animal\"), each ground animal's",
           "     own script (the copy number in \"duplicates\" chooses its spot), the flying animals'",
           "     arrivals and each decor's script. -->"]
    for i, (g, gtype, pt, at, dt, plist, alist, dlist, areas) in enumerate(GARDENS):
        for v in (1, 2):
            out.append(f'<animation name="{g}{v}">')
            out += static_plants(g, gtype, plist, i * 10 + v, v == 2)
            for a in alist:
                if a in FLYING:
                    out.append(f'    <animal name="{a}"/>')
                    if v == 2:
                        out.append(f'    <animal name="{a}"/>')
                else:
                    w, h, size, cost, limit, x, y, dups = GROUND[a]
                    if x + w <= 295:
                        out.append(f'    <animal name="{a}"/>')
            out.append(f'    <load animation="{g}_ambience"/>')
            out.append('</animation>')
        out.append(f'<animation name="{g}"><load animation="{g}_ambience"/></animation>')
    out += ambience()
    for name, (w, h, size, cost, limit, x, y, dups) in GROUND.items():
        out.append(f'<animation name="{name}">')
        for n, (dx, dy) in enumerate(dups, 1):
            out.append(f'    <equal-to name="copy{n}" value1="duplicates" value2="{n}"/>')
            out.append(f'    <move id="self" x="{dx}" y="{dy}" speed="0" if="copy{n}"/>')
            out.append(f'    <set-z value="{y + h + dy}" if="copy{n}"/>')
        out += ['    <start-loop/>',
                '        <randint name="rest" min="120" max="420"/>',
                '        <pause time="rest"/>',
                '        <randint name="look" min="0" max="3"/>',
                '        <if cond="look"/>',
                '            <set-frame id="body" frame="1"/>',
                '            <pause time="10"/>',
                '            <set-frame id="body" frame="0"/>',
                '        <end-if/>',
                '        <unless cond="look"/>',
                '            <set-frame id="body" frame="2"/>',
                '            <randint name="hold" min="80" max="200"/>',
                '            <pause time="hold"/>',
                '            <set-frame id="body" frame="3"/>',
                '            <pause time="10"/>',
                '            <set-frame id="body" frame="0"/>',
                '        <end-unless/>',
                '    <end-loop/>',
                '</animation>']
    for name in FLYING:
        out += [f'<animation name="introduce_{name}">',
                '    <sound name="pop"/>',
                '    <fade id="fly" opacity="0" speed="0"/>',
                '    <fade id="fly" opacity="1" speed="0.03"/>',
                '    <wait-for id="fly"/>',
                '    <signal message="done_introducing"/>',
                '</animation>']
    for name in DECOR:
        out.append(f'<animation name="{name}">')
        if name == "fountain":
            out.append('    <cycle id="object2" rate="8"/>')
        elif name == "paper_lanterns":
            out.append('    <fade-in-out id="object2" center="0.75" amplitude="0.25" speed="180"/>')
        elif name == "star_pool":
            out.append('    <fade-in-out id="object2" center="0.6" amplitude="0.4" speed="240"/>')
        out.append('    <persist/>')
        out.append('</animation>')
    with open(os.path.join(PROPS, "animations.d", "content-gardens.xml"), "w") as f_:
        f_.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
