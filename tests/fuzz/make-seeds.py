#!/usr/bin/env python3
"""Remakes the seed corpora under tests/fuzz/corpus from the default content
(the baked game folder of a build) plus a few small files made here that
cover the formats the content does not use. JPEG seeds and the inputs kept
from crashes are left as they are. Usage: make-seeds.py [BUILD_DIR]"""
import os, shutil, struct, sys, zlib, zipfile

root = os.path.dirname(os.path.abspath(__file__))
src = os.path.abspath(os.path.join(root, "..", ".."))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(src, "build")
game = os.path.join(build, "game")
corpus = os.path.join(root, "corpus")


def put(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# XML data files, as the build assembles them.
for name in ["assets", "constants", "fonts", "game", "localization", "puzzles", "animations"]:
    put("xml_" + name, "default.xml", read(os.path.join(game, "properties", name + ".xml")))

put("profiles", "two-players.xml", b"""<profiles selected="1"><profile name="Ann">\
<state money="1200" mode="1" timed="1" level0="3" level1="0" unlock-mode="0" spade="2" shuffle="1" \
garden="meadow" screensaver-garden="meadow" stretch-to-fit="1" screensaver-music="0" started="1" hours="2" \
minutes="15" centiseconds="300"><garden name="meadow" unlocked="1" recently-unlocked="0" trophy="2">\
<garden-item type="plant" name="rose" x="120" y="340"/><garden-item type="decor" name="bench" x="-4" y="9"/>\
</garden><tutorial name="water0"/><tutorial name="tile-tutorial"/></state></profile>
<profile name="B&amp;ob &#233;t&#233;"><state money="0" mode="0" timed="-1" level0="0" level1="0" \
unlock-mode="1" spade="0" shuffle="0" garden="" screensaver-garden="" stretch-to-fit="0" \
screensaver-music="1" started="0" hours="0" minutes="0" centiseconds="0"></state></profile>
</profiles>""")

put("settings", "settings", b"""SettingsStore 1
[SOFTWARE\\Tevrin\\Tessaline]
MusicVolume=int:85
SfxVolume=int:-3
RuntimeError=text:Present: D3DERR_DEVICELOST%0A
Blob=bytes:00ff7f
[Control Panel\\Desktop]
ScreenSaveTimeOut=text:600
End
""")

# Images: the smallest content pictures, and small files of every kind the
# decoders read.
pngs = sorted((os.path.getsize(os.path.join(game, "images", n)), n)
              for n in os.listdir(os.path.join(game, "images")) if n.endswith(".png"))
for _, n in pngs[:3]:
    put("image_png", n, read(os.path.join(game, "images", n)))


def png(width, height, depth, colour, rows, interlace=0, extra=b""):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


put("image_png", "grey1.png", png(9, 3, 1, 0, b"\x00\xa5\x80" * 3))
put("image_png", "palette-trns.png",
    png(4, 2, 2, 3, b"\x00\x1b" + b"\x02\xe4", extra=png_chunk(b"PLTE", bytes(range(12))) + png_chunk(b"tRNS", b"\x00\x80")))
put("image_png", "rgba16.png", png(2, 2, 16, 6, (b"\x00" + bytes(range(16))) * 2))
put("image_png", "interlaced.png", png(1, 1, 8, 2, b"\x00\x10\x20\x30", interlace=1))


def bmp(width, height, bits, pixels, palette=b"", compression=0, masks=b""):
    header = 40
    off = 14 + header + len(masks) + len(palette)
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + masks + palette + pixels


put("image_bmp", "pal8.bmp", bmp(3, 2, 8, b"\x00\x01\x02\x00" + b"\x02\x01\x00\x00",
                                 palette=b"\x00\x00\xff\x00" + b"\x00\xff\x00\x00" + b"\xff\x00\x00\x00"))
put("image_bmp", "rgb24.bmp", bmp(2, 2, 24, b"\x01\x02\x03\x04\x05\x06\x00\x00" * 2))
put("image_bmp", "rle8.bmp", bmp(4, 2, 8, b"\x03\x01\x00\x00" + b"\x00\x03\x02\x00\x01\x00" + b"\x00\x01",
                                 palette=b"\x00\x00\xff\x00" + b"\x00\xff\x00\x00" + b"\xff\x00\x00\x00", compression=1))
put("image_bmp", "topdown32-masks.bmp",
    bmp(2, -2, 32, bytes(range(16)), compression=3, masks=struct.pack("<III", 0xff0000, 0xff00, 0xff)))


def tga(kind, bits, width, height, body, descriptor=0x20):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, kind, 0, 0, 0, 0, 0, width, height, bits, descriptor) + body


