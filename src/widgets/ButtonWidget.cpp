/*
 * Runs a push button from the flags mIsDown, mIsOver and mDisabled. The mouse handlers play
 * sounds, tell the listener and call UpdateStateFont, which turns the flags into a state from 0 to
 * 3 and picks the font. Update moves mOverFade between 0 and 1, and Draw uses it as the strength
 * of the over image. The button owns its copies of the state fonts, while mFont merely points at
 * one of them.
 */
#include "widgets/ButtonWidget.h"

#include <algorithm>

#include "data/NameTables.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

const int gButtonDefaultColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                        {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};

// Init leaves the listener alone. A null listener is allowed: AddedToParent may then fill it in
// from the parent.
ButtonWidget::ButtonWidget(ButtonListener* listener) {
    Init();
    mListener = listener;
}

ButtonWidget::ButtonWidget(const std::string& label, int x, int y, Image* up, Image* down, Image* over,
                           Image* disabled) {
    Setup(label, x, y, up, down, over, disabled);
}

// The four images are looked up as prefix plus "Up", "Down", "Over" and "Disabled". With localize
// the label is a key for the string table, otherwise it is shown as given.
ButtonWidget::ButtonWidget(int x, int y, const std::string& prefix, const std::string& label, bool localize) {
    Setup(localize ? LookupString(label) : label, x, y, gImages.Get(prefix + "Up"), gImages.Get(prefix + "Down"),
          gImages.Get(prefix + "Over"), gImages.Get(prefix + "Disabled"));
}

ButtonWidget::~ButtonWidget() {
    for (Font*& font : mStateFonts) {
        delete font;
        font = nullptr;
    }
    // mFont pointed at one of the copies just deleted, so it is cleared and not deleted again.
    mFont = nullptr;
    // Widgets still waiting were never handed to a parent, so the button must delete them.
    while (!mPendingWidgets.empty()) {
        delete mPendingWidgets.front();
        mPendingWidgets.pop();
    }
}

void ButtonWidget::Init() {
    mFadeOutSpeed = gDoubles.Get("button_fade_out");
    mFadeInSpeed = gDoubles.Get("button_fade_in");
    mHighlightSound = gSounds.Get("Highlight");
    mClickSound = gSounds.Get("Button");
    SetColorsRGB(gButtonDefaultColors, 6);
    mHasAlpha = true;
    mClip = false;
    mShowHandCursor = true;
}

void ButtonWidget::Setup(const std::string& label, int x, int y, Image* up, Image* down, Image* over,
                         Image* disabled) {
    Init();
    // The font has to be set before the size is worked out, because a button without images is
    // measured by its label.
    SetFont(gFonts.Get("medium_light"));
    mLabel = label;
    mUpImage = up;
    mDownImage = down;
    mOverImage = over;
    mDisabledImage = disabled;
    int width = 0, height = 0;
    // The first image present, in the order up, over, down, disabled, gives the size. The others
    // are expected to match it, since nothing here measures them.
    Image* sizeImage = up != nullptr ? up : over != nullptr ? over : down != nullptr ? down : disabled;
    if (sizeImage != nullptr) {
        width = sizeImage->mWidth;
        height = sizeImage->mHeight;
    } else if (mFont != nullptr && !label.empty()) {
        width = mFont->StringWidth(label);
        height = mFont->GetHeight();
    }
    // x is the centre and y the top: a 100 wide button at x 400 starts at 350.
    Resize(x - width / 2, y, width, height);
}

void ButtonWidget::SetStateFont(Font* font, int state) {
    if (state < 0 || state > 3)
        return;
    Font* old = mStateFonts[state];
    // The new font is copied before the old copy is deleted, so passing the font already held for
    // this state works. The caller keeps its own font.
    mStateFonts[state] = font != nullptr ? font->Duplicate() : nullptr;
    // The shown font must not be left pointing at the deleted copy.
    if (mFont == old && old != nullptr)
        mFont = mStateFonts[mState] != nullptr ? mStateFonts[mState] : mStateFonts[0];
    delete old;
    UpdateStateFont();
}

void ButtonWidget::SetFont(Font* font) {
    SetStateFont(font, 0);
    mFont = mStateFonts[0];
}

