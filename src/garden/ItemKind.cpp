/*
 * Maps item kinds to their data words and back.
 */
#include "garden/ItemKind.h"

const char* ItemKindWord(ItemKind kind) {
    switch (kind) {
    case ItemKind::plant: return "plant";
    case ItemKind::animal: return "animal";
    case ItemKind::decor: return "decor";
    }
    // Reached only by a value outside the enum.
    return "";
}

bool ItemKindFromWord(const std::string& word, ItemKind& kind) {
    // Compares against ItemKindWord, so both directions share one spelling. On failure kind stays
    // unchanged.
    for (ItemKind k : {ItemKind::plant, ItemKind::animal, ItemKind::decor})
        if (word == ItemKindWord(k)) {
            kind = k;
            return true;
        }
    return false;
}
