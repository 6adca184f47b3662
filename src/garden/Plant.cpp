/*
 * Keeps the garden's plant space total in step with its plants and swaps the sway script for a
 * still one while a plant is moved. A purchase is checked against money alone, and a plant that
 * already has a widget manager skips even that.
 */
#include "garden/Plant.h"

#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "garden/Garden.h"

namespace {
int CurrentMoney() {
    const ProfileState* profile = GetCurrentProfile();
    // Without a profile the player has 0 money, so a plant with any positive cost is refused.
    return profile ? profile->money : 0;
}
} // namespace

Plant::Plant(const std::string& name) : BaseItem(&gPlantDefs.At(name)) { mMovable = true; }

void Plant::NotifyAdded() {
    BaseItem::NotifyAdded();
    if (mGarden) mGarden->AddPlantSpace(mDef->mSize);
}

void Plant::NotifyRemoved() {
    // Takes off the same mSize that NotifyAdded put on, so an add and a removal cancel out.
    if (mGarden) mGarden->AddPlantSpace(-mDef->mSize);
}

void Plant::BeginMove() {
    BaseItem::BeginMove();
    if (mDef->mSway) StartScriptByName("plant_still");
}

void Plant::EndMove() {
    BaseItem::EndMove();
    if (mDef->mSway) {
        // Set before the script starts, so plant_sway finds the value from its first step.
        SetIntVariable("yoffset", mDef->mBase.mTop);
        StartScriptByName("plant_sway");
    }
}

std::vector<std::string> Plant::GetPurchaseProblems(Garden* garden, bool ignoreCost) {
    return GetPlantPurchaseProblems(mDef, garden, ignoreCost || mWidgetManager != nullptr);
}

bool CheckPlantPurchase(const PlantDef* def, Garden* garden) {
    (void)garden;
    return CurrentMoney() >= def->mCost;
}

std::vector<std::string> GetPlantPurchaseProblems(const PlantDef* def, Garden* garden, bool ignoreCost) {
    if (ignoreCost || CheckPlantPurchase(def, garden)) return {};
    return {"cannot_afford_plant"};
}
