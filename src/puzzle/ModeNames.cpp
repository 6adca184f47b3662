/*
 * Appends the mode's number to the stem and looks the result up in the global tables, keeping no
 * state.
 */
#include "puzzle/ModeNames.h"

#include "data/NameTables.h"

#include <string>

int ModeNames::Int(const char* stem, int mode) { return gInts.Get(stem + std::to_string(mode)); }

Image* ModeNames::Picture(const char* stem, int mode) { return gImages.Get(stem + std::to_string(mode)); }

Image* ModeNames::StepPicture(const char* stem, int mode) {
    return gImages.Get(stem + std::to_string(mode) + "_transition");
}
