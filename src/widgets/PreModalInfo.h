#pragma once
// One entry of the modal stack: what was in force before a widget became
// the base modal widget.
#include "widgets/FlagsMod.h"

class Widget;

struct PreModalInfo {
    Widget* mModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsMod mPrevBelowModalFlagsMod;
};
