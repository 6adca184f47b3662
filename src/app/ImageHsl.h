#pragma once
// Colour adjustment of an image's pixels in HSL space.
class Image;

class ImageHsl {
public:
    // Every pixel, in memory order: the hue shifted (wrapping), saturation,
    // lightness and alpha scaled and offset, each clamped to 0..255. The
    // bits are worked on as stored; in a premultiplied image no colour
    // channel is left above its alpha.
    static void Adjust(Image* image, int hueShift, int saturationOffset, double saturationScale, int lightnessOffset,
                       double lightnessScale, int alphaOffset, double alphaScale);
};
