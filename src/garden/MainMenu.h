#pragma once
// The garden main screen between puzzles: the player's gardens with the
// shop toolbar, the goal tracking and, when due, the shop tutorial. Opened
// by the board, player selection, the retry popup and the score tally,
// which passes the money just won so that it is counted up on screen.
#include "garden/GoalTracker.h"
#include "garden/InteractiveMenu.h"

#include <string>

class Tutorial;

class MainMenu : public InteractiveMenu {
public:
    int mCashDelay = 2;
    GoalTracker mGoalTracker;
    Tutorial* mTutorial = nullptr;
    int mPendingCash;
    // What the money display shows: the profile's money less the cash not
    // yet counted up. The profile itself always holds the true amount.
    int mShownMoney = 0;

    MainMenu(bool playMenu, int cash);

    GoalTrackerInterface* GetGoalTracker() override { return &mGoalTracker; }
    const int* GetShownMoney() override { return &mShownMoney; }

    void UpdateActive() override;
    void KeyChar(char ch) override;
    void SwitchGarden(int index) override;
    void RemoveWidget(Widget* widget) override;

    // "shop-<mode>-tutorial-<level + 1>" for the profile's mode and level.
    static std::string TutorialScriptName(int mode, int level);

private:
    void UpdateShownMoney();
};
