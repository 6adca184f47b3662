#pragma once
#include "data/PlayTime.h"
#include "data/ProfileGarden.h"

#include <functional>
#include <map>
#include <set>
#include <string>

// Everything saved for one player.
struct ProfileState {
    PlayTime playTime;
    int money = 0;
    int mode = 1; // GameMode of the next puzzle
    int level[2] = {0, 0}; // next level per mode
    int timed = -1; // -1 never asked, 0 untimed, 1 timed
    bool unlockMode = false; // Box Mode unlocked
    int spade = 0;
    int shuffle = 0;
    std::set<std::string> tutorials; // tutorial scripts already seen
    std::map<std::string, ProfileGarden> gardens;
    std::string garden; // shown on the main screen
    std::string screensaverGarden;
    bool stretchToFit = true;
    bool screensaverMusic = true;

    // Adds the tutorials of mode 0, 1 or both (-1) to the seen set; the
    // per-level names only where scriptExists says the script is defined.
    // Does not save.
    void MarkTutorialsSeen(int mode, const std::function<bool(const std::string&)>& scriptExists);
};
