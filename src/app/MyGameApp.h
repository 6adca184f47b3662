#pragma once
// This game: its name, size and version, its loading steps and its board.
#include "app/GameApp.h"

class MyGameApp : public GameApp {
public:
    MyGameApp();
    ~MyGameApp() override;

    int GetExtraLoadingSteps() override { return 4; }
    void LoadResources() override;
    void StartGame() override;
    // "plomerak", "plomerib" and "wextanor", for the current player only.
    void HandleCheatCode(const std::string& text) override;
    TitleScreen* CreateTitleScreen() override { return nullptr; }
};
