/*
 * Sets up a button around a single image and draws just the chosen cel of it, so hovering and
 * pressing do not change its look.
 */
#include "widgets/ActiveWidget.h"

#include "display/Graphics.h"
#include "display/Image.h"

ActiveWidget::ActiveWidget(int x, int y, Image* image, int justification)
    : ButtonWidget(nullptr), mPosX(x), mPosY(y), mHomeX(x), mHomeY(y) {
    if (image) Resize(x, y, image->GetCelWidth(), image->GetCelHeight());
    else Resize(x, y, 0, 0);
    // Shifts left by 0, 1 or 2 half widths: an 80 wide cel at x 100 starts at 100, 60 or 20.
    mPosX -= ((justification + 1) * mWidth) / 2;
    mX = static_cast<int>(mPosX);
    mUpImage = mOverImage = mDownImage = image;
    mVisible = true;
    mPlaySounds = false;
    mHasAlpha = true;
    mClip = false;
}

void ActiveWidget::Draw(Graphics* g) {
    if (mUpImage) g->DrawImageCel(mUpImage, 0, 0, mCel);
}

void ActiveWidget::MouseDown(int x, int y, int clickCount) {
    if (mBringToFrontOnPress && mParent) mParent->BringToFront(this);
    ButtonWidget::MouseDown(x, y, clickCount);
}

void ActiveWidget::ReturnHome() { Move(mHomeX, mHomeY); }
