/*
 * Renders the printable Windows-1252 characters of a face through FreeType, packs the bitmaps into
 * sheets 512 pixels wide, and writes the sheets as PNG files with text descriptors that map them.
 * Bake drives it all: a character the face has is rendered for the main layer and, with an
 * outline, once more for the outline layer. Pack then gives the bitmaps their places, which both
 * the sheet pixels and the descriptor's rectangles rely on, so it must run before either is
 * written. The character, advance and glyph lists grow in step, so one index means the same
 * character in all of them.
 */
#include "FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/ImageFile.h"
#include "platform/SystemFont.h"
#include "platform/TextEncoding.h"

namespace {

constexpr int kSheetWidth = 512;
constexpr int kPadding = 1;

// left and top are FreeType's bearings: pixels from the pen to the bitmap's left edge, and from
// the baseline up to its top row. A glyph without ink, such as the space, has zero sizes but still
// holds its place in the list.
struct Glyph {
    unsigned char ch = 0;
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> coverage;
    int sheetX = 0, sheetY = 0;
};

struct Layer {
    std::vector<Glyph> glyphs;
    int sheetHeight = 0;
    std::vector<uint8_t> sheet;
};

// The characters a font carries: printable Windows-1252 bytes.
bool Printable(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return false;
    char32_t cp = plat::Cp1252ToCodePoint(c);
    // Byte 0x80 is the euro sign, U+20AC, in Windows-1252 and so passes; only a result that is
    // itself a control code, 0x80 to 0x9F, is dropped.
    return !(cp >= 0x80 && cp < 0xA0);
}

void CopyBitmap(const FT_Bitmap& bitmap, Glyph& g) {
    g.width = int(bitmap.width);
    g.height = int(bitmap.rows);
    g.coverage.assign(size_t(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        // pitch is the distance in bytes between rows and can differ from the width, so the rows
        // are copied one by one into a buffer without gaps.
        const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + size_t(y) * g.width);
    }
}

// The coverage of a glyph, or of its outer border widened by the stroker.
Glyph Render(FT_Glyph source, unsigned char ch, FT_Stroker stroker) {
    Glyph g;
    g.ch = ch;
    FT_Glyph glyph = nullptr;
    // Works on a copy, because the stroker and the rasteriser replace the glyph they are given and
    // Bake renders the same source twice. A failure returns a glyph with ch set and no size, which
    // keeps the two layers aligned.
    if (FT_Glyph_Copy(source, &glyph) != 0) return g;
    // Without a stroker the copy goes on as it is. With one it must be an outline; the arguments 0
    // and 1 pick the outside border and free the shape it replaces.
    bool ok = !stroker || (glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) == 0);
    // The last 1 frees the outline once the bitmap has taken its place, so glyph owns a single
    // object whether this works or not, and the one FT_Done_Glyph below is enough.
    if (ok && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
        CopyBitmap(bitmap->bitmap, g);
        g.left = bitmap->left;
        g.top = bitmap->top;
    }
    FT_Done_Glyph(glyph);
    return g;
}

// Shelf packing left to right, top to bottom, with a clear border round
// every glyph so scaled copies never bleed into their neighbours.
void Pack(Layer& layer) {
    // x and y are where the next glyph goes; shelf is the height of the tallest glyph on the
    // current shelf so far.
    int x = kPadding, y = kPadding, shelf = 0;
    for (Glyph& g : layer.glyphs) {
        if (g.width == 0 || g.height == 0) {
            g.sheetX = g.sheetY = 0;
            continue;
        }
        // The right border counts too: a glyph 20 wide fits at x = 491, ending at 512 with its
        // padding, but at 492 it would need 513 and starts a new shelf.
        if (x + g.width + kPadding > kSheetWidth) {
            x = kPadding;
            // With y = 1 and a shelf of 30, glyphs fill rows 1 to 30 and the next shelf starts at
            // 32, leaving row 31 clear.
            y += shelf + kPadding;
            shelf = 0;
        }
        g.sheetX = x;
        g.sheetY = y;
        x += g.width + kPadding;
        shelf = std::max(shelf, g.height);
    }
    // Closes the last shelf with its padding. When no glyph has ink this still gives 2 rows, so
    // the sheet is never empty.
    layer.sheetHeight = y + shelf + kPadding;
    layer.sheet.assign(size_t(kSheetWidth) * layer.sheetHeight, 0);
    for (const Glyph& g : layer.glyphs)
        for (int row = 0; row < g.height; ++row)
            std::copy_n(g.coverage.begin() + size_t(row) * g.width, g.width,
                        layer.sheet.begin() + size_t(g.sheetY + row) * kSheetWidth + g.sheetX);
}

