#pragma once
// A fixed decoration of a garden, present from the start in its unbought
// look (state 0) and bought once, which fades in its bought look (state 1).
// The widget itself is invisible; its pieces live in the garden.
#include "garden/GardenItem.h"

#include <string>
#include <vector>

struct DecorDef;

class Decor : public GardenItem {
public:
    Decor(const std::string& name, int level);

    // Buys the decor; false (nothing done) when it has no further state.
    bool Upgrade();
    // Plays the script named like the decor as the next script.
    void PlayOwnScript();
    void CreatePieces(double opacity);

    void AddedToManager(WidgetManager* manager) override;
    void NotifyAdded() override;
    void NotifyRemoved() override;
    void SetDepth(int depth) override { (void)depth; }
    std::vector<std::string> GetPurchaseProblems(Garden* garden, bool ignoreCost) override;

    DecorDef* mDef;
    int mLevel;
};

struct DecorPurchaseCheck {
    bool notYetBought = false;
    bool canAfford = false;
};

DecorPurchaseCheck CheckDecorPurchase(const DecorDef* def, Garden* garden);
std::vector<std::string> GetDecorPurchaseProblems(const DecorDef* def, Garden* garden, bool ignoreCost);
