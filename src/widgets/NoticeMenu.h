#pragma once
// A dialog with a title, a text and one button, all from a localization
// key prefix; the button fades it out.
#include "widgets/DialogMenu.h"

#include <string>

class ButtonWidget;

class NoticeMenu : public DialogMenu {
public:
    ButtonWidget* mButton = nullptr;
    std::string mText;
    int mTextY = 0;

    NoticeMenu(const std::string& prefix, Menu* parent);
    ~NoticeMenu() override;

    void Draw(Graphics* g) override;
    using DialogMenu::ButtonPress;
    void ButtonDepress(int id) override;
};
