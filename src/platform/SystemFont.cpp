/*
 * Turns a family name, point size and style into a table of 256 glyph bitmaps, then measures and
 * places text from that table alone. Open works in a fixed order under one lock: look for a live
 * font with the same key, start the libraries if needed, find a face file, read its style, set its
 * size, then take metrics and glyphs. The FreeType face is closed before the font is returned, so
 * measuring and layout need no lock. Both go through Walk, which holds the rules for line ends and
 * pen movement.
 */
#include "platform/SystemFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/TextEncoding.h"

namespace plat {
namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

// FreeType's library and fontconfig are used under this one lock.
std::mutex gFontMutex;
// Null until FreeType has started; non-null also tells Open that FcInit has been called and the
// exit handler registered.
FT_Library gLibrary = nullptr;

using FontKey = std::tuple<std::string, int, bool, bool>;
// Weak pointers let a font die with its last holder; the expired entry stays and the next Open for
// that key fills it again.
std::map<FontKey, std::weak_ptr<const SystemFont>> gOpenFonts;
std::set<std::string> gLoggedFallbacks;

// Fonts keep no FreeType or fontconfig objects, so both close at exit.
void CloseFontLibraries() {
    std::lock_guard lock(gFontMutex);
    if (!gLibrary) return;
    FcFini();
    FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

struct FaceMatch {
    std::string file;
    int index = 0;
    std::string family;
};

// The face fontconfig offers for a family (out.file stays empty when it
// offers none); false when there is none or it belongs to another family.
bool MatchFace(const std::string& family, bool bold, bool italic, FaceMatch& out) {
    out = FaceMatch();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the nearest face, not necessarily one of the wanted family, so the names it
    // carries are compared below. A face may list several names; the one equal to the request wins
    // over the first.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool sameFamily = false;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        std::string name = reinterpret_cast<const char*>(value);
        if (i == 0 || Lower(name) == Lower(family)) out.family = name;
        sameFamily = sameFamily || Lower(name) == Lower(family);
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The strings belong to the match pattern, so they are copied before it is destroyed.
        out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
    }
    FcPatternDestroy(match);
    return sameFamily && !out.file.empty();
}

// Ascent and descent as the system reports them: the face's Windows
// ascent and descent scaled to the character height and rounded; the
// face's own size metrics when it has none.
void FaceMetrics(FT_Face face, int pixelSize, int& ascent, int& descent) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0 && face->units_per_EM > 0) {
        double scale = double(pixelSize) / face->units_per_EM;
        // For example, 16 pixels, 2048 units per em, a Windows ascent of 1854 and descent of 434
        // give 14.48 and 3.39, so 14 and 3.
        ascent = int(std::lround(os2->usWinAscent * scale));
        descent = int(std::lround(os2->usWinDescent * scale));
    } else {
        // These metrics are in 1/64 pixel; adding 63 rounds up, so 900 (14.06 pixels) gives 15.
        // The descender is negative below the baseline, hence the sign change.
        ascent = int((face->size->metrics.ascender + 63) >> 6);
        descent = int((-face->size->metrics.descender + 63) >> 6);
    }
}

void Rasterise(FT_Face face, char32_t codePoint, bool emboldenGlyph, bool slant, GlyphCoverage& out) {
    // Control characters draw nothing and take no room.
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) return;
    if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    // Slanting and emboldening change the outline, so they come before rendering. Emboldening can
    // also widen the advance, which is why it is read afterwards; it is stored before the bitmap
    // checks so that a space still moves the pen.
    if (slant) FT_GlyphSlot_Oblique(slot);
    if (emboldenGlyph) FT_GlyphSlot_Embolden(slot);
    out.mAdvance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return;
    out.mWidth = int(bitmap.width);
    out.mHeight = int(bitmap.rows);
    out.mLeft = slot->bitmap_left;
    out.mTop = slot->bitmap_top;
    out.mCoverage.resize(size_t(out.mWidth) * out.mHeight);
    for (int y = 0; y < out.mHeight; ++y) {
        // A negative pitch means the top row is last in memory: with 3 rows and a pitch of -8, y =
        // 0 reads at offset 16 and y = 2 at offset 0. Copying row by row also drops any padding.
        const unsigned char* row = bitmap.buffer + (bitmap.pitch >= 0 ? y : y - out.mHeight + 1) * bitmap.pitch;
        std::copy(row, row + out.mWidth, out.mCoverage.begin() + size_t(y) * out.mWidth);
    }
}

} // namespace

