#pragma once
// The shop's "buy-decor": a garden's decor is bought as its next upgrade.
// Paid at once; the action ends when the upgrade's introduction is done.
#include "garden/WatchedItemAction.h"

#include <string>

class Decor;

class BuyDecor : public WatchedItemAction {
public:
    Decor* mDecor = nullptr;

    BuyDecor(const std::string& name, InteractiveMenu* menu);

protected:
    void Done(bool itemGone) override;
};
