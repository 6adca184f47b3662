#pragma once
// The player's garden during the shop tutorial: it reports every counted
// item to the tutorial and refuses the requirement names the tutorial blocks.
#include "garden/PlayGarden.h"

#include <set>
#include <string>

class ShopTutorialInterface;

class TutorialGarden : public PlayGarden {
public:
    TutorialGarden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
                   ToolbarInterface* toolbar, int index);

    void OnItemChanged(GardenItem* item) override;
    bool MeetsRequirement(const std::string& name) override;

    void SetBlocked(const std::string& name, bool blocked);
    void UnblockAll() { mBlocked.clear(); }

    ShopTutorialInterface* mTutorial = nullptr;
    std::set<std::string> mBlocked;
};
