#pragma once
// The action words of the shop toolbar's buttons and "do" steps, in the
// order they are tested; any other word is no action.
#include <string>

enum class ActionWord {
    SelectPlayer,
    Play,
    BoxmodeDisabled,
    ChooseGarden,
    SetWallpaper,
    SetScreensaver,
    TimerMode,
    Credits,
    Options,
    Quit,
    Help,
    Notice,
    BuyPlant,
    BuyAnimal,
    BuyDecor,
    SellAnimal,
    Screensaver,
    StartMoving,
    StopMoving,
    Remove,
};

// False for a word that is none of them (compared exactly).
bool ParseActionWord(const std::string& word, ActionWord& out);
