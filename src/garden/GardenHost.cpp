/*
 * Holds one global host pointer, null until set and not deleted here.
 */
#include "garden/GardenHost.h"

namespace {
GardenHost* gGardenHost = nullptr;
}

void SetGardenHost(GardenHost* host) { gGardenHost = host; }

GardenHost* GetGardenHost() { return gGardenHost; }
