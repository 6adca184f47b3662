#pragma once
// Why the shop cannot sell an item of a definition name in a garden now:
// the reason keys of that kind's purchase check, money counted. No garden:
// no reasons.
#include "garden/ItemKind.h"

#include <string>
#include <vector>

class Garden;

std::vector<std::string> ShopPurchaseProblems(ItemKind kind, const std::string& name, Garden* garden);
