#pragma once
// Anything placed in a garden: a scripted, application-sized widget with a
// depth (its z-order), a perspective scale and band, the placing bracket
// BeginMove / MoveTo / EndMove with its red error marker, counting into the
// garden's space totals and the reasons it cannot be bought. Plants, decor
// and animals derive from it; the garden hands it its interfaces.
#include "anim/AnimationWidget.h"
#include "data/EdgeRect.h"

#include <string>
#include <vector>

class Garden;
class GardenManager;
class GoalTrackerInterface;
class ToolbarInterface;

class GardenItem : public AnimationWidget {
public:
    explicit GardenItem(int cost);
    ~GardenItem() override;

    virtual void NotifyAdded();
    virtual void NotifyRemoved() {}
    virtual void BeginMove();
    virtual void MoveTo(int x, int y);
    virtual bool IsInsideBounds();
    virtual void EndMove();
    virtual void SetDepth(int depth);
    // Localization keys of the reasons this item cannot be bought in garden.
    virtual std::vector<std::string> GetPurchaseProblems(Garden* garden, bool ignoreCost);
    virtual void UpdateErrorMarker();

    void RemoveWidget(Widget* widget) override;
    void Draw(Graphics* g) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;

    // The garden's trash can is open under the mouse.
    bool IsOverTrash() const;
    // The body: the widget the item moves and its scripts add widgets to.
    WidgetContainer* GetBody() const { return mCurrentLayer; }
    int GetBodyX() const;
    int GetBodyY() const;
    // The item's script widget of that id; null when none.
    DynamicWidget* FindScriptWidget(const std::string& id) const;

    GardenManager* mManager = nullptr;
    GoalTrackerInterface* mGoalTracker = nullptr;
    ToolbarInterface* mToolbar = nullptr;
    Garden* mGarden = nullptr;
    DynamicWidget* mObject = nullptr;
    double mScale = 1.0;
    EdgeRect mBand;
    bool mCounted = false;
    // Counted in at least once: placed (and paid for) by its garden. Stays set
    // while the garden leaves the screen, when every item is counted out.
    bool mPlaced = false;
    int mCost;
};
