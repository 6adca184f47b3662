#pragma once
// Puts the software device's back buffer somewhere: into memory (headless)
// or into an SDL window.
#include <cstdint>

#include "platform/GfxTypes.h"

namespace plat {

class GfxPresenter {
public:
    virtual ~GfxPresenter() = default;
    // pixels: width x height 0x??RRGGBB words (alpha ignored), pitch in pixels.
    virtual HResult Present(const uint32_t* pixels, int width, int height, int pitch) = 0;
    // True when the cursor image is shown by the system (the display then
    // draws no cursor overlay of its own).
    virtual bool ShowsCursorImage() const { return false; }
    // Shows a cursor image (premultiplied ARGB) with its hot spot at the
    // centre, or the system's own cursor again for null.
    virtual void SetCursorImage(const uint32_t* /*pixels*/, int /*width*/, int /*height*/) {}
};

}  // namespace plat