int SystemFont::PixelSize(int pointSize) {
    // Rounded as a 32-bit multiply-divide rounds: halves away from zero.
    long long scaled = (long long)pointSize * 96;
    // 72 points make an inch, and 36 is the half that rounds: 10 points give 996 / 72 = 13, 11
    // points give 1092 / 72 = 15.
    long long q = (std::llabs(scaled) + 36) / 72;
    return int(scaled < 0 ? -q : q);
}

std::shared_ptr<const SystemFont> SystemFont::Open(const std::string& family, int pointSize, bool bold, bool italic) {
    std::lock_guard lock(gFontMutex);
    FontKey key{Lower(family), pointSize, bold, italic};
    if (auto existing = gOpenFonts[key].lock()) return existing;

    if (!gLibrary) {
        if (FT_Init_FreeType(&gLibrary) != 0) {
            gLibrary = nullptr;
            std::fprintf(stderr, "System fonts: FreeType cannot start\n");
            return nullptr;
        }
        FcInit();
        std::atexit(CloseFontLibraries);
    }

    FaceMatch match;
    bool fallback = false;
    if (!MatchFace(family, bold, italic, match)) {
        fallback = true;
        if (gLoggedFallbacks.insert(Lower(family)).second)
            std::fprintf(stderr, "System font \"%s\" not found; using %s\n", family.c_str(), kFallbackFamily);
        // Without DejaVu Sans, whatever face fontconfig offers for it.
        if (!MatchFace(kFallbackFamily, bold, italic, match) && match.file.empty()) {
            std::fprintf(stderr, "System fonts: fontconfig offers no face at all\n");
            return nullptr;
        }
    }

    FT_Face face = nullptr;
    if (FT_New_Face(gLibrary, match.file.c_str(), match.index, &face) != 0) {
        std::fprintf(stderr, "System fonts: cannot open %s\n", match.file.c_str());
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<SystemFont> font(new SystemFont);
    font->mFamily = family;
    font->mFaceFamily = match.family;
    font->mFile = match.file;
    font->mFallback = fallback;
    // The face's own style says whether bold and italic must be made up.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A weight of 600 or more counts as bold even without the style flag, so such a face is not
    // thickened a second time.
    bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
    font->mSyntheticBold = bold && !faceBold;
    font->mSyntheticItalic = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    font->mPixelSize = std::max(1, PixelSize(pointSize));
    // Metrics and glyphs both depend on the size set here. If the face refuses it, the font is
    // still returned and shared, with zero ascent and descent and its glyphs as constructed.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(font->mPixelSize)) == 0) {
        FaceMetrics(face, font->mPixelSize, font->mAscent, font->mDescent);
        for (int c = 0; c < 256; ++c)
            Rasterise(face, Cp1252ToCodePoint(static_cast<unsigned char>(c)), font->mSyntheticBold,
                      font->mSyntheticItalic, font->mGlyphs[c]);
    }
    FT_Done_Face(face);
    gOpenFonts[key] = font;
    return font;
}

// Calls emit for each character that is not a line end, before moving the pen past it, and returns
// the widest line by advances. With advances of 7 and 8 for "a" and "b", "ab\na" emits at pens 0,
// 7 and 0, the last one line lower, and returns 15.
template <typename Emit>
int SystemFont::Walk(const std::string& text, Emit emit) const {
    int widest = 0, pen = 0, lineTop = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            pen = 0;
            lineTop += GetHeight();
            continue;
        }
        const GlyphCoverage& g = GetGlyph(c);
        emit(g, pen, lineTop);
        pen += g.mAdvance;
        widest = std::max(widest, pen);
    }
    return widest;
}

int SystemFont::StringWidth(const std::string& text) const {
    return Walk(text, [](const GlyphCoverage&, int, int) {});
}

void SystemFont::Layout(const std::string& text, std::vector<PlacedGlyph>& out) const {
    out.clear();
    Walk(text, [&](const GlyphCoverage& g, int pen, int lineTop) {
        // The glyph pointer refers into this font's own table, so the font must outlive the
        // result. With an ascent of 14 and a bitmap top 11 above the baseline, the glyph starts 3
        // pixels below the line's top.
        if (g.mWidth > 0 && g.mHeight > 0) out.push_back({&g, pen + g.mLeft, lineTop + mAscent - g.mTop});
    });
}

} // namespace plat
