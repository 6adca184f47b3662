/*
 * Holds the single installed handler in a file-local pointer; installing another replaces it.
 */
#include "garden/ToolbarActionHandler.h"

namespace {
ToolbarActionHandler* gToolbarActionHandler = nullptr;
}

void SetToolbarActionHandler(ToolbarActionHandler* handler) { gToolbarActionHandler = handler; }

ToolbarActionHandler* GetToolbarActionHandler() { return gToolbarActionHandler; }
