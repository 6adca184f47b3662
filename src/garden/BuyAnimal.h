#pragma once
// The shop's "buy-animal": animals walk or fly in by themselves. Paid at
// once; the action ends when the animal's introduction is done.
#include "garden/WatchedItemAction.h"

#include <string>

class Animal;

class BuyAnimal : public WatchedItemAction {
public:
    Animal* mAnimal = nullptr;

    BuyAnimal(const std::string& name, InteractiveMenu* menu);

protected:
    void Done(bool itemGone) override;
};
