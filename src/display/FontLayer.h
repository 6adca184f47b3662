#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/Color.h"
#include "display/GlyphPage.h"

class FontData;
class Image;

// Copies of a layer's glyph texels, one block per glyph in its image
// rectangle, made on first use from the textures of the layer's image (the
// upload they came from is kept, so a new upload empties them); and for
// colours drawn again and again, the same times the colour. Not copied with
// the layer; guarded by gFontDrawLock.
class GlyphTexels {
public:
    struct Glyph {
        std::unique_ptr<uint32_t[]> mPixels;  // null until made
    };
    using Pages = std::array<std::unique_ptr<std::array<Glyph, 256>>, 256>;
    // What drawing a glyph needs, by the low byte of its code.
    struct Cell {
        const uint32_t* mPixels = nullptr;  // null: the glyph draws nothing
        int32_t mCode = -1;                 // the code held; -1: none
        int16_t mX = 0, mY = 0;             // from the pen on the baseline
        uint16_t mWidth = 0, mHeight = 0;
        int32_t mBucket = 0;
    };
    using Cells = std::array<Cell, 256>;
    struct Tint {
        uint32_t mColor = 0;  // premultiplied
        uint64_t mUsed = 0;   // 0: unused
        Pages mPages;
        Cells mCells;
    };

    // The glyph of a code in pages, its page made when missing.
    static Glyph& At(Pages& pages, int code);
    // The tint of a colour: kept, or made (in place of the least recently
    // used) when the colour was asked for among the last few; else null.
    Tint* TintFor(uint32_t color);
    void Clear();

    uint64_t mUploadStamp = 0;
    Pages mPages;
    Cells mCells;  // the untinted copies'

private:
    std::array<std::unique_ptr<Tint>, 4> mTints;  // made when first needed
    std::array<uint32_t, 8> mRecent{};
    size_t mRecentNext = 0;
    uint64_t mClock = 0;
};

// One named layer of a bitmap-font descriptor: an image of glyphs with its
// colours, draw mode and metrics.
class FontLayer {
public:
    explicit FontLayer(FontData* owner) : mFontData(owner) {}
    // A deep copy: glyph pages and kerning rows are copied, the image shared.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    virtual ~FontLayer() = default;

    // The glyph of a code, or null when the layer has no page for it.
    const CharData* FindChar(int code) const;
    // The glyph of a code; its page is made when missing.
    CharData& MakeChar(int code);
    bool HasImage() const { return !mImagePath.empty(); }

    FontData* mFontData;
    std::vector<std::string> mRequiredTags;
    std::vector<std::string> mExcludedTags;
    std::array<std::unique_ptr<GlyphPage>, 256> mGlyphPages;
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    // The glyph image (owned by gImages, null while the layer has none or
    // when it was read only for its size), the file text the descriptor
    // gave, the game path it resolved to (empty while the layer has no
    // image) and its size.
    Image* mImage = nullptr;
    std::string mImageName;
    std::string mImagePath;
    int mImageWidth = 0;
    int mImageHeight = 0;
    int mDrawMode = -1;
    Point mOffset;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1;
    int mPointSize = 0;
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
    std::unique_ptr<GlyphTexels> mTexels;  // made on the first whole-pixel draw
};
