#pragma once
// The game layer of the application object under test: its own settings,
// no change of the working folder, exits recorded.
#include "ShellTestSupport.h"

#include "app/GameApp.h"
#include "screens/MyTitleScreen.h"
#include "widgets/WidgetManager.h"

#include <string>
#include <unistd.h>

class TestGameApp : public GameApp {
public:
    TestGameApp() : GameApp("GameLayerTest" + std::to_string(getpid()), "v0", 800, 600) {
        mSettingsStore = mStore.get();
        mMainThreadId = std::this_thread::get_id();
    }
    ~TestGameApp() override {
        // As the game does: its widgets leave the tree before the end.
        mWidgetManager->RemoveAllWidgets(false, false);
        Shutdown();
        mSettingsStore = nullptr;
    }
    TitleScreen* CreateTitleScreen() override { return new MyTitleScreen(); }
    bool ChangeDirHook(const std::string&) override { return true; }
    void ExitWithCode(int code) override { throw ExitCalled(code); }

    TempFolder mFolder;
    std::unique_ptr<plat::SettingsStore> mStore =
        std::make_unique<plat::SettingsStore>(mFolder.Path() + "/settings");
};
