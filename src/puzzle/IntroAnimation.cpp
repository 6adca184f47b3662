/*
 * Counts updates over a picture of a board that is frozen meanwhile, drawing it through a sliding
 * mask or, without multitexture or a mask, by fading its opacity. The constructor freezes the
 * board through its flag modifier, and the update that reaches the duration thaws it, closes this
 * widget and signals the board, in that order.
 */
#include "puzzle/IntroAnimation.h"

#include "data/NameTables.h"
#include "display/D3DInterface.h"
#include "display/DisplayHost.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/AnimationListener.h"
#include "widgets/Widget.h"

namespace {

bool DisplayHasMultiTexture() {
    D3DInterface* display = gDisplayHost ? gDisplayHost->GetDisplay() : nullptr;
    // Headless (no display) the wipe is counted as drawn with the mask.
    return display ? display->HasMultiTexture() : true;
}

} // namespace

int IntroAnimation::DurationFor(int introTime, bool multiTexture) {
    // At least 1, because both ways of drawing divide by the duration and the count in
    // UpdateActive starts at 1.
    int duration = multiTexture ? introTime : introTime / 2;
    return duration < 1 ? 1 : duration;
}

// With duration 100 and a mask 256 wide, the offset runs from 256 at the start through 0 at update
// 50 to -256 at the end.
int IntroAnimation::MaskOffset(int elapsed, int duration, int maskWidth) {
    if (duration < 1) return -maskWidth;
    return (duration - 2 * elapsed) * maskWidth / duration;
}

IntroAnimation::IntroAnimation(Image* picture, int x, int y, Image* mask, double fromOpacity, double toOpacity,
                               Widget* board, const std::string& message)
    : PassiveWidget(x, y, picture, false),
      mDuration(DurationFor(gInts.Get("intro-time"), DisplayHasMultiTexture())),
      mMask(mask),
      mFromOpacity(fromOpacity),
      mToOpacity(toOpacity),
      mBoard(board),
      mMessage(message) {
    mHasAlpha = true;
    if (mBoard) mBoard->mFlagsMod.mRemoveFlags = ~0;
}

IntroAnimation::~IntroAnimation() {
    delete mImage;
    mImage = nullptr;
}

void IntroAnimation::UpdateActive() {
    MarkDirty();
    // The test for equality lets the ending run just once, even if further updates arrive before
    // the widget is gone.
    if (++mElapsed != mDuration) return;
    Widget* board = mBoard;
    mBoard = nullptr;
    if (board) board->mFlagsMod.mRemoveFlags = 0;
    Close();
    if (auto* listener = dynamic_cast<AnimationListener*>(board)) listener->AnimationSignal(mId, mMessage);
}

void IntroAnimation::Draw(Graphics* g) {
    if (!mImage) return;
    if (DisplayHasMultiTexture() && mMask) {
        int o = MaskOffset(mElapsed, mDuration, mMask->mWidth);
        g->DrawImageMasked(mImage, 0, 0, mMask, Rect(o, o, mMask->mWidth, mMask->mHeight));
        return;
    }
    double t = double(mElapsed) / mDuration;
    // Fading from 0 to 1, the halfway point gives 0.5 * 255, cut to alpha 127.
    int alpha = int(((1.0 - t) * mFromOpacity + t * mToOpacity) * 255);
    g->PushState();
    g->SetColor(Color(255, 255, 255, alpha));
    g->SetColorizeImages(true);
    g->DrawImage(mImage, 0, 0);
    g->PopState();
}
