#pragma once
// A twinkle: a picture centred on a point that pulses in opacity and size
// with a random phase while it turns slowly.
#include "widgets/DynamicWidget.h"

class Sparkle : public DynamicWidget {
public:
    Sparkle(int x, int y, Image* image, double opacity);
};
