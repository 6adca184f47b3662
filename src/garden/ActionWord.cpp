/*
 * Turns the text of an action word into its enum value by walking a fixed table from the top and
 * stopping at the first equal entry. A new action needs an entry here as well as its enum value,
 * or its word is refused.
 */
#include "garden/ActionWord.h"

#include <utility>

bool ParseActionWord(const std::string& word, ActionWord& out) {
    static const std::pair<const char*, ActionWord> kWords[] = {
        {"select-player", ActionWord::SelectPlayer},
        {"play", ActionWord::Play},
        {"boxmode-disabled", ActionWord::BoxmodeDisabled},
        {"choose-garden", ActionWord::ChooseGarden},
        {"set-wallpaper", ActionWord::SetWallpaper},
        {"set-screensaver", ActionWord::SetScreensaver},
        {"timer-mode", ActionWord::TimerMode},
        {"credits", ActionWord::Credits},
        {"options", ActionWord::Options},
        {"quit", ActionWord::Quit},
        {"help", ActionWord::Help},
        {"notice", ActionWord::Notice},
        {"buy-plant", ActionWord::BuyPlant},
        {"buy-animal", ActionWord::BuyAnimal},
        {"buy-decor", ActionWord::BuyDecor},
        {"sell-animal", ActionWord::SellAnimal},
        {"screensaver", ActionWord::Screensaver},
        {"start-moving", ActionWord::StartMoving},
        {"stop-moving", ActionWord::StopMoving},
        {"remove", ActionWord::Remove},
    };
    // The comparison is by content and case, so "play" matches and "Play" does not. Without a
    // match out keeps the caller's value.
    for (const auto& [text, value] : kWords)
        if (word == text) {
            out = value;
            return true;
        }
    return false;
}