// The character goes out as its raw Windows-1252 byte. A quote mark or a backslash gets a
// backslash before it, so that it does not end the string early.
std::string Quoted(unsigned char c) {
    std::string s = "\"";
    if (c == '"' || c == '\\') s += '\\';
    s += char(c);
    return s + "\"";
}

// A channel as the fraction whose product with 255, truncated, is the
// channel's byte again.
std::string Fraction(double v) {
    long byte = std::lround(std::clamp(v, 0.0, 1.0) * 255.0);
    // The half step below would push 255 past 1, as 255.5 / 255, so both ends are written as whole
    // numbers.
    if (byte == 0 || byte == 255) return byte ? "1" : "0";
    char buf[32];
    // Aims at the middle of the byte's range so that the six decimals cannot tip it into a
    // neighbour: 0.5 gives byte 128, written as 0.503922, and 255 times that is about 128.5, which
    // truncates to 128.
    std::snprintf(buf, sizeof buf, "%.6f", (double(byte) + 0.5) / 255.0);
    return buf;
}

std::string ColorList(const BakeColor& c) {
    return "(" + Fraction(c.r) + ", " + Fraction(c.g) + ", " + Fraction(c.b) + ", " + Fraction(c.a) + ")";
}

// Writes items as a parenthesised list, a few to a line.
template <typename Item>
void WriteList(std::ostream& out, const std::vector<Item>& items) {
    out << "(";
    for (size_t i = 0; i < items.size(); ++i) {
        // Breaks the line before items 13, 25 and so on; an empty list comes out as a bare pair of
        // parentheses.
        if (i) out << (i % 12 == 0 ? ",\n  " : ", ");
        out << items[i];
    }
    out << ")";
}

// A coverage sheet as white pixels whose alpha is the coverage.
bool WriteSheet(const std::string& path, const Layer& layer, std::string& error) {
    plat::ImageData image;
    image.width = kSheetWidth;
    image.height = layer.sheetHeight;
    image.pixels.reserve(layer.sheet.size());
    // Alpha is the top byte, so coverage 0x80 becomes 0x80FFFFFF. White pixels leave the colour to
    // the LayerSetColorMult lines of each descriptor.
    for (uint8_t coverage : layer.sheet) image.pixels.push_back(uint32_t(coverage) << 24 | 0xFFFFFFu);
    if (plat::WritePNG(path, image)) return true;
    error = "cannot write " + path;
    return false;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    if (plat::WriteFileAtomically(path, text)) return true;
    error = "cannot write " + path;
    return false;
}

} // namespace

