#pragma once
// A garden of the garden screens: shown or hidden by its screen, pictured
// inside the "GardenFrame" picture (normal and highlighted) for the garden
// choosers, and able to publish its space totals and thresholds to an info
// panel.
#include "garden/Garden.h"

class Animator;
class Image;

class ActiveGarden : public Garden {
public:
    ActiveGarden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
                 ToolbarInterface* toolbar, int index);
    ~ActiveGarden() override;

    void SetShown(bool shown);
    void RenderFrame();
    virtual void PublishInfo(Animator* info);

    Image* mFrameImage = nullptr;
    Image* mHighlightImage = nullptr;
    int mIndex;
    bool mShown = false;

private:
    // Live-integer handles of the three space totals; 0 until published.
    int mSpaceHandles[3] = {0, 0, 0};
};
