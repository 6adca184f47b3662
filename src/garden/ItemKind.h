#pragma once
// The three kinds of garden item and their data words ("plant", "animal",
// "decor"): profile item types, game.xml elements and shop action suffixes.
#include <string>

enum class ItemKind { plant, animal, decor };

const char* ItemKindWord(ItemKind kind);
// False for a word that names no kind.
bool ItemKindFromWord(const std::string& word, ItemKind& kind);
