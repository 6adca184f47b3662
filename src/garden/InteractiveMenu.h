#pragma once
// The common base of the garden screens: a full-screen menu that owns the
// garden widgets of its gardens (one shown at a time), its toolbar and the
// transient notice, and is the GardenManager that gardens, items and shop
// actions talk to. MainMenu and ScreensaverMenu derive from it.
#include "garden/GardenManager.h"
#include "widgets/ClickListener.h"
#include "widgets/Menu.h"

#include <string>
#include <vector>

class ActiveGarden;
class AnimationWidget;
class Garden;
class GoalTrackerInterface;
class ToolbarInterface;

class InteractiveMenu : public Menu, public GardenManager, public ClickListener {
public:
    ToolbarInterface* mToolbar = nullptr;
    AnimationWidget* mNotice = nullptr;

    InteractiveMenu();
    ~InteractiveMenu() override;

    virtual GoalTrackerInterface* GetGoalTracker() = 0;
    // The money the toolbar's money display follows: the profile's money,
    // or a display value while won money is still being counted up.
    virtual const int* GetShownMoney();

    // The index must be valid.
    Garden* GetGarden(int index) const { return mGardens[size_t(index)]; }
    // Null when the screen holds no garden.
    Garden* GetCurrentGarden() const;
    ActiveGarden* GetCurrentActiveGarden() const;

    // GardenManager
    void SwitchGarden(int index) override;
    void ShowReasons(const std::vector<std::string>& reasonKeys) override;
    void ShowNotice(const std::string& text, int count) override;

    // The reason keys as one notice text.
    static std::string JoinReasons(const std::vector<std::string>& reasonKeys);

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void RemoveWidget(Widget* widget) override;
    void BeforeMouseDown(int clickCount) override;

protected:
    // Adds a garden widget as a child and to the garden list.
    void AddGarden(Garden* garden);
    void DismissNotice();
};
