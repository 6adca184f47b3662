/*
 * Picks the definition table and the purchase check that belong to the item's kind and returns
 * that check's reasons unchanged; an empty list means nothing stands in the way.
 */
#include "garden/ShopPurchaseProblems.h"

#include "data/GameStats.h"
#include "garden/Animal.h"
#include "garden/Decor.h"
#include "garden/Garden.h"
#include "garden/Plant.h"

std::vector<std::string> ShopPurchaseProblems(ItemKind kind, const std::string& name, Garden* garden) {
    if (!garden) return {};
    switch (kind) {
    case ItemKind::plant: return GetPlantPurchaseProblems(&gPlantDefs.At(name), garden, false);
    case ItemKind::animal: return GetAnimalPurchaseProblems(&gAnimalDefs.At(name), garden, false);
    case ItemKind::decor: return GetDecorPurchaseProblems(&gDecorDefs.At(name), garden, false);
    }
    // Reached only by a kind value outside the three cases, which yields no reasons.
    return {};
}
