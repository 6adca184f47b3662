#pragma once
// The garden screen as gardens, garden items and shop actions see it: the
// gardens it shows and the notices it puts up. The garden screens implement
// it; a plain GardenManager (empty bodies) serves gardens that talk to no
// screen.
#include <string>
#include <vector>

class Garden;

class GardenManager {
public:
    virtual ~GardenManager() = default;

    // Index in mGardens of the garden now shown.
    int mCurrentIndex = 0;
    // The garden widgets, not owned (they are children of the screen).
    std::vector<Garden*> mGardens;

    virtual void SwitchGarden(int index) { (void)index; }
    // Localization keys of purchase or placement refusals, shown as one notice.
    virtual void ShowReasons(const std::vector<std::string>& reasonKeys) { (void)reasonKeys; }
    // The int is not used (callers pass the number of reasons or 1).
    virtual void ShowNotice(const std::string& text, int count) {
        (void)text;
        (void)count;
    }
};
