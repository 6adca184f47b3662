#pragma once
// What a tutorial garden tells the shop tutorial: an item of that definition
// name was counted into the garden. The shop tutorial implements it.
#include <string>

class ShopTutorialInterface {
public:
    virtual ~ShopTutorialInterface() = default;
    virtual void PlantAdded(const std::string& name) = 0;
    virtual void AnimalAdded(const std::string& name) = 0;
    virtual void DecorAdded(const std::string& name) = 0;
};
