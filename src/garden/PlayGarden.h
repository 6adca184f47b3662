#pragma once
// The player's garden: its items are rebuilt from the current profile when
// it enters the screen and written back whenever an item is counted in, and
// once more when it leaves the screen.
#include "garden/ActiveGarden.h"

class PlayGarden : public ActiveGarden {
public:
    PlayGarden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
               ToolbarInterface* toolbar, int index);

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void OnItemChanged(GardenItem* item) override;
    void OnItemRemoved(GardenItem* item) override;
    void OnItemMoved(GardenItem* item) override;
    bool MeetsRequirement(const std::string& name) override { (void)name; return true; }
    void PublishInfo(Animator* info) override;

    // Writes the placed items to the profile and saves the profiles.
    void SaveToProfile();

    bool mLoading = false;

private:
    // Set while the garden leaves the screen, so items going with it are not
    // taken out of the profile.
    bool mLeaving = false;
};
