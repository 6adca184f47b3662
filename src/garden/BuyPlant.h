#pragma once
// The shop's "buy-plant": a new plant carried to its spot; a placed plant
// is paid and the trophies are checked.
#include "garden/BuyItem.h"

class BuyPlant : public BuyItem {
public:
    BuyPlant(const std::string& name, InteractiveMenu* menu);

    void EndPlacing(bool cancelled) override;
};
