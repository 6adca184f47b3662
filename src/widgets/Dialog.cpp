/*
 * A draggable dialog with a header, wrapped lines, a footer and up to two buttons. The dialog owns
 * the buttons but adds them to the widget manager beside itself, so it has to place them, keep
 * them in front and take them out again. A released button stores its id in mResult, which tells
 * the listener's side the answer and ends the loop in WaitForResult. Fonts not set by the caller
 * are created when first needed for measuring or drawing.
 */
#include "widgets/Dialog.h"

#include <algorithm>

#include "app/CursorType.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

// Rows 0 to 2 colour the header, lines and footer, 3 and 4 the button labels, 5 the box and 6 its
// outline.
int gDialogDefaultColors[7][3] = {{255, 255, 255}, {255, 255, 0},  {255, 255, 255}, {255, 255, 255},
                                        {255, 255, 255}, {80, 80, 80},   {255, 255, 255}};
std::string gDialogYesLabel = "YES";
std::string gDialogNoLabel = "NO";
std::string gDialogOkLabel = "OK";
std::string gDialogCancelLabel = "CANCEL";

namespace {
// Used when there is no button image to take the height from.
constexpr int kDefaultButtonHeight = 24;
} // namespace

Dialog::Dialog(Image* componentImage, Image* buttonImage, bool modal, const std::string& header,
               const std::string& lines, const std::string& footer, int buttonMode)
    : mDialogListener(gWidgetApp != nullptr ? gWidgetApp->GetDialogListener() : nullptr),
      mComponentImage(componentImage), mDialogHeader(header), mDialogLines(lines), mDialogFooter(footer),
      mButtonMode(buttonMode), mButtonHeight(buttonImage != nullptr ? buttonImage->mHeight : kDefaultButtonHeight),
      mIsModal(modal) {
    mHasAlpha = true;
    mHasTransparencies = true;
    mPriority = 1;
    auto makeButton = [&](int id, const std::string& label) {
        auto button = std::make_unique<DialogButton>(buttonImage, id, this);
        button->mLabel = label;
        // Owned by the dialog, never handed to the deferred delete.
        button->mDeleteWhenRemoved = false;
        return button;
    };
    // Other button modes create no buttons. A no button never exists without a yes button, so
    // later code can test mYesButton alone.
    if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
        // OK and CANCEL use the same ids as YES and NO, so listeners and mResult do not tell the
        // two pairs apart.
        bool yesNo = buttonMode == BUTTONS_YES_NO;
        mYesButton = makeButton(kYesButtonId, yesNo ? gDialogYesLabel : gDialogOkLabel);
        mNoButton = makeButton(kNoButtonId, yesNo ? gDialogNoLabel : gDialogCancelLabel);
    } else if (buttonMode == BUTTONS_FOOTER) {
        mYesButton = makeButton(kYesButtonId, footer);
    }
    if (buttonImage == nullptr) {
        for (int row : {3, 4})
            gDialogDefaultColors[row][0] = gDialogDefaultColors[row][1] = gDialogDefaultColors[row][2] = 0;
    }
    SetColorsRGB(gDialogDefaultColors, 7);
}

Dialog::~Dialog() {
    // The buttons leave the tree before they are deleted.
    ForEachButton([](DialogButton* button) {
        if (button->mParent != nullptr)
            button->mParent->RemoveWidget(button);
    });
}

// Fills in only the fonts that are missing, so fonts set by the caller stay. Without an
// application they remain null, and the measuring and drawing code skips the text.
void Dialog::EnsureFonts() {
    WidgetApp* app = GetApp();
    if (app == nullptr)
        return;
    if (mHeaderFont == nullptr)
        mHeaderFont.reset(app->CreateSysFont("Arial Unicode MS", 14, false));
    if (mLinesFont == nullptr)
        mLinesFont.reset(app->CreateSysFont("Arial Unicode MS", 12, false));
}

void Dialog::SetButtonFont(Font* font) {
    ForEachButton([font](DialogButton* button) { button->SetFont(font); });
}

void Dialog::SetHeaderFont(Font* font) {
    // The dialog keeps its own copy, made before the old one is released. Null clears the font,
    // and EnsureFonts then supplies the system font.
    mHeaderFont.reset(font != nullptr ? font->Duplicate() : nullptr);
}

