/*
 * Builds a dialog from a title, a text and two buttons, and places the text between the title and
 * the buttons. The text position is worked out once in the constructor, and Draw reuses it.
 * ButtonDepress sends the confirm button to the virtual Confirm, which subclasses replace, and has
 * the cancel button fade the dialog out.
 */
#include "widgets/ConfirmMenu.h"

#include "data/NameTables.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "widgets/ButtonWidget.h"

std::string LookupTitleString(const std::string& prefix) { return LookupString(prefix + "_title"); }

std::string LookupTextString(const std::string& prefix) { return LookupString(prefix + "_text"); }

int DialogTextTop(int width, const std::string& text, int buttonY) {
    Font* font = gFonts.Get("medium_light");
    if (!font) return 0;
    Graphics measure;
    measure.SetFont(font);
    measure.SetColor(Color(255, 255, 255, 255));
    // Wraps at the same width and line spacing as DrawDialogText, so the measured height fits the
    // drawn text.
    int height = measure.GetWordWrappedHeight(width - 2 * gInts.Get("dialog_text_x"), text, font->GetLineSpacing());
    // With line spacing 20, title at 60, buttons at 300, ascent 16 and text height 80, the top is
    // 284 / 2 = 142.
    return (font->GetLineSpacing() + gInts.Get("dialog_title_y") + buttonY - font->GetAscent() - height) / 2;
}

ConfirmMenu::ConfirmMenu(const std::string& title, const std::string& text, const std::string& confirmLabelKey,
                         const std::string& cancelLabelKey, Menu* parent)
    : DialogMenu(title, parent), mText(text) {
    mConfirmButton = AddStandardButton(mWidth / 2 + 100, gInts.Get("confirm_button_y"), confirmLabelKey);
    int buttonY = mConfirmButton ? mConfirmButton->mY : gInts.Get("confirm_button_y");
    mCancelButton = AddStandardButton(mWidth / 2 - 100, buttonY, cancelLabelKey);
    // Code that changes mText later must compute this again.
    mTextY = DialogTextTop(mWidth, mText, buttonY);
}

ConfirmMenu::~ConfirmMenu() = default;

void DrawDialogText(Graphics* g, int width, int height, const std::string& text, int textY, int justification) {
    Font* font = gFonts.Get("medium_light");
    if (!font) return;
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, 255));
    int x = gInts.Get("dialog_text_x");
    g->WriteWordWrapped(Rect(x, textY, width - 2 * x, height), text, font->GetLineSpacing(), justification);
}

void ConfirmMenu::Draw(Graphics* g) {
    DialogMenu::Draw(g);
    DrawDialogText(g, mWidth, mHeight, mText, mTextY, 0);
}

void ConfirmMenu::ButtonDepress(int id) {
    DialogMenu::ButtonDepress(id);
    if (mConfirmButton && id == mConfirmButton->mId) Confirm();
    else if (mCancelButton && id == mCancelButton->mId) CloseWithFade();
}

void ConfirmMenu::Confirm() { Close(); }
