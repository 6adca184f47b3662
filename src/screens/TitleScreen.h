#pragma once
// The last intro screen: shown while the game data loads, it learns the end
// of loading and leads into the game.
#include "widgets/Menu.h"

class ButtonWidget;

class TitleScreen : public Menu {
public:
    // None while loading: the screen then shows its loading bar.
    ButtonWidget* mPlayButton = nullptr;

    explicit TitleScreen(Image* background);

    virtual void OnLoadingComplete() {}
    // Called once, when loading has ended.
    void NotifyLoadingComplete();
    // Starts the game and closes the title screen.
    void ContinueToGame();
};