void Dialog::SetLinesFont(Font* font) {
    mLinesFont.reset(font != nullptr ? font->Duplicate() : nullptr);
}

void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    // Colours 3 and 4 are the normal and the hovered or pressed label colours of the buttons, so
    // they are passed on as button colours 0 and 1.
    if (index == 3)
        ForEachButton([&](DialogButton* button) { button->SetColor(0, color); });
    else if (index == 4)
        ForEachButton([&](DialogButton* button) { button->SetColor(1, color); });
}

void Dialog::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const int left = mBackgroundInsets.mLeft + mContentInsets.mLeft;
    const int bottom = mBackgroundInsets.mBottom + mContentInsets.mBottom;
    const int inner = width - left - mBackgroundInsets.mRight - mContentInsets.mRight;
    // The buttons are not children of the dialog, so their positions include its x and y.
    const int buttonY = y + height - bottom - mButtonHeight;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        // With width 400, insets of 20 on each side, padding 10 and spacing 20, inner is 360 and
        // each button 160 wide. They start at x + 30 and x + 210, and the second ends 30 before
        // the right edge.
        int w = (inner - 2 * mButtonSidePadding - mButtonHorzSpacing) / 2;
        int yesX = x + left + mButtonSidePadding;
        mYesButton->Resize(yesX, buttonY, w, mButtonHeight);
        mNoButton->Resize(yesX + w + mButtonHorzSpacing, buttonY, w, mButtonHeight);
    } else if (mYesButton != nullptr) {
        mYesButton->Resize(x + left, buttonY, inner, mButtonHeight);
    }
}