bool FontBaker::Bake(std::string& error) {
    const BakeOptions& o = mOptions;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    // Holds references, so the destructor sees the face and the stroker although they are opened
    // later. It runs on each return from here on and frees the library last, since the other two
    // belong to it.
    struct Cleanup {
        FT_Library& l;
        FT_Face& f;
        FT_Stroker& s;
        ~Cleanup() {
            if (s) FT_Stroker_Done(s);
            if (f) FT_Done_Face(f);
            FT_Done_FreeType(l);
        }
    } cleanup{library, face, stroker};

    if (FT_New_Face(library, o.facePath.c_str(), 0, &face) != 0) {
        error = "cannot open the face " + o.facePath;
        return false;
    }
    const int pixels = plat::SystemFont::PixelSize(o.points);
    // A width of 0 makes FreeType use the height for both directions.
    if (pixels <= 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) {
        error = "cannot size the face to " + std::to_string(o.points) + " points";
        return false;
    }
    const bool outlined = o.outlineWidth > 0;
    if (outlined) {
        FT_Stroker_New(library, &stroker);
        // The radius is in 26.6 fixed point: a width of 1.5 pixels becomes 96. The outside border
        // then lies that far from the shape.
        FT_Stroker_Set(stroker, FT_Fixed(o.outlineWidth * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }

    Layer main, outline;
    std::vector<unsigned char> chars;
    std::vector<int> advances;
    std::vector<FT_UInt> indexes;
    for (int c = 0; c < 256; ++c) {
        unsigned char ch = static_cast<unsigned char>(c);
        if (!Printable(ch)) continue;
        FT_UInt index = FT_Get_Char_Index(face, plat::Cp1252ToCodePoint(ch));
        // Index 0 is the missing-glyph shape, so a character the face lacks is left out instead of
        // drawn as a box. Embedded bitmaps are refused because the stroker needs outlines.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) continue;
        FT_Glyph source = nullptr;
        if (FT_Get_Glyph(face->glyph, &source) != 0) continue;

        // The skips all stand above this point, so a character that is left out has no entry in
        // any of the lists.
        main.glyphs.push_back(Render(source, ch, nullptr));
        if (outlined) outline.glyphs.push_back(Render(source, ch, stroker));
        FT_Done_Glyph(source);
        chars.push_back(ch);
        // Rounds 26.6 fixed point to whole pixels by adding half a pixel: 600 gives 632 >> 6 = 9,
        // and 610 gives 642 >> 6 = 10. The slot still holds this character, as FT_Get_Glyph took a
        // copy.
        advances.push_back(int((face->glyph->advance.x + 32) >> 6));
        indexes.push_back(index);
    }
    if (chars.empty()) {
        error = "the face has none of the characters";
        return false;
    }

    std::vector<std::string> pairs;
    std::vector<int> kerns;
    if (FT_HAS_KERNING(face)) {
        // Tries every ordered pair, a character with itself included, since the kerning of A
        // before V need not equal that of V before A. The work grows with the square of the
        // character count.
        for (size_t i = 0; i < chars.size(); ++i)
            for (size_t j = 0; j < chars.size(); ++j) {
                FT_Vector k;
                if (FT_Get_Kerning(face, indexes[i], indexes[j], FT_KERNING_DEFAULT, &k) != 0) continue;
                // The distance is in 64ths of a pixel, so -64 becomes -1. Pairs that round to 0
                // would move nothing and are not listed.
                int px = int(std::lround(k.x / 64.0));
                if (px == 0) continue;
                std::string pair = "\"";
                for (unsigned char c : {chars[i], chars[j]}) {
                    if (c == '"' || c == '\\') pair += '\\';
                    pair += char(c);
                }
                pairs.push_back(pair + "\"");
                // Keeps the value within a signed byte. Entry n of kerns belongs to entry n of
                // pairs, so both are pushed together.
                kerns.push_back(std::clamp(px, -128, 127));
            }
    }

    Pack(main);
    if (outlined) Pack(outline);
    const std::string mainSheet = o.name + "_face.png";
    const std::string outlineSheet = o.name + "_outline.png";
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code keeps a failure from throwing; it is left to the writes below to report it.
    fs::create_directories(o.outDir, ec);
    if (!WriteSheet((fs::path(o.outDir) / mainSheet).string(), main, error)) return false;
    if (outlined && !WriteSheet((fs::path(o.outDir) / outlineSheet).string(), outline, error)) return false;

    // The ascent holds every glyph; the padding is what printable ASCII
    // leaves free above its tallest glyph.
    auto layerMetrics = [&](const Layer& layer, int extra, int& ascent, int& padding) {
        int tallest = 0, tallestAscii = 0;
        for (const Glyph& g : layer.glyphs) {
            if (g.height == 0) continue;
            tallest = std::max(tallest, g.top);
            if (g.ch < 0x80) tallestAscii = std::max(tallestAscii, g.top);
        }
        // extra makes room for the outline, and a glyph that rises higher lifts the ascent
        // further. An ascender of 20, an extra of 2 and a highest top of 25 give an ascent of 25;
        // if ASCII reaches 18, the padding is 7.
        ascent = std::max(int((face->size->metrics.ascender + 32) >> 6) + extra, tallest);
        padding = std::max(0, ascent - tallestAscii);
    };

    // Built once and put at the head of each descriptor. Its Define lists must come before the
    // layer commands, which refer to them by name.
    std::ostringstream shared;
    shared << "# Baked by fontbake from " << fs::path(o.facePath).filename().string() << " at " << o.points
           << " points (" << pixels << " pixels).\n";
    shared << "SetDefaultPointSize " << o.points << ";\n";
    std::vector<std::string> quoted;
    for (unsigned char c : chars) quoted.push_back(Quoted(c));
    shared << "Define Chars ";
    WriteList(shared, quoted);
    shared << ";\nDefine Widths ";
    WriteList(shared, advances);
    shared << ";\n";
    // Without pairs neither list is defined, and writeLayer drops its kerning line on the same
    // test, so no descriptor names a missing list.
    if (!pairs.empty()) {
        shared << "Define Pairs ";
        WriteList(shared, pairs);
        shared << ";\nDefine Kerning ";
        WriteList(shared, kerns);
        shared << ";\n";
    }

    auto writeLayer = [&](std::ostream& out, const std::string& name, const std::string& sheet, const Layer& layer,
                          int extra, int order) {
        int ascent = 0, padding = 0;
        layerMetrics(layer, extra, ascent, padding);
        std::vector<std::string> offsets, rects;
        for (const Glyph& g : layer.glyphs) {
            // Turns the height above the baseline into a distance down from the layer's ascent:
            // with an ascent of 25, a top of 18 gives 7.
            offsets.push_back("(" + std::to_string(g.left) + ", " + std::to_string(ascent - g.top) + ")");
            rects.push_back("(" + std::to_string(g.sheetX) + ", " + std::to_string(g.sheetY) + ", " +
                            std::to_string(g.width) + ", " + std::to_string(g.height) + ")");
        }
        out << "\nCreateLayer " << name << ";\n";
        out << "LayerSetImage " << name << " \"" << sheet << "\";\n";
        out << "LayerSetPointSize " << name << " " << o.points << ";\n";
        out << "LayerSetAscent " << name << " " << ascent << ";\n";
        out << "LayerSetAscentPadding " << name << " " << padding << ";\n";
        out << "LayerSetBaseOrder " << name << " " << order << ";\n";
        out << "LayerSetSpacing " << name << " " << o.spacing << ";\n";
        out << "LayerSetCharOffsets " << name << " Chars ";
        WriteList(out, offsets);
        out << ";\nLayerSetImageMap " << name << " Chars ";
        WriteList(out, rects);
        // Both layers use the one Widths list, so the outline advances exactly as the face does
        // and stays under it.
        out << ";\nLayerSetCharWidths " << name << " Chars Widths;\n";
        if (!pairs.empty()) out << "LayerSetKerningPairs " << name << " Pairs Kerning;\n";
    };
    std::ostringstream layers;
    writeLayer(layers, "Main", mainSheet, main, 0, 0);
    // The extra ascent is rounded up to whole pixels, so a width of 1.5 adds 2. The base orders
    // are 0 for Main, -1 for Outline and -2 for Shadow.
    if (outlined) writeLayer(layers, "Outline", outlineSheet, outline, int(std::ceil(o.outlineWidth)), -1);
    if (o.shadow) {
        // The shadow has no sheet of its own. It starts from the outline layer when there is one,
        // so that it takes the wider shape.
        layers << "\nCreateLayerFrom Shadow " << (outlined ? "Outline" : "Main") << ";\n";
        layers << "LayerSetOffset Shadow (" << o.shadowDx << ", " << o.shadowDy << ");\n";
        layers << "LayerSetBaseOrder Shadow -2;\n";
    }

    // Only these colour lines differ between descriptors, which is why the variants can share the
    // sheets.
    auto descriptor = [&](const BakeColor& fill, const BakeColor& edge) {
        std::string text = shared.str() + layers.str() + "\nLayerSetColorMult Main " + ColorList(fill) + ";\n";
        if (outlined) text += "LayerSetColorMult Outline " + ColorList(edge) + ";\n";
        if (o.shadow) text += "LayerSetColorMult Shadow " + ColorList(o.shadowColor) + ";\n";
        return text;
    };
    if (!WriteText((fs::path(o.outDir) / (o.name + ".txt")).string(), descriptor(o.fill, o.outline), error))
        return false;
    // A variant supplies its own file name. The first failure ends the bake, and files written
    // before it stay.
    for (const auto& v : o.variants)
        if (!WriteText((fs::path(o.outDir) / (v.name + ".txt")).string(), descriptor(v.fill, v.outline), error))
            return false;
    return true;
}
