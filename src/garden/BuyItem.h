#pragma once
// Buying an item that the player places: paid only when it is placed on
// allowed ground; otherwise a notice (nothing when dropped on the trash can)
// and the item goes.
#include "garden/ItemAction.h"

#include <string>

class BuyItem : public ItemAction {
public:
    std::string mName;
    std::string mKind;

    BuyItem(InteractiveMenu* menu, GardenItem* item, const std::string& name, const std::string& kind);

    void EndPlacing(bool cancelled) override;

protected:
    bool mPlaced = false;
};
