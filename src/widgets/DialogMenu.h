#pragma once
// The game's dialog on the picture "Dialog" with a title. Without a parent
// it slides in; over a parent it cross-fades from a picture of the parent to
// a picture of itself, hides the parent while up, and fades back on closing.
#include "widgets/PopupMenu.h"

#include <string>

class DynamicWidget;
class PassiveWidget;

class DialogMenu : public PopupMenu {
public:
    std::string mTitle;
    int mTitleY;
    // 0 no parent; 2 shown (or made with a parent); 1 fading in; 3 fading out.
    int mFadeState = 0;
    Menu* mParentMenu;
    DynamicWidget* mParentSnapshot = nullptr;
    DynamicWidget* mOwnSnapshot = nullptr;
    PassiveWidget* mBackgroundWidget = nullptr;

    DialogMenu(const std::string& title, Menu* parent);
    ~DialogMenu() override;

    void UpdateActive() override;
    void Draw(Graphics* g) override;
    void AddedToManager(WidgetManager* manager) override;
    void DisableMouse() override;
    void EnableMouse() override;
    // The dialog is finished; closes it by default.
    virtual void Dismiss();

    // A picture of w's text and children (not its background), as a child
    // widget of this dialog; w stops drawing.
    DynamicWidget* MakeSnapshotWidget(Widget* w);
    void CloseWithFade();

private:
    void ShowPictures(bool shown);
    // The closing fade ended and Dismiss ran: it runs once.
    bool mFadedOut = false;
};
