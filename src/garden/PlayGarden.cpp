/*
 * Rebuilds the garden's items from the current profile on entering a manager, and from then on
 * rewrites the saved list in full when an item callback fires. Two flags hold saving back:
 * mLoading while the rebuild adds items one by one, and mLeaving for removals after the final
 * save. Without a current profile nothing is built or saved.
 */
#include "garden/PlayGarden.h"

#include "anim/Animator.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "garden/Animal.h"
#include "garden/Decor.h"
#include "garden/FlyingAnimal.h"
#include "garden/Plant.h"

#include <set>

PlayGarden::PlayGarden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
                       ToolbarInterface* toolbar, int index)
    : ActiveGarden(name, manager, goalTracker, toolbar, index) {
    // Made hidden; its screen shows it.
    mFlagsMod.mRemoveFlags = ~0;
    mMouseVisible = false;
    SetVisible(false);
}

void PlayGarden::AddedToManager(WidgetManager* manager) {
    ActiveGarden::AddedToManager(manager);
    mLeaving = false;
    ProfileState* profile = GetCurrentProfile();
    if (!profile) return;
    // Adding and moving items can reach the callbacks below; a save at that moment would replace
    // the profile's list with just the items rebuilt so far.
    mLoading = true;
    // A copy: adding items must not walk a list that saving rewrites.
    const std::vector<ProfileGardenItem> saved = profile->gardens[mName].items;
    std::set<std::string> bought;
    for (const ProfileGardenItem& item : saved) {
        if (item.type == "animal") {
            Animal* animal = gAnimalDefs.At(item.name).mFlying ? new FlyingAnimal(item.name) : new Animal(item.name);
            AddWidget(animal);
            animal->UpdateDuplicates();
        } else if (item.type == "plant") {
            auto* plant = new Plant(item.name);
            AddWidget(plant);
            // The move is bracketed by BeginMove and EndMove so that a swaying plant gets its
            // yoffset and starts plant_sway at the saved position.
            plant->BeginMove();
            plant->MoveTo(item.x, item.y);
            plant->EndMove();
        } else if (item.type == "decor") {
            bought.insert(item.name);
        }
    }
    // Decor comes from the garden's definition, not from the saved list: a bought piece starts at
    // level 1, the others at 0. A saved name that the definition lacks gets no widget and drops
    // out at the next save.
    for (const std::string& name : mDef->mDecor) {
        auto* decor = new Decor(name, bought.count(name) ? 1 : 0);
        AddWidget(decor);
        if (decor->mLevel > 0) decor->PlayOwnScript();
    }
    mLoading = false;
    RenderFrame();
}

void PlayGarden::RemovedFromManager(WidgetManager* manager) {
    // Saved first, while the items are still in the garden. The flag is set before the base call,
    // so removals that follow from it cannot overwrite this save with a shrinking list.
    SaveToProfile();
    mLeaving = true;
    ActiveGarden::RemovedFromManager(manager);
}

void PlayGarden::OnItemChanged(GardenItem* item) {
    (void)item;
    if (!mLoading) SaveToProfile();
}

void PlayGarden::OnItemRemoved(GardenItem* item) {
    (void)item;
    if (!mLoading && !mLeaving && mWidgetManager) SaveToProfile();
}

void PlayGarden::OnItemMoved(GardenItem* item) {
    (void)item;
    if (!mLoading && mWidgetManager) SaveToProfile();
}

void PlayGarden::SaveToProfile() {
    ProfileState* profile = GetCurrentProfile();
    if (!profile) return;
    std::vector<ProfileGardenItem>& items = profile->gardens[mName].items;
    items.clear();
    // Only what was placed and stays: an animal being sold and a plant
    // still carried by the shop are left out.
    for (const Animal* animal : mAnimals)
        if (animal->mPlaced && !animal->IsSelling()) items.push_back({"animal", animal->mDef->mName, 0, 0});
    for (const Plant* plant : mPlants)
        if (plant->mPlaced) items.push_back({"plant", plant->mDef->mName, plant->GetBodyX(), plant->GetBodyY()});
    for (const Decor* decor : mDecor)
        if (decor->mLevel > 0) items.push_back({"decor", decor->mDef->mName, 0, 0});
    // A garden that is not shown still saves its items but leaves the profile's choice of current
    // garden alone.
    if (mShown) profile->garden = mName;
    SaveProfiles();
}

void PlayGarden::PublishInfo(Animator* info) {
    ActiveGarden::PublishInfo(info);
    if (!info) return;
    info->SetStringVariable("garden-name", mName);
    const ProfileState* profile = GetCurrentProfile();
    int trophy = 0;
    if (profile) {
        // A lookup with find adds no entry for a garden the profile does not know; its trophy
        // level is reported as 0.
        auto it = profile->gardens.find(mName);
        if (it != profile->gardens.end()) trophy = it->second.trophy;
    }
    info->SetIntVariable("trophy-level", trophy);
}