bool ButtonWidget::IsButtonDown() const {
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    UpdateStateFont();
    if (mDisabledImage != nullptr)
        MarkDirty();
}

void ButtonWidget::UpdateStateFont() {
    int state = 0;
    // Disabled wins over pressed, and pressed over hovered. A press dragged off the button counts
    // as neither, so it falls back to state 0.
    if (mDisabled)
        state = 3;
    else if (mIsDown && mIsOver)
        state = 2;
    else if (mIsOver)
        state = 1;
    if (state == mState)
        return;
    mState = state;
    // A state without a font of its own keeps the font shown before it.
    if (mStateFonts[state] != nullptr) {
        mFont = mStateFonts[state];
        MarkDirty();
    }
}

void ButtonWidget::Update() {
    Widget::Update();
    if (mIsDown && mIsOver && mListener != nullptr)
        mListener->ButtonDownTick(mId);
    // Fading out waits until the mouse is both released and away, so a press dragged off the
    // button keeps its glow. At speed 0.25 a full fade takes four updates; speed 0 drops it at
    // once.
    if (!mIsDown && !mIsOver && mOverFade > 0) {
        if (mFadeOutSpeed > 0)
            mOverFade = std::max(0.0, mOverFade - mFadeOutSpeed);
        else
            mOverFade = 0;
        MarkDirty();
    } else if (mIsOver && mFadeInSpeed > 0 && mOverFade < 1) {
        mOverFade = std::min(1.0, mOverFade + mFadeInSpeed);
        MarkDirty();
    }
}

void ButtonWidget::MarkDirtyForMouse() {
    // Skips the redraw when hovering cannot change the look: no over image, and equal colours for
    // the normal and hovered label.
    if (mIsDown || mOverImage != nullptr || GetColor(0) != GetColor(1))
        MarkDirty();
}

