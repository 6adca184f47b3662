#pragma once
// Operating-system fonts: a face found through fontconfig by family name,
// rasterised with FreeType at 96 dots per inch. Every glyph of the 256
// single-byte (Windows-1252) characters is rasterised once, when the font
// is opened; a font never changes afterwards, so it may be shared and read
// from any thread.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/GlyphCoverage.h"

namespace plat {

class SystemFont {
public:
    // A glyph placed by Layout: its bitmap's top-left corner relative to the
    // top-left corner of the first line's cell.
    struct PlacedGlyph {
        const GlyphCoverage* mGlyph;
        int mX;
        int mY;
    };

    // The font of a family at a point size. Bold and italic pick the
    // family's faces, made up from the regular face when the family has
    // none. A family fontconfig cannot find falls back to DejaVu Sans (the
    // fallback is logged once a family). Fonts of the same request are
    // shared. Null only when no face at all can be opened.
    static std::shared_ptr<const SystemFont> Open(const std::string& family, int pointSize, bool bold, bool italic);
    // Character height in pixels of a point size at 96 dots per inch.
    static int PixelSize(int pointSize);

    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // From the top of a line to the baseline, from the baseline to the
    // bottom, and the whole line (ascent + descent).
    int GetAscent() const { return mAscent; }
    int GetDescent() const { return mDescent; }
    int GetHeight() const { return mAscent + mDescent; }
    int GetPixelSize() const { return mPixelSize; }

    const GlyphCoverage& GetGlyph(char c) const { return mGlyphs[static_cast<unsigned char>(c)]; }
    int CharWidth(char c) const { return GetGlyph(c).mAdvance; }
    // The widest line; "\n", "\r" and "\r\n" end a line.
    int StringWidth(const std::string& text) const;
    // The glyphs of a text as drawn: lines one height apart, left-aligned,
    // each glyph on its line's baseline. Glyphs without pixels are left out.
    void Layout(const std::string& text, std::vector<PlacedGlyph>& out) const;

    const std::string& GetFamily() const { return mFamily; }      // as asked for
    const std::string& GetFaceFamily() const { return mFaceFamily; }  // as found
    const std::string& GetFile() const { return mFile; }
    bool IsFallback() const { return mFallback; }
    bool IsSyntheticBold() const { return mSyntheticBold; }
    bool IsSyntheticItalic() const { return mSyntheticItalic; }

private:
    SystemFont() = default;
    // Walks the text; emits each glyph with its pen position on the line.
    template <typename Emit>
    int Walk(const std::string& text, Emit emit) const;

    std::string mFamily;
    std::string mFaceFamily;
    std::string mFile;
    int mPixelSize = 0;
    int mAscent = 0;
    int mDescent = 0;
    bool mFallback = false;
    bool mSyntheticBold = false;
    bool mSyntheticItalic = false;
    std::array<GlyphCoverage, 256> mGlyphs;

};

} // namespace plat
