#pragma once
// The garden chooser over the darkened garden main screen: one picture
// button per playable garden (locked ones padlocked), the trophy panel of
// each unlocked garden and a sparkle on gardens unlocked since it was last
// opened. Choosing a garden switches the main screen at once. Opened by the
// toolbar's "choose-garden" and after the garden notices.
#include "widgets/PopupMenu.h"
#include "widgets/RemovalListener.h"

#include <list>
#include <string>
#include <vector>

class AnimationWidget;
class ButtonWidget;
class InteractiveMenu;

class SelectGardenMenu : public PopupMenu, public RemovalListener {
public:
    std::vector<ButtonWidget*> mButtons;
    std::vector<std::string> mNames;
    int mSelected = -1;
    std::list<AnimationWidget*> mUnlockedAnimations;
    ButtonWidget* mBackButton = nullptr;
    InteractiveMenu* mMainMenu;
    AnimationWidget* mDarkening = nullptr;

    explicit SelectGardenMenu(InteractiveMenu* mainMenu);
    ~SelectGardenMenu() override;

    // The picture has room for this many garden buttons, none overlapping.
    static constexpr int kSpotCount = 5;
    // Where garden button i is centred (x) and its top (y), for width w.
    static void ButtonPlace(int i, int w, int& x, int& y);

    void Draw(Graphics* g) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void DisableMouse() override;
    void EnableMouse() override;
    using PopupMenu::ButtonPress;
    void ButtonPress(int id) override;
    using PopupMenu::ButtonDepress;
    void ButtonDepress(int id) override;
    // The darkening left with the main screen.
    void WidgetRemoved(int widgetId) override;

private:
    void ForgetDarkening();
};
