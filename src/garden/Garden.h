#pragma once
// The widget that shows one garden: background, scenery and the placed items
// as children ordered by depth. It keeps the items by kind, the space totals,
// trophies and the perspective band, answers the placement test and runs the
// move interaction with the toolbar's trash can. The garden variants derive
// from it; the garden screens and the puzzle screen make them.
#include "anim/AnimationWidget.h"
#include "data/EdgeRect.h"
#include "garden/TrophyLevel.h"

#include <string>
#include <vector>

class Animal;
class BaseItem;
class Decor;
class GardenItem;
class GardenManager;
class GoalTrackerInterface;
class Image;
class Plant;
class ToolbarInterface;
struct DecorDef;
struct GardenDef;

class Garden : public AnimationWidget {
public:
    Garden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
           ToolbarInterface* toolbar);
    ~Garden() override;

    // Called by an item when it is counted into the garden.
    virtual void OnItemChanged(GardenItem* item);
    // Whether a toolbar button that "requires" name is available.
    virtual bool MeetsRequirement(const std::string& name) = 0;
    // An item left the garden or started leaving it (an animal being sold);
    // the player's garden writes its items back.
    virtual void OnItemRemoved(GardenItem* item);
    // A placed item was moved by the player; the player's garden saves.
    virtual void OnItemMoved(GardenItem* item);

    void AddWidget(Widget* widget) override;
    void RemoveWidget(Widget* widget) override;
    // A concrete garden stays when its script ends.
    void ScriptFinished() override {}

    // ---- Perspective: t is 0 at the front (close bottom), 1 at the back.
    double GetDepthFraction(int depth) const;
    double GetScaleAt(int depth) const;
    EdgeRect GetBandAt(int depth) const;

    // ---- Space totals and trophies
    void AddPlantSpace(int amount) { mPlantSpace += amount; }
    void AddAnimalSpace(int amount) { mAnimalSpace += amount; }
    void AddDecorSpace(int amount) { mDecorSpace += amount; }
    TrophyLevel GetPlantTrophy() const;
    TrophyLevel GetAnimalTrophy() const;
    TrophyLevel GetDecorTrophy() const;
    // The lowest of the three kinds.
    TrophyLevel GetTrophy() const;

    // ---- Item queries
    int CountAnimals(const std::string& name) const;
    Animal* FindLastAnimal(const std::string& name) const;
    Decor* FindDecor(const std::string& name) const;
    bool HasBoughtDecor(const std::string& name) const;
    void NotifyAnimals(const DecorDef* decorDef);

    // ---- Placement and the move interaction
    bool Overlaps(BaseItem* item) const;
    void StartMoving();
    void EnterMoveMode();
    void StopMoving();
    void LeaveMoveMode();
    void UpdateTrash();
    bool IsOverTrash() const;

    // Draws the garden and its children into image, even while hidden.
    void RenderToImage(Image* image);

    GardenManager* mManager;
    GoalTrackerInterface* mGoalTracker;
    ToolbarInterface* mToolbar;
    GardenDef* mDef;
    std::string mName;
    EdgeRect mCloseRect;
    EdgeRect mFarRect;
    double mCloseScale = 0;
    double mFarScale = 0;
    int mLeft = 0;
    int mRight = 0;
    int mAnimalSpace = 0;
    int mPlantSpace = 0;
    int mDecorSpace = 0;
    std::vector<Plant*> mPlants;
    std::vector<Animal*> mAnimals;
    std::vector<Decor*> mDecor;
    std::vector<BaseItem*> mPlaceables;
    bool mMoveMode = false;
    DynamicWidget* mTrash = nullptr;
    int mTrashDistance = 0;
    // The garden's own pictures (background, scenery); owned by the tree.
    Widget* mBackground = nullptr;
};
