/*
 * Recolours an image in place, one pixel at a time: each is split into hue, saturation, lightness
 * and alpha, adjusted, and packed back. A missing image or missing bits leave everything
 * untouched.
 */
#include "app/ImageHsl.h"

#include "app/AppBase.h"
#include "display/Image.h"

#include <algorithm>

void ImageHsl::Adjust(Image* image, int hueShift, int saturationOffset, double saturationScale, int lightnessOffset,
                      double lightnessScale, int alphaOffset, double alphaScale) {
    if (!image) return;
    uint32_t* bits = image->GetBits();
    if (!bits) return;
    auto scaled = [](int value, double scale, int offset) {
        // Truncates after clamping: 101 scaled by 0.5 gives 50.
        return int(std::clamp(value * scale + offset, 0.0, 255.0));
    };
    const size_t count = size_t(image->mWidth) * size_t(image->mHeight);
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = bits[i];
        uint32_t hsl = AppBase::RgbToHsl(int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF));
        // The mask wraps both ways: 250 + 10 becomes 4, and 5 - 10 becomes 251.
        int hue = (int(hsl & 0xFF) + hueShift) & 0xFF;
        int saturation = scaled(int(hsl >> 8 & 0xFF), saturationScale, saturationOffset);
        int lightness = scaled(int(hsl >> 16 & 0xFF), lightnessScale, lightnessOffset);
        int alpha = scaled(int(pixel >> 24), alphaScale, alphaOffset);
        uint32_t rgb = AppBase::HslToRgb(hue, saturation, lightness) & 0xFFFFFF;
        if (image->mPremultiplied) {
            // Uses the new alpha: if it drops from 200 to 100, a channel at 180 is cut to 100.
            auto clampTo = [alpha](uint32_t c) { return std::min<uint32_t>(c, uint32_t(alpha)); };
            rgb = clampTo(rgb >> 16 & 0xFF) << 16 | clampTo(rgb >> 8 & 0xFF) << 8 | clampTo(rgb & 0xFF);
        }
        bits[i] = uint32_t(alpha) << 24 | rgb;
    }
    image->BitsChanged();
}
