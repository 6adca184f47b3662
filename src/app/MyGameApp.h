#pragma once
// This game: its name, size and version.
#include "app/GameApp.h"

class MyGameApp : public GameApp {
public:
    MyGameApp();
    ~MyGameApp() override;

    TitleScreen* CreateTitleScreen() override { return nullptr; }
};
