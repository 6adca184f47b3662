#pragma once
// An animal: a scripted group of part pictures ("self" and its parts) that
// stands where its definition puts it, counts into the animal space, is
// introduced after purchase and fades out when sold.
#include "garden/GardenItem.h"

#include <string>
#include <vector>

struct AnimalDef;
struct DecorDef;

class Animal : public GardenItem {
public:
    explicit Animal(const std::string& name);

    // Called by whoever adds the animal, right after adding it.
    virtual void UpdateDuplicates();
    // A decor of the garden was bought.
    virtual void OnStateMessage(const DecorDef* decorDef) { (void)decorDef; }
    void Introduce();
    void StartSelling();
    bool IsSelling() const { return mSelling; }

    void AddedToManager(WidgetManager* manager) override;
    void NotifyAdded() override;
    void NotifyRemoved() override;
    void SetDepth(int depth) override { (void)depth; }
    std::vector<std::string> GetPurchaseProblems(Garden* garden, bool ignoreCost) override;
    bool HandleCustomTag(std::string& tag) override;

    AnimalDef* mDef;
    DynamicWidget* mSelf = nullptr;
    std::vector<DynamicWidget*> mParts;

protected:
    bool mSelling = false;
};

struct AnimalPurchaseCheck {
    bool belowLimit = false;
    bool canAfford = false;
};

AnimalPurchaseCheck CheckAnimalPurchase(const AnimalDef* def, Garden* garden);
std::vector<std::string> GetAnimalPurchaseProblems(const AnimalDef* def, Garden* garden, bool ignoreCost);
