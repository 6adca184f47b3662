#pragma once
// The base of every screen and popup: a modal dialog without buttons or text
// that shows a background image, joins the application's open menus while
// attached, and pauses while another menu is active.
#include "widgets/AnimationListener.h"
#include "widgets/Dialog.h"

#include <string>

class ButtonWidget;
class Icon;
class Image;

class Menu : public Dialog, public AnimationListener {
public:
    bool mUseTransition = false;
    bool mIsActiveMenu = false;
    int mMouseBlockAdded = 0;
    std::string mTypedChars;
    Image* mSnapshot = nullptr;
    bool mPauseWhenInactive = true;

    Menu(Image* background, bool hasAlpha, bool centred);
    ~Menu() override;

    void Draw(Graphics* g) override;
    bool IsPaused() const override;
    void GotFocus() override;
    void KeyChar(char ch) override;
    void MouseDownButton(int x, int y, int button, int clickCount) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Close() override;

    void SetIsActiveMenu(bool active);
    void SetPauseWhenInactive(bool pause);
    void UpdatePauseState();
    // drawWidgets false: a copy of the screen as last presented; true: the
    // top-level widgets drawn into a picture of the menu's size.
    void TakeSnapshot(bool drawWidgets);

    ButtonWidget* AddButtonWithImages(const std::string& label, int x, int y, Image* up, Image* down, Image* over,
                                      Image* disabled);
    ButtonWidget* AddButton(int x, int y, const std::string& imagePrefix, const std::string& label, bool localize);
    Icon* AddIcon(int x, int y, Image* image);
    ButtonWidget* AddStandardButton(int x, int y, const std::string& labelKey);
};

// Shows a menu, wrapped in the screen transition when its flag is set.
void ShowMenu(Menu* menu);
