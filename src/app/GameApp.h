#pragma once
// The game layer of the application object: menus, pause, sound player,
// loading steps and the factories each game fills in.
#include "app/AppBase.h"

#include <list>
#include <string>

class Board;
class ButtonWidget;
class Menu;
class SoundPlayer;
class TitleScreen;

class GameApp : public AppBase {
public:
    SoundPlayer* mSoundPlayer = nullptr;
    bool mShowIntroScreens = false;
    int mPauseCount = 0;
    Board* mBoard = nullptr;
    int mIntroStep = 0;
    TitleScreen* mTitleScreen = nullptr;
    bool mLoadingFinished = false;
    std::list<Menu*> mOpenMenus;
    std::list<Menu*> mMenusToClose;
    bool mShowCursorNotice = false;
    Menu* mActiveMenu = nullptr;

    GameApp(const std::string& productName, const std::string& version, int width, int height);
    ~GameApp() override;

    // The sound player advances first, then the rest of the update.
    void DoOneUpdate() override;

    virtual int GetExtraLoadingSteps() { return 0; }
    virtual void StartGame() {}
    virtual ButtonWidget* CreateButton(int /*x*/, int /*y*/, const std::string& /*label*/) { return nullptr; }
    virtual ButtonWidget* CreateDialogButton(int /*x*/, int /*y*/, const std::string& /*label*/) { return nullptr; }
    virtual Menu* WrapInTransition(Menu* menu) { return menu; }
    virtual void HandleCheatCode(const std::string& /*text*/) {}
    virtual TitleScreen* CreateTitleScreen() = 0;
};

extern GameApp* gGameApp;
