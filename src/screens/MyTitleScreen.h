#pragma once
// This game's title screen: the title picture and logo, a loading bar that
// fills as the data loads, then the play button.
#include "screens/TitleScreen.h"

class MyTitleScreen : public TitleScreen {
public:
    Image* mLogo;
    Image* mBarBase;
    Image* mBarFill;

    MyTitleScreen();

    void OnLoadingComplete() override;
    void Draw(Graphics* g) override;
    using TitleScreen::ButtonDepress;
    void ButtonDepress(int id) override;
};
