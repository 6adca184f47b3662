// Kept apart from the display headers, whose texture flag names clash with
// those of the data headers.
#include "data/Assets.h"

void FreeTestAssets() { FreeAllAssets(); }
