/*
 * Draws a garden picture into a new desktop-sized image and writes it as a BMP. Write gets the
 * target rectangle from ComputeRect, draws, then has FillUnpremultipliedImage undo the alpha
 * scaling before saving. Any step that fails ends the work with false.
 */
#include "screens/WallpaperWriter.h"

#include "display/Graphics.h"
#include "display/Image.h"
#include "platform/ImageFile.h"

#include <algorithm>

bool WallpaperWriter::ComputeRect(int gardenWidth, int gardenHeight, int screenWidth, int screenHeight, bool stretch,
                                  Rect& out) {
    if (gardenWidth <= 0 || gardenHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return false;
    if (stretch) {
        out = Rect(0, 0, screenWidth, screenHeight);
        return true;
    }
    // The height always fits and the width follows: 1024x768 on 1920x1080 gives 1440 wide at x
    // 240. A wider garden gets a negative x and loses both sides. The 64-bit product cannot
    // overflow.
    int w = int(int64_t(gardenWidth) * screenHeight / gardenHeight);
    out = Rect((screenWidth - w) / 2, 0, w, screenHeight);
    return true;
}

bool WallpaperWriter::Write(Image* garden, int screenWidth, int screenHeight, bool stretch, const std::string& path) {
    Rect dest;
    if (!garden || !ComputeRect(garden->GetWidth(), garden->GetHeight(), screenWidth, screenHeight, stretch, dest))
        return false;
    if (int64_t(screenWidth) * screenHeight > plat::kMaxImagePixels) return false;
    Image desktop;
    if (!desktop.Create(screenWidth, screenHeight)) return false;
    {
        Graphics g(&desktop);
        g.DrawImageStretched(garden, dest);
    }
    const uint32_t* bits = desktop.GetBits();
    if (!bits) return false;
    plat::ImageData file;
    FillUnpremultipliedImage(file, bits, screenWidth, screenHeight);
    return plat::WriteBMP(path, file);
}

void FillUnpremultipliedImage(plat::ImageData& image, const uint32_t* pixels, int width, int height) {
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = pixels[i];
        uint32_t a = p >> 24;
        if (a == 0 || a == 255) {
            image.pixels[i] = p;
            continue;
        }
        // With alpha 128 a channel of 64 becomes 127. A channel above its alpha would pass 255 and
        // spill into its neighbour, hence the limit.
        auto plain = [&](int shift) { return std::min<uint32_t>(255, ((p >> shift) & 0xFF) * 255 / a) << shift; };
        image.pixels[i] = (a << 24) | plain(16) | plain(8) | plain(0);
    }
}
