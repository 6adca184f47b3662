/*
 * Gives a copied font layer its own glyph pages and, where the image is owned, its own image, so
 * that each object can delete what it holds. A borrowed image is shared by pointer.
 */
#include "display/ActiveFontLayer.h"

#include "display/AppImages.h"
#include "display/DisplayHost.h"
#include "display/Image.h"

namespace {

Image* CopyOwnedImage(Image* source) {
    AppImages* images = gDisplayHost ? gDisplayHost->GetAppImages() : nullptr;
    if (images) return images->CopyImage(source);
    auto* copy = new Image();
    const uint32_t* bits = source->GetBits();
    // A source without pixels yields an empty image, not null.
    if (bits) copy->SetBits(bits, source->mWidth, source->mHeight, true, false);
    return copy;
}

} // namespace

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseLayer(other.mBaseLayer), mImage(other.mImage), mOwnsImage(other.mOwnsImage), mFactor(other.mFactor) {
    if (mOwnsImage && mImage) mImage = CopyOwnedImage(other.mImage);
    for (size_t i = 0; i < mRectPages.size(); ++i)
        if (other.mRectPages[i]) mRectPages[i] = std::make_unique<GlyphRectPage>(*other.mRectPages[i]);
}

ActiveFontLayer::~ActiveFontLayer() {
    if (mOwnsImage) delete mImage;
}
