#include "display/FontLayer.h"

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
    for (size_t i = 0; i < mGlyphPages.size(); ++i)
        if (other.mGlyphPages[i]) mGlyphPages[i] = std::make_unique<GlyphPage>(*other.mGlyphPages[i]);
}

const CharData* FontLayer::FindChar(int code) const {
    const auto& page = mGlyphPages[(code >> 8) & 0xFF];
    return page ? &page->mChars[code & 0xFF] : nullptr;
}

CharData& FontLayer::MakeChar(int code) {
    auto& page = mGlyphPages[(code >> 8) & 0xFF];
    if (!page) page = std::make_unique<GlyphPage>();
    return page->mChars[code & 0xFF];
}
