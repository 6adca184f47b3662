/*
 * Shows a number that chases a live integer: each active update moves mShownValue toward the live
 * value by at most mSpeed, rebuilds mText from the template and asks for a repaint. When the two
 * values already agree, the update ends early and the text is left alone. Draw uses the prepared
 * mText, so whatever changes the value or the template has to call Format first.
 */
#include "widgets/NumericalTextWidget.h"

#include "anim/LiveIntegerTable.h"
#include "data/NameTables.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "platform/TextFormat.h"

NumericalTextWidget::NumericalTextWidget(int x, int y, int justification, const std::string& fontName,
                                         const std::string& format, const int* value, int speed)
    : DynamicWidget(x, y, nullptr, 1.0), mTemplate(format), mFontName(fontName), mJustification(justification),
      mLiveValue(value), mSpeed(speed) {
    mShownValue = GetLiveValue();
    Format();
    if (Font* font = gFonts.Get(mFontName)) mHeight = font->GetHeight();
}

NumericalTextWidget::NumericalTextWidget(int x, int y, int justification, const std::string& fontName,
                                         const std::string& format, int liveHandle, int speed)
    : NumericalTextWidget(x, y, justification, fontName, format, static_cast<const int*>(nullptr), speed) {
    // The delegated constructor ran with neither a handle nor a pointer and so formatted 0; the
    // value is read and formatted again once the handle is set.
    mLiveHandle = liveHandle;
    mShownValue = GetLiveValue();
    Format();
}

int NumericalTextWidget::GetLiveValue() const {
    if (mLiveHandle != 0) return gLiveIntegers.Read(mLiveHandle);
    return mLiveValue ? *mLiveValue : 0;
}

void NumericalTextWidget::Format() { mText = plat::FormatTemplate(mTemplate, {mShownValue}); }

void NumericalTextWidget::UpdateActive() {
    DynamicWidget::UpdateActive();
    int live = GetLiveValue();
    if (live == mShownValue) return;
    // The last step is cut short so the count cannot overshoot: at speed 3, 95 runs toward 100 as
    // 98, then 100.
    if (mSpeed <= 0) mShownValue = live;
    else if (live > mShownValue) mShownValue = live - mShownValue > mSpeed ? mShownValue + mSpeed : live;
    else mShownValue = mShownValue - live > mSpeed ? mShownValue - mSpeed : live;
    Format();
    MarkDirty();
}

void NumericalTextWidget::SnapToValue() {
    mShownValue = GetLiveValue();
    Format();
    MarkDirty();
}

void NumericalTextWidget::SetTemplate(const std::string& format) {
    mTemplate = format;
    Format();
    MarkDirty();
}

void NumericalTextWidget::SetFontName(const std::string& fontName) {
    mFontName = fontName;
    MarkDirty();
}

void NumericalTextWidget::Draw(Graphics* g) {
    Font* font = gFonts.Get(mFontName);
    if (!font || mOpacity <= 0) return;
    g->SetFont(font);
    // Opacity scales the alpha of white text: 0.5 gives 127.
    g->SetColor(mOpacity < 1 ? Color(255, 255, 255, static_cast<int>(mOpacity * 255)) : Color(255, 255, 255, 255));
    g->WriteString(mText, 0, font->GetAscent(), 0, mJustification);
}
