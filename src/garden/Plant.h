#pragma once
// A plant the player buys, places and moves freely; it sways once placed
// when its definition says so, and adds its size to the plant space.
#include "garden/BaseItem.h"

#include <string>
#include <vector>

class Garden;

class Plant : public BaseItem {
public:
    explicit Plant(const std::string& name);

    void NotifyAdded() override;
    void NotifyRemoved() override;
    void BeginMove() override;
    void EndMove() override;
    std::vector<std::string> GetPurchaseProblems(Garden* garden, bool ignoreCost) override;
};

// Whether the player's money covers the plant.
bool CheckPlantPurchase(const PlantDef* def, Garden* garden);
std::vector<std::string> GetPlantPurchaseProblems(const PlantDef* def, Garden* garden, bool ignoreCost);
