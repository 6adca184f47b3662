#!/usr/bin/env python3
"""Writes content/properties/puzzles.xml from the readable boards below.

Each board is 8 rows of 8 letters, top row first:
  .  no cell                 o  flower, ground 0          O  flower, ground 1
  v  flower under a vine     w  the same, vine mirrored   V  under a double vine
  x  vine on ground 1        b  boulder (ground 0)        B  boulder on ground 1
  i  ice (ground 0)          I  ice on ground 1           r  rock
  l  oil
Run: python3 make_puzzles.py > ../../properties/puzzles.xml
"""
import sys

CELLS = {
    '.': 'AAA', 'o': 'AAB', 'O': 'AAC', 'v': 'AAJ', 'w': 'AAR', 'V': 'AAZ', 'x': 'AAK',
    'b': 'ACB', 'B': 'ACC', 'i': 'AEB', 'I': 'AEC', 'r': 'ABB', 'l': 'ADB',
}
GROUND = {'O': 1, 'x': 1, 'B': 1, 'I': 1}
TOP_STAGE = 3          # the ground pictures have four stages
UPDATES_PER_STEP = 130  # untimed allowance; timed play gets half of it

# (comment, flowers, rocks, oil, suns, slack, board)
# slack scales the time: above 1 for gentle boards, below 1 for tight ones.
BOX = [
    ("a small square to learn boxes", 4, 0, 0, 0, 1.6, """
........
.oooooo.
.oooooo.
.oooooo.
.oooooo.
.oooooo.
.oooooo.
........"""),
    ("a wide bed", 4, 0, 0, 0, 1.5, """
........
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
........"""),
    ("the whole field", 4, 0, 0, 0, 1.4, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("corners cut, five colours", 5, 0, 0, 0, 1.4, """
..oooo..
.oooooo.
oooooooo
oooooooo
oooooooo
oooooooo
.oooooo.
..oooo.."""),
    ("harder ground in the middle", 5, 0, 0, 0, 1.35, """
oooooooo
oooooooo
ooOOOOoo
ooOOOOoo
ooOOOOoo
ooOOOOoo
oooooooo
oooooooo"""),
    ("rocks start to fall", 5, 14, 0, 0, 1.3, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("ice and the sun", 5, 0, 0, 18, 1.3, """
oooooooo
oooooooo
oooooooo
oooiiooo
oooiiooo
oooooooo
oooooooo
oooooooo"""),
    ("the first vines", 5, 0, 0, 0, 1.3, """
oooooooo
ovvoovvo
ovvoovvo
oooooooo
oooooooo
ovvoovvo
ovvoovvo
oooooooo"""),
    ("two ponds and boulders", 5, 0, 0, 0, 1.25, """
oooooooo
o..oo..o
o..oo..o
oooooooo
oobooboo
oooooooo
oooooooo
oooooooo"""),
    ("a ring of hard ground, rocks", 5, 12, 0, 0, 1.25, """
OOOOOOOO
OooooooO
OooooooO
OooooooO
OooooooO
OooooooO
OooooooO
OOOOOOOO"""),
    ("oil seeps in", 5, 0, 16, 0, 1.25, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("frozen corners", 5, 14, 0, 16, 1.2, """
iiooooii
iooooooi
oooooooo
oooooooo
oooooooo
oooooooo
iooooooi
iiooooii"""),
    ("double vines", 5, 0, 0, 0, 1.2, """
oooooooo
oVVooVVo
oVVooVVo
oooooooo
oooooooo
oVVooVVo
oVVooVVo
oooooooo"""),
    ("a heart", 5, 10, 0, 0, 1.2, """
.oo..oo.
oooooooo
oooooooo
oooooooo
.oooooo.
..oooo..
...oo...
........"""),
    ("six colours", 6, 0, 0, 0, 1.25, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("an ice band", 5, 0, 14, 14, 1.15, """
oooooooo
oooooooo
oooooooo
iiiiiiii
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("boulders among vines", 5, 10, 0, 0, 1.15, """
oooooooo
ovvoovvo
ovboobvo
oooooooo
oooooooo
ovboobvo
ovvoovvo
oooooooo"""),
    ("a cross of hard ground", 5, 0, 12, 0, 1.1, """
oooOOooo
oooOOooo
oooOOooo
OOOOOOOO
OOOOOOOO
oooOOooo
oooOOooo
oooOOooo"""),
    ("frozen stepping stones", 5, 12, 0, 14, 1.1, """
oooooooo
oiooooio
oooooooo
ooioiooo
oooioioo
oooooooo
oiooooio
oooooooo"""),
    ("vines on hard ground", 6, 0, 0, 0, 1.15, """
oooooooo
oxxxxxxo
oxooooxo
oxooooxo
oxooooxo
oxooooxo
oxxxxxxo
oooooooo"""),
    ("rocks and oil together", 5, 10, 14, 0, 1.05, """
..oooo..
.orooro.
oooooooo
oooloooo
oooooooo
oooooooo
.oooooo.
..oooo.."""),
    ("the frozen garden", 5, 12, 16, 12, 1.05, """
IooooooI
oiooooio
ooiooioo
oooooooo
oooooooo
ooiooioo
oiooooio
IooooooI"""),
    ("everything at once", 6, 12, 14, 14, 1.05, """
OOvooVOO
OvoooovO
voboobov
ooiooioo
ooiooioo
voboobov
OvoooovO
OOvooVOO"""),
    ("the master's bed", 6, 10, 12, 12, 1.0, """
VVOOOOVV
VoooooOV
OobiiboO
OoiOOioO
OoiOOioO
OobiiboO
VoooooOV
VVOOOOVV"""),
]

MATCH = [
    ("the whole field", 5, 0, 0, 0, 1.6, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("a diamond", 5, 0, 0, 0, 1.5, """
...oo...
..oooo..
.oooooo.
oooooooo
oooooooo
.oooooo.
..oooo..
...oo..."""),
    ("harder ground at the edges", 5, 0, 0, 0, 1.45, """
OOOOOOOO
OooooooO
OooooooO
OooooooO
OooooooO
OooooooO
OooooooO
OOOOOOOO"""),
    ("ice in the middle", 5, 0, 0, 16, 1.4, """
oooooooo
oooooooo
oooooooo
oooiiooo
oooiiooo
oooooooo
oooooooo
oooooooo"""),
    ("the first vines", 5, 0, 0, 0, 1.4, """
oooooooo
oooooooo
ovvvvvvo
oooooooo
oooooooo
ovvvvvvo
oooooooo
oooooooo"""),
    ("rocks", 5, 12, 0, 0, 1.35, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("two islands", 5, 0, 0, 0, 1.35, """
oooo.ooo
oooo.ooo
oooo.ooo
oooo.ooo
ooo.oooo
ooo.oooo
ooo.oooo
ooo.oooo"""),
    ("boulders", 5, 0, 0, 0, 1.3, """
oooooooo
oboooobo
oooooooo
ooobbooo
oooooooo
oooooooo
oboooobo
oooooooo"""),
    ("oil", 5, 0, 14, 0, 1.3, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("frozen rows and suns", 5, 0, 0, 14, 1.25, """
oooooooo
oooooooo
iiooooii
oooooooo
oooooooo
iiooooii
oooooooo
oooooooo"""),
    ("double vines", 5, 0, 0, 0, 1.25, """
oooooooo
oVooooVo
oVwwwwVo
oooooooo
oooooooo
oVvvvvVo
oVooooVo
oooooooo"""),
    ("an hourglass", 5, 10, 0, 0, 1.25, """
oooooooo
.oooooo.
..oooo..
...oo...
...oo...
..oooo..
.oooooo.
oooooooo"""),
    ("six colours", 6, 0, 0, 0, 1.3, """
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("hard ground under ice", 5, 0, 0, 14, 1.2, """
oooooooo
oIooooIo
oooooooo
ooOIIOoo
ooOIIOoo
oooooooo
oIooooIo
oooooooo"""),
    ("boulders and rocks", 5, 12, 0, 0, 1.2, """
oooooooo
obooooob
oooooooo
oooboooo
oooobooo
oooooooo
obooooob
oooooooo"""),
    ("a garden path", 5, 0, 12, 0, 1.15, """
ooo..ooo
ooo..ooo
oooooooo
oooooooo
oooooooo
oooooooo
ooo..ooo
ooo..ooo"""),
    ("vines round the ice", 5, 0, 0, 12, 1.15, """
oooooooo
ovvvvvvo
ovoooovo
ovoiiovo
ovoiiovo
ovoooovo
ovvvvvvo
oooooooo"""),
    ("rocks and oil", 5, 10, 12, 0, 1.1, """
oooooooo
oroooolo
oooooooo
oooloooo
oooooooo
oooooooo
oooooooo
oooooooo"""),
    ("a frozen lake", 6, 0, 0, 12, 1.15, """
..oooo..
.oiiiio.
oiooooio
oioOOoio
oioOOoio
oiooooio
.oiiiio.
..oooo.."""),
    ("vines on hard ground", 5, 10, 0, 0, 1.1, """
OxxOOxxO
xoooooox
xoooooox
OoobbooO
OoobbooO
xoooooox
xoooooox
OxxOOxxO"""),
    ("the windmill", 6, 10, 12, 0, 1.05, """
ooo..ooo
ooo..ooo
oooooooo
..oiio..
..oiio..
oooooooo
ooo..ooo
ooo..ooo"""),
    ("boulders in the frost", 6, 12, 0, 14, 1.05, """
oooooooo
oboiiobo
oooooooo
iooOOooi
iooOOooi
oooooooo
oboiiobo
oooooooo"""),
    ("everything at once", 6, 12, 14, 14, 1.0, """
OOvooVOO
OvoooovO
voboobov
ooiOOioo
ooiOOioo
voboobov
OvoooovO
OOvooVOO"""),
    ("the master's bed", 6, 10, 12, 12, 1.0, """
VVOOOOVV
VoiooioV
OobOOboO
OoOiiOoO
OoOiiOoO
OobOOboO
VoiooioV
VVOOOOVV"""),
]


def fail(message):
    sys.exit("make_puzzles: " + message)


def layout(board, where):
    rows = [row.replace(' ', '') for row in board.strip().split('\n')]
    if len(rows) != 8:
        fail(f"{where}: {len(rows)} rows")
    for n, row in enumerate(rows):
        if len(row) != 8:
            fail(f"{where}: row {n + 1} has {len(row)} cells: {row}")
        for c in row:
            if c not in CELLS:
                fail(f"{where}: unknown cell {c!r}")
    return rows


def steps(rows):
    return sum(TOP_STAGE - GROUND.get(c, 0) for row in rows for c in row if c != '.')


def puzzle_xml(mode_name, number, entry):
    comment, flowers, rocks, oil, suns, slack, board = entry
    rows = layout(board, f"{mode_name} {number}")
    time = int(round(steps(rows) * UPDATES_PER_STEP * slack / 500.0)) * 500
    out = [f"    <!-- {mode_name} {number}: {comment} -->",
           f'    <puzzle time="{time}" flowers="{flowers}" rocks="{rocks}" oil="{oil}" suns="{suns}">']
    for row in rows:
        out.append("      " + "".join(CELLS[c] for c in row))
    out.append("    </puzzle>")
    return "\n".join(out)


def main():
    print('<?xml version="1.0" encoding="UTF-8"?>')
    print('''<!-- The levels of both puzzle modes, written by
     content/source/content-gardens/make_puzzles.py (edit the boards there).
     Each layout is 8 rows of 8 three-letter cells, top row first: AAA no
     cell, AAB a flower on ground 0, AAC on ground 1, AAJ / AAR / AAZ under a
     vine / a mirrored vine / a double vine, AAK a vine on ground 1, ABB a
     rock, ACB / ACC a boulder, ADB oil, AEB / AEC ice. "time" counts updates
     (100 a second); rocks and oil come every so many moves, suns every so
     many new tiles (only on boards with ice). -->''')
    print("<puzzles>")
    for mode_name, entries in (("Box Mode", BOX), ("3-Match", MATCH)):
        print(f"  <mode> <!-- {mode_name} -->")
        for n, entry in enumerate(entries, 1):
            print(puzzle_xml(mode_name, n, entry))
        print("  </mode>")
    print("</puzzles>")


if __name__ == "__main__":
    main()
