#pragma once
// The shop's "sell-animal": the newest animal of that name fades out and
// leaves the garden; its full price comes back once it is out of the saved
// garden.
#include "garden/WatchedItemAction.h"

#include <string>

class Animal;

class SellAnimal : public WatchedItemAction {
public:
    Animal* mAnimal = nullptr;

    SellAnimal(const std::string& name, InteractiveMenu* menu);

protected:
    void Done(bool itemGone) override;
};
