#pragma once
// The application-sized widget under every menu once play has begun: it
// opens the first game screen, counts the player's play time and shows the
// pause overlay above everything while the application has lost the focus.
#include "widgets/Widget.h"

struct PlayTime;

class Board : public Widget {
public:
    bool mPaused = false;

    // Sized to the application (0, 0, width, height).
    Board();

    void UpdateActive() override;
    void Draw(Graphics* g) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;

    virtual void ShowMainScreen() = 0;
    virtual void ShowPuzzleScreen() = 0;
    virtual void ShowFirstScreen() { ShowMainScreen(); }
    // The play-time record the board advances; none without a player.
    virtual PlayTime* GetPlayTime() { return nullptr; }

    void SetPaused(bool paused);
};
