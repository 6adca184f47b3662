#pragma once
// The small name box shown over the title screen when play is pressed and
// no player is known: confirming a name creates the player and starts the
// game through the title screen.
#include "widgets/EditListener.h"
#include "widgets/Menu.h"

class ButtonWidget;
class EditWidget;
class TitleScreen;

class EnterNameMenu : public Menu, public EditListener {
public:
    EditWidget* mEdit = nullptr;
    ButtonWidget* mOkButton = nullptr;
    TitleScreen* mTitleScreen;

    explicit EnterNameMenu(TitleScreen* titleScreen);

    void AddedToManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    using Menu::ButtonDepress;
    void ButtonDepress(int id) override;
    bool AllowKey(int id, int key) override;
    bool AllowChar(int id, char ch) override;
};