void ButtonWidget::MouseEnter() {
    if (mPlaySounds && !mDisabled && GetApp() != nullptr)
        GetApp()->PlaySound(mHighlightSound);
    // Without a fade-in, the rest of an unfinished fade-out is dropped, so that Draw shows the
    // over image at full strength.
    if (mFadeInSpeed == 0 && mOverFade > 0)
        mOverFade = 0;
    UpdateStateFont();
    MarkDirtyForMouse();
    if (mListener != nullptr)
        mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
    if (mFadeOutSpeed == 0 && mOverFade > 0)
        mOverFade = 0;
    else if (mFadeOutSpeed > 0 && mOverFade == 0)
        mOverFade = 1;
    UpdateStateFont();
    MarkDirtyForMouse();
    if (mListener != nullptr)
        mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y) {
    Widget::MouseMove(x, y);
    if (mListener != nullptr)
        mListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseDownButton(int x, int y, int button, int clickCount) {
    if (mPlaySounds && !mDisabled && GetApp() != nullptr)
        GetApp()->PlaySound(mClickSound);
    Widget::MouseDownButton(x, y, button, clickCount);
    // The listener gets the form with the click count, which by default passes on to the one with
    // the id alone.
    if (mListener != nullptr)
        mListener->ButtonPress(mId, clickCount);
    UpdateStateFont();
    MarkDirty();
}

void ButtonWidget::MouseUpButton(int x, int y, int button, int clickCount) {
    Widget::MouseUpButton(x, y, button, clickCount);
    // Only a release over the button counts as a click; dragging off before letting go cancels it.
    if (mIsOver && mWidgetManager != nullptr && mWidgetManager->mHasFocus && mListener != nullptr)
        mListener->ButtonDepress(mId);
    UpdateStateFont();
    MarkDirty();
}

bool ButtonWidget::IsPointVisible(int x, int y) {
    if (mRectHitTest)
        return Widget::IsPointVisible(x, y);
    Image* image = mUpImage != nullptr     ? mUpImage
                   : mOverImage != nullptr ? mOverImage
                   : mDownImage != nullptr ? mDownImage
                                           : mDisabledImage;
    // Outside the image, or with no pixels, nothing is hit.
    if (image == nullptr || x < 0 || y < 0 || x >= image->mWidth || y >= image->mHeight)
        return false;
    const uint32_t* bits = image->GetBits();
    if (bits == nullptr)
        return false;
    // ARGB pixels have alpha in the top byte, so a value above 0x00FFFFFF means alpha of at least
    // 1. Fully transparent pixels let the mouse through.
    return bits[size_t(y) * size_t(image->mWidth) + size_t(x)] > 0x00FFFFFFu;
}

void ButtonWidget::AddedToParent(WidgetContainer* parent) {
    Widget::AddedToParent(parent);
    // A listener given earlier is kept. Otherwise the parent becomes the listener if it is a
    // ButtonListener; if it is not, the cast gives null.
    if (mListener == nullptr)
        mListener = dynamic_cast<ButtonListener*>(parent);
    while (!mPendingWidgets.empty()) {
        Widget* widget = mPendingWidgets.front();
        // Taken off the queue before it is added, so the destructor cannot delete a widget that
        // now belongs to the parent.
        mPendingWidgets.pop();
        parent->AddWidget(widget);
    }
}

void ButtonWidget::DrawLabel(Graphics* g, int offset) {
    if (mLabel.empty() || mFont == nullptr)
        return;
    // A negative label width means practically no wrapping, 0 means the width of the button, and a
    // positive one is used as it is.
    int width = mLabelWidth < 0 ? 0x40000000 : mLabelWidth == 0 ? mWidth : mLabelWidth;
    int x = 0;
    if (mLabelJustification == 0)
        x = (mWidth - width) / 2;
    else if (mLabelJustification == 1)
        x = mWidth - width;
    int ascent = mFont->GetAscent();
    int height = g->GetWordWrappedHeight(width, mLabel, -1);
    // Centres the text block. With ascent 18, button height 40, text height 20, ascent padding 2
    // and font height 20, the first half gives 27, the second takes off 1, and y is 26.
    int y = (ascent + mHeight - ascent / 6 - 1) / 2 + mLabelOffsetY -
            (height + mFont->GetAscentPadding() - mFont->GetHeight()) / 2;
    g->DrawStringWordWrapped(mLabel, x + offset, y + offset, width, -1, mLabelJustification);
}

void ButtonWidget::Draw(Graphics* g) {
    if (mNoDraw)
        return;
    if (mFont == nullptr && !mLabel.empty() && GetApp() != nullptr) {
        // Kept as the normal-state font, so that it is deleted with the button.
        delete mStateFonts[0];
        mStateFonts[0] = GetApp()->CreateSysFont("Arial Unicode MS", 10, false);
        mFont = mStateFonts[0];
    }
    g->SetFont(mFont);
    // mDrawInverted swaps the two looks: the button is drawn pressed while it is up, and normal
    // while it is held.
    bool pressed = (mIsDown && mIsOver && !mDisabled) != mDrawInverted;
    if (pressed) {
        if (mDownImage != nullptr)
            g->DrawImage(mDownImage, 0, 0);
        else if (mOverImage != nullptr)
            g->DrawImage(mOverImage, mPressedImageOffset, mPressedImageOffset);
        else if (mUpImage != nullptr)
            g->DrawImage(mUpImage, mPressedImageOffset, mPressedImageOffset);
        g->SetColor(GetColor(1));
        DrawLabel(g, mPressedLabelOffset);
        return;
    }
    if (mDisabled && mDisabledImage != nullptr) {
        g->DrawImage(mDisabledImage, 0, 0);
    } else if (mOverFade > 0 && mOverImage != nullptr) {
        if (mUpImage != nullptr)
            g->DrawImage(mUpImage, 0, 0);
        g->SetColorizeImages(true);
        // The fade becomes the alpha of a white tint: 0.5 gives 127. The up image lies underneath
        // so that the two blend.
        g->SetColor(Color(255, 255, 255, int(mOverFade * 255)));
        g->DrawImage(mOverImage, 0, 0);
        g->SetColorizeImages(false);
    } else if ((mIsOver || mIsDown) && mOverImage != nullptr) {
        g->DrawImage(mOverImage, 0, 0);
    } else if (mUpImage != nullptr) {
        g->DrawImage(mUpImage, 0, 0);
    }
    g->SetColor(GetColor(mIsOver ? 1 : 0));
    DrawLabel(g, 0);
}
