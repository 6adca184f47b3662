#pragma once
// One descriptor layer prepared for a bitmap font's size: its image (the
// layer's own, or a strip of its glyphs scaled) and each glyph's place in it.
#include <array>
#include <memory>

#include "display/Rect.h"

class FontLayer;
class Image;

using GlyphRectPage = std::array<Rect, 256>;

class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // An owned image is copied, so that each copy owns its own.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    // The glyph's rectangle in mImage; null without a page for the code.
    const Rect* FindRect(int code) const {
        const auto& page = mRectPages[(code >> 8) & 0xFF];
        return page ? &(*page)[code & 0xFF] : nullptr;
    }

    FontLayer* mBaseLayer = nullptr;
    Image* mImage = nullptr;
    bool mOwnsImage = false;
    double mFactor = 1.0;  // the base layer's scale at the font's size and scale
    std::array<std::unique_ptr<GlyphRectPage>, 256> mRectPages;
};