put("image_tga", "rgb24.tga", tga(2, 24, 2, 2, bytes(range(12)), 0))
put("image_tga", "rle32.tga", tga(10, 32, 3, 2, b"\x82\x10\x20\x30\x40" + b"\x02" + bytes(range(12))))
put("image_tga", "grey8.tga", tga(3, 8, 3, 1, b"\x00\x80\xff", 0x30))
put("image_tga", "rle-grey8.tga", tga(11, 8, 4, 1, b"\x83\x7f"))


def gif(width, height, pixels, interlace=False, transparent=None):
    # Two-bit codes, with a clear code after every second pixel so the
    # code width never grows.
    codes = [4]
    for i, p in enumerate(pixels):
        codes.append(p)
        if i % 2 == 1:
            codes.append(4)
    codes.append(5)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            out.append(bits & 0xff)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xff)
    data = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    if transparent is not None:
        data += b"\x21\xf9\x04\x01\x00\x00" + bytes([transparent]) + b"\x00"
    data += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0x40 if interlace else 0)
    data += b"\x02" + bytes([len(out)]) + bytes(out) + b"\x00\x3b"
    return data


put("image_gif", "plain.gif", gif(3, 2, [0, 1, 2, 3, 2, 1]))
put("image_gif", "interlaced-transparent.gif", gif(2, 9, [i % 4 for i in range(18)], True, 3))

for target in ["image_png", "image_bmp", "image_tga", "image_gif", "image_jpeg"]:
    folder = os.path.join(corpus, target)
    for n in sorted(os.listdir(folder))[:2]:
        shutil.copy(os.path.join(folder, n), os.path.join(corpus, "image_any", n))

# Sounds: the smallest baked effect, a short WAVE, and a chained stream
# whose links differ in channel count.
sounds = sorted((os.path.getsize(os.path.join(game, "sounds", n)), n)
                for n in os.listdir(os.path.join(game, "sounds")) if n.endswith(".ogg"))
put("sound", sounds[0][1], read(os.path.join(game, "sounds", sounds[0][1])))
put("sound", "chained-mono-stereo.ogg",
    read(os.path.join(src, "tests/platform/data/tone_mono_22050.ogg")) +
    read(os.path.join(src, "tests/platform/data/music_stereo_44100.ogg")))
put("sound", "pcm16-stereo.wav", b"RIFF" + struct.pack("<I", 36 + 8) + b"WAVEfmt " +
    struct.pack("<IHHIIHH", 16, 1, 2, 22050, 88200, 4, 16) + b"data" + struct.pack("<I", 8) + bytes(range(8)))

# Font descriptors: the baked ones, their sheets renamed to the scratch
# sheet the target provides, and a short one of every command.
for n in ["medium_light.txt", "large.txt"]:
    text = read(os.path.join(game, "fonts", n))
    for sheet in [b"large_face.png", b"large_outline.png", b"medium_light_face.png", b"medium_light_outline.png"]:
        text = text.replace(sheet, b"sheet.png")
    put("font_descriptor", n, text)
put("font_descriptor", "commands.txt", b"""# every command once
SetDefaultPointSize 12;
Define Chars ("a", "b", 'c');
Define Rects ((0, 0, 4, 8), (4, 0, 4, 8), (8,0,4,8));
CreateHorzSpanRectList Spans (0, 8, 0, 8) (3, 3, 3);
CreateLayer Main;
LayerSetImage Main "sheet.png";
LayerSetImageMap Main Chars Rects;
LayerSetCharWidths Main Chars (5, 5, 5);
LayerSetCharOffsets Main Chars ((0, 0), (1, -1), (0, 2));
LayerSetKerningPairs Main ("ab", "ba") (-1, 1);
LayerSetSpacing Main 1; LayerSetAscent Main 7; LayerSetAscentPadding Main 1;
LayerSetLineSpacingOffset Main 2; LayerSetPointSize Main 12; LayerSetOffset Main (1, 2);
LayerSetColorMult Main (1.0, 0.5, 0.25, 1); LayerSetColorAdd Main (0, 0, 0, 0);
LayerSetDrawMode Main 1; LayerSetBaseOrder Main 3; LayerSetCharOrders Main Chars (1, 2, 3);
CreateLayerFrom Shadow Main; LayerRequireTags Shadow ("SHADOW"); LayerExcludeTags Main ("PLAIN");
LayerPointRange Shadow 8 24;
SetCharMap ("A") ("a");
""")

# The pak: a few content files, stored and compressed.
for method, name in [(zipfile.ZIP_STORED, "stored.pak"), (zipfile.ZIP_DEFLATED, "deflated.pak")]:
    path = os.path.join(corpus, "pak", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with zipfile.ZipFile(path, "w", method) as z:
        z.writestr("properties/constants.xml", read(os.path.join(game, "properties", "constants.xml")))
        z.writestr("images/" + pngs[0][1], read(os.path.join(game, "images", pngs[0][1])))
        z.writestr("fonts/", b"")
