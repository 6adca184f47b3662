#pragma once
// Makes the wallpaper file: a garden picture drawn into a desktop-sized
// picture (stretched, or full height and centred) and written as a 32-bit
// bottom-up BMP with plain colours, through a temporary file. Used by the
// wallpaper popup.
#include "display/Rect.h"

#include <cstdint>
#include <string>

class Image;
namespace plat {
struct ImageData;
}

class WallpaperWriter {
public:
    // Where the garden goes in the desktop picture; false for a garden or
    // desktop without area.
    static bool ComputeRect(int gardenWidth, int gardenHeight, int screenWidth, int screenHeight, bool stretch,
                            Rect& out);
    // False (and no file) when nothing could be drawn or written.
    static bool Write(Image* garden, int screenWidth, int screenHeight, bool stretch, const std::string& path);
};

// Copies premultiplied ARGB pixels into image with their colours divided by
// alpha (fully transparent and opaque pixels unchanged, channels at most 255).
void FillUnpremultipliedImage(plat::ImageData& image, const uint32_t* pixels, int width, int height);