// Adds up the parts Draw will stack, with gaps only between parts that are present. Insets of 48,
// an 18 high header, a gap of 10, lines of 40 and a button of 30 with 8 above and below give 162.
int Dialog::GetPreferredHeight(int width) {
    EnsureFonts();
    int height = mContentInsets.mTop + mContentInsets.mBottom + mBackgroundInsets.mTop + mBackgroundInsets.mBottom;
    bool any = false;
    if (!mDialogHeader.empty() && mHeaderFont != nullptr) {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        any = true;
    }
    if (!mDialogLines.empty() && mLinesFont != nullptr) {
        if (any)
            height += mSpaceAfterHeader;
        // The 4 matches the margin of 2 on each side in Draw. If the two differed, the lines could
        // wrap differently from how they were measured.
        int textWidth = width - mContentInsets.mLeft - mContentInsets.mRight - mBackgroundInsets.mLeft -
                        mBackgroundInsets.mRight - 4;
        Graphics g;
        g.SetFont(mLinesFont.get());
        height += GetWordWrappedHeight(&g, textWidth, mDialogLines,
                                       mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        any = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER && mHeaderFont != nullptr) {
        if (any)
            height += 8;
        height += mHeaderFont->GetLineSpacing();
        any = true;
    }
    if (mYesButton != nullptr) {
        if (any)
            height += 8;
        height += mButtonHeight + 8;
    }
    return height;
}

void Dialog::Draw(Graphics* g) {
    EnsureFonts();
    const Insets& bg = mBackgroundInsets;
    if (mComponentImage != nullptr) {
        g->DrawImageBox(Rect(bg.mLeft, bg.mTop, mWidth - bg.mLeft - bg.mRight, mHeight - bg.mTop - bg.mBottom),
                        mComponentImage);
    } else {
        g->SetColor(GetColor(6));
        g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g->SetColor(GetColor(5));
        g->FillRect(13, 13, mWidth - 26, mHeight - 26);
        g->SetColor(Color(0, 0, 0, 128));
        // The shadow is two strips that meet without overlapping: the right one stops at mHeight -
        // 12, where the bottom one begins. An overlap would be darker, since the colour is half
        // transparent.
        g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g->FillRect(24, mHeight - 12, mWidth - 24, 12);
    }
    int y = mContentInsets.mTop + bg.mTop;
    if (!mDialogHeader.empty() && mHeaderFont != nullptr) {
        // y is moved to the baseline for the header, then on to the bottom of its line plus the
        // gap.
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColor(0));
        WriteCenteredLine(g, y, mDialogHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }
    if (mLinesFont != nullptr) {
        g->SetFont(mLinesFont.get());
        g->SetColor(GetColor(1));
        int left = bg.mLeft + mContentInsets.mLeft;
        int inner = mWidth - left - bg.mRight - mContentInsets.mRight;
        // The returned height moves y below the lines, so the footer follows however many lines
        // the text wraps into.
        y += WriteWordWrapped(g, Rect(left + 2, y, inner - 4, 0), mDialogLines,
                              mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER && mHeaderFont != nullptr) {
        y += 8 + mHeaderFont->GetLineSpacing();
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColor(2));
        WriteCenteredLine(g, y, mDialogFooter);
    }
}

void Dialog::MouseDownButton(int x, int y, int button, int clickCount) {
    // Only a single click starts a drag. The point where the dialog was grabbed is kept in the
    // dialog's own coordinates.
    if (clickCount == 1) {
        if (GetApp() != nullptr)
            GetApp()->SetCursorType(CURSOR_DRAGGING);
        mDragging = true;
        mDragMouseX = x;
        mDragMouseY = y;
    }
    Widget::MouseDownButton(x, y, button, clickCount);
}

void Dialog::MouseDrag(int x, int y) {
    if (!mDragging || mWidgetManager == nullptr)
        return;
    int px = mX + x;
    int py = mY + y;
    // The dialog may stick out by at most 8 pixels: 300 wide in an 800 wide manager, x stays
    // within -8 and 508. The inner max keeps the upper limit from falling below the lower one,
    // which std::clamp does not allow, when the dialog is larger than the manager.
    int nx = std::clamp(px - mDragMouseX, -8, std::max(-8, mWidgetManager->mWidth - mWidth + 8));
    int ny = std::clamp(py - mDragMouseY, -8, std::max(-8, mWidgetManager->mHeight - mHeight + 8));
    // Takes the grab point again from where the dialog really went. If the mouse is at 650 and the
    // dialog stops at 508, it becomes 142, so moving back moves the dialog at once. It stays at
    // least 8 pixels inside the edges.
    mDragMouseX = std::max(8, std::min(px - nx, mWidth - 9));
    mDragMouseY = std::max(8, std::min(py - ny, mHeight - 9));
    Move(nx, ny);
}

void Dialog::MouseUpButton(int x, int y, int button, int clickCount) {
    if (mDragging) {
        if (GetApp() != nullptr)
            GetApp()->SetCursorType(CURSOR_POINTER);
        mDragging = false;
    }
    Widget::MouseUpButton(x, y, button, clickCount);
}

void Dialog::AddedToManager(WidgetManager* manager) {
    Widget::AddedToManager(manager);
    ForEachButton([manager](DialogButton* button) { manager->AddWidget(button); });
}

void Dialog::RemovedFromManager(WidgetManager* manager) {
    Widget::RemovedFromManager(manager);
    ForEachButton([manager](DialogButton* button) { manager->RemoveWidget(button); });
}

void Dialog::OrderChanged() {
    if (mWidgetManager == nullptr)
        return;
    // When the dialog is raised it would cover its buttons, so they are put in front of it again.
    ForEachButton([this](DialogButton* button) { mWidgetManager->PutInFront(button, this); });
}

void Dialog::ButtonPress(int id) {
    if ((id == kYesButtonId || id == kNoButtonId) && mDialogListener != nullptr)
        mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int id) {
    if (id != kYesButtonId && id != kNoButtonId)
        return;
    // Stored before the listener is told, so the listener can already read the result.
    mResult = id;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonDepress(mId, id);
}

int Dialog::WaitForResult(bool kill) {
    WidgetApp* app = GetApp();
    if (app == nullptr)
        return mResult;
    // Keeps the application running from inside this call until a button is released, the dialog
    // leaves the manager or StepApp returns false. In the last two cases the result may still be
    // kNoResult, so callers must expect it.
    while (app->StepApp() && mWidgetManager != nullptr && mResult == kNoResult) {
    }
    if (kill)
        app->KillDialogById(mId);
    return mResult;
}
