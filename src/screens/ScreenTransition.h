#pragma once
// The game's screen change: a picture of the old screen laid over the new
// one and animated away by the script "transition".
#include "anim/Transition.h"

class ScreenTransition : public Transition {
public:
    // Captures the old screen, then shows the new one at once below.
    explicit ScreenTransition(Menu* menu);
};
