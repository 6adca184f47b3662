#pragma once
// A dialog with a title, a word-wrapped text and two buttons: confirm on the
// right, cancel on the left.
#include "widgets/DialogMenu.h"

#include <string>

class ButtonWidget;

class ConfirmMenu : public DialogMenu {
public:
    ButtonWidget* mConfirmButton = nullptr;
    ButtonWidget* mCancelButton = nullptr;
    std::string mText;
    int mTextY = 0;

    ConfirmMenu(const std::string& title, const std::string& text, const std::string& confirmLabelKey,
                const std::string& cancelLabelKey, Menu* parent);
    ~ConfirmMenu() override;

    void Draw(Graphics* g) override;
    using DialogMenu::ButtonPress;
    void ButtonDepress(int id) override;
    // What the dialog was asked for; closes it at once by default.
    virtual void Confirm();
};

// The localized texts prefix + "_title" and prefix + "_text".
std::string LookupTitleString(const std::string& prefix);
std::string LookupTextString(const std::string& prefix);
// The top of a text block centred between the title line and the buttons.
int DialogTextTop(int width, const std::string& text, int buttonY);
// The dialog text, word-wrapped in white between the side margins.
void DrawDialogText(Graphics* g, int width, int height, const std::string& text, int textY, int justification);
