/*
 * Joins PassiveWidget, which has the place and the image, to DynamicWidgetState, which computes
 * the animation. The widget's update calls are passed to UpdateMotion and UpdateMotionF, and the
 * state answers through overrides such as SetPosition, MarkDirty and Close. Draw uses the state's
 * transform, offset, clip and opacity, and IsPointVisible takes the same geometry backwards to
 * find the image pixel under a point.
 */
#include "widgets/DynamicWidget.h"

#include "display/D3DInterface.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/Menu.h"
#include "widgets/ModalFlags.h"
#include "widgets/RemovalListener.h"

#include <cmath>

namespace {
int CelCount(const Image* image) {
    // Counting a missing image as one cel makes a range end of -1 in CycleFrames come out as cel
    // 0.
    if (!image) return 1;
    return std::max(1, image->mCelCols) * std::max(1, image->mCelRows);
}
} // namespace

DynamicWidget::DynamicWidget(int x, int y, Image* image, double opacity)
    : PassiveWidget(x, y, image, false), DynamicWidgetState(opacity) {}

DynamicWidget::~DynamicWidget() {
    if (mOwnsImage) delete mImage;
}

int DynamicWidget::GetCelCount() const { return CelCount(mImage); }

int DynamicWidget::GetMaskCelCount() const { return CelCount(mMask); }

void DynamicWidget::SetPosition(double x, double y) {
    mPosX = x;
    mPosY = y;
    // The casts cut off the fraction: 10.7 gives mX 10, and GetDrawOffset hands the other 0.7 to
    // Draw.
    mX = static_cast<int>(x);
    mY = static_cast<int>(y);
}

void DynamicWidget::SetCachedBlit(bool on) {
    if (on) mFlagsMod.mAddFlags |= WIDGETFLAGS_CACHED_BLIT;
    else mFlagsMod.mAddFlags &= ~WIDGETFLAGS_CACHED_BLIT;
}

void DynamicWidget::UpdateActive() { UpdateMotion(); }

void DynamicWidget::UpdateActiveF(float fraction) { UpdateMotionF(fraction); }

void DynamicWidget::Move(int x, int y) { DynamicWidgetState::Move(x, y); }

Rect DynamicWidget::GetInsetRect() const { return DynamicWidgetState::GetInsetRect(); }

bool DynamicWidget::Contains(int x, int y) const { return GetInsetRect().Contains(x, y); }

void DynamicWidget::RemovedFromParent(WidgetContainer* parent) {
    if (RemovalListener* listener = mRemovalListener) {
        // Cleared before the call, so a handler that leads back here isn't told twice.
        mRemovalListener = nullptr;
        listener->WidgetRemoved(mId);
    }
    PassiveWidget::RemovedFromParent(parent);
}

void DynamicWidget::Draw(Graphics* g) {
    if (!mImage) return;
    if (mFlashPeriod > 0) {
        if (!IsFlashShown()) return;
        if (auto* menu = dynamic_cast<const Menu*>(mOwnerMenu); menu && !menu->mIsActiveMenu) return;
    }
    g->SetClipRect(GetDrawClipRect());
    if (mOpacity <= 0) return;
    if (mOpacity < 1) {
        // Opacity becomes the alpha of a white colour, so 0.5 gives 127; at 1 or more the image is
        // drawn without it.
        g->SetColor(Color(255, 255, 255, static_cast<int>(mOpacity * 255)));
        g->SetColorizeImages(true);
    }
    double dx, dy;
    GetDrawOffset(dx, dy);
    g->SetDrawMode(mBlendMode);
    g->SetRenderParams(mColorParams[0], mColorParams[1], mColorParams[2]);
    // A masked image gets the draw offset but not the transform, and is left out when the display
    // has no multitexturing.
    if (mMask) {
        if (mImage->mDisplay && mImage->mDisplay->HasMultiTexture())
            g->DrawImageMasked(mImage, static_cast<float>(dx), static_cast<float>(dy), mImage->GetCelRect(mFrame),
                               mMask, mMask->GetCelRect(mMaskFrame));
        return;
    }
    // The position given is the centre of the cel, with whole-number halves: a width of 25 gives
    // 12. GetHitPixel halves the same way.
    g->DrawImageTransform(mImage, GetTransform(), mImage->GetCelRect(mFrame), static_cast<float>(mWidth / 2 + dx),
                          static_cast<float>(mHeight / 2 + dy));
}

bool DynamicWidget::IsPointVisible(int x, int y) {
    if (!mImage) return Widget::IsPointVisible(x, y);
    Rect cel = mImage->GetCelRect(mFrame);
    Point pixel;
    if (!GetHitPixel(x, y, cel, pixel) || !cel.Contains(pixel.mX, pixel.mY)) return false;
    // A frame past the image's cels has no pixels to hit.
    if (pixel.mX < 0 || pixel.mY < 0 || pixel.mX >= mImage->GetWidth() || pixel.mY >= mImage->GetHeight())
        return false;
    const uint32_t* bits = mImage->GetBits();
    if (!bits) return false;
    // A pixel is hit when its top byte, the alpha, is at least 1.
    return bits[pixel.mY * mImage->GetWidth() + pixel.mX] >= 0x01000000u;
}

void DynamicWidget::ReplaceImage(Image* image) {
    int oldWidth = mImage ? mImage->GetCelWidth() : mWidth;
    int oldHeight = mImage ? mImage->GetCelHeight() : mHeight;
    int newWidth = image ? image->GetCelWidth() : 0;
    int newHeight = image ? image->GetCelHeight() : 0;
    // Half the size difference keeps the centre still: going from 40 wide to 20 moves x by 10. The
    // target and the orbit centre shift too, so a running motion also ends centred.
    int dx = (oldWidth - newWidth) / 2;
    int dy = (oldHeight - newHeight) / 2;
    Move(mX + dx, mY + dy);
    mTargetX += dx;
    mTargetY += dy;
    mOrbitCenterX += dx;
    mOrbitCenterY += dy;
    mWidth = newWidth;
    mHeight = newHeight;
    mImage = image;
    if (mFrame >= CelCount(image)) mFrame = 0;
    mTransformDirty = true;
}
