/*
 * Fills a garden from its own script, one "animal" or "plant" step at a time, after taking mouse
 * input away from the whole widget.
 */
#include "garden/StaticGarden.h"

#include "data/GameStats.h"
#include "garden/FlyingAnimal.h"
#include "garden/Plant.h"

// Garden is constructed before these three members, so its constructor may store their addresses
// but must not use the objects yet.
StaticGarden::StaticGarden(const std::string& name)
    : Garden(name, &mManager, &mGoalTracker, &mToolbar) {
    mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE;
}

bool StaticGarden::HandleCustomTag(std::string& tag) {
    if (tag == "animal") {
        const std::string& name = GetAttribute("name");
        Animal* animal = gAnimalDefs.At(name).mFlying ? new FlyingAnimal(name) : new Animal(name);
        AddWidget(animal);
        animal->UpdateDuplicates();
    } else if (tag == "plant") {
        auto* plant = new Plant(GetAttribute("name"));
        const int x = GetIntAttribute("x");
        const int y = GetIntAttribute("y");
        const int z = GetIntAttribute("z");
        AddWidget(plant);
        plant->BeginMove();
        // MoveTo is given half the plant's size on top of the script's position: x 100 for a plant
        // 60 wide passes 130.
        plant->MoveTo(plant->mWidth / 2 + x, plant->mHeight / 2 + y);
        plant->EndMove();
        plant->SetDepth(z);
    }
    return false;
}
