/*
 * Copies font layers, looks up their glyphs and manages the texel and tint caches used in drawing.
 * Glyphs sit in 256 pages of 256, split by the high and low byte of the code, and a page is made
 * only when something asks to write to it. A tint is earned in two steps: a colour is first
 * remembered, then given a slot when asked for again.
 */
#include "display/FontLayer.h"

#include <algorithm>

FontLayer::FontLayer(const FontLayer& other)
    : mFontData(other.mFontData),
      mRequiredTags(other.mRequiredTags),
      mExcludedTags(other.mExcludedTags),
      mColorMult(other.mColorMult),
      mColorAdd(other.mColorAdd),
      mImage(other.mImage),
      mImageName(other.mImageName),
      mImagePath(other.mImagePath),
      mImageWidth(other.mImageWidth),
      mImageHeight(other.mImageHeight),
      mDrawMode(other.mDrawMode),
      mOffset(other.mOffset),
      mSpacing(other.mSpacing),
      mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize),
      mPointSize(other.mPointSize),
      mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding),
      mHeight(other.mHeight),
      mLineSpacingOffset(other.mLineSpacingOffset),
      mBaseOrder(other.mBaseOrder) {
    // Pages are uniquely owned, so each existing one is cloned; missing ones stay null.
    for (size_t i = 0; i < mGlyphPages.size(); ++i)
        if (other.mGlyphPages[i]) mGlyphPages[i] = std::make_unique<GlyphPage>(*other.mGlyphPages[i]);
}

const CharData* FontLayer::FindChar(int code) const {
    // Code 0xFFE9 is entry 0xE9 of page 0xFF.
    const auto& page = mGlyphPages[(code >> 8) & 0xFF];
    return page ? &page->mChars[code & 0xFF] : nullptr;
}

CharData& FontLayer::MakeChar(int code) {
    auto& page = mGlyphPages[(code >> 8) & 0xFF];
    if (!page) page = std::make_unique<GlyphPage>();
    return page->mChars[code & 0xFF];
}

GlyphTexels::Glyph& GlyphTexels::At(Pages& pages, int code) {
    auto& page = pages[(code >> 8) & 0xFF];
    if (!page) page = std::make_unique<std::array<Glyph, 256>>();
    return (*page)[code & 0xFF];
}

GlyphTexels::Tint* GlyphTexels::TintFor(uint32_t color) {
    // Raised before any stamp is written, so a stamp is at least 1 and 0 can mean unused.
    ++mClock;
    for (auto& tint : mTints)
        if (tint && tint->mUsed && tint->mColor == color) {
            tint->mUsed = mClock;
            return tint.get();
        }
    if (std::find(mRecent.begin(), mRecent.end(), color) == mRecent.end()) {
        mRecent[mRecentNext] = color;
        mRecentNext = (mRecentNext + 1) % mRecent.size();
        return nullptr;
    }
    // Empty slots count as 0 and go first. Replacing a tint destroys its texels, so pointers to it
    // end here.
    auto& oldest = *std::min_element(mTints.begin(), mTints.end(), [](const auto& a, const auto& b) {
        return (a ? a->mUsed : 0) < (b ? b->mUsed : 0);
    });
    oldest = std::make_unique<Tint>();
    oldest->mColor = color;
    oldest->mUsed = mClock;
    return oldest.get();
}

void GlyphTexels::Clear() {
    for (auto& page : mPages) page.reset();
    mCells.fill(Cell{});
    for (auto& tint : mTints) tint.reset();
    mRecent.fill(0);
}
