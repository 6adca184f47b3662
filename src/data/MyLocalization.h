#pragma once
// The game's reader of localization.xml: the general forms plus "food"
// names in two grammatical cases.
#include "data/Localization.h"

class MyLocalization : public Localization {
public:
    MyLocalization();
    void StartElement(const std::string& name) override;
};
