#include "display/Color.h"

#include <algorithm>

const Color gColorWhite(255, 255, 255, 255);
const Color gColorBlack(0, 0, 0, 255);

uint32_t Color::ToPremultipliedArgb() const {
    // Channels are clamped while packing so an out-of-range value cannot
    // bleed into its neighbours.
    auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    uint32_t a = c(mAlpha);
    if (a == 0) return 0;
    uint32_t r = c(mRed), g = c(mGreen), b = c(mBlue);
    if (a != 255) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}
