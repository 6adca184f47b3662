#pragma once
// Puts the software device's back buffer somewhere: into memory (headless)
// or into an SDL window.
#include <cstdint>
#include <memory>

#include "platform/GfxTypes.h"

namespace plat {

class GfxPresenter {
public:
    virtual ~GfxPresenter() = default;
    // pixels: width x height 0x??RRGGBB words (alpha ignored), pitch in pixels.
    virtual HResult Present(const uint32_t* pixels, int width, int height, int pitch) = 0;
    // The same, told which part changed since the last call (empty: none).
    virtual HResult PresentChanged(const uint32_t* pixels, int width, int height, int pitch, const GfxRect& changed) {
        (void)changed;
        return Present(pixels, width, height, pitch);
    }
    // Memory the presenter shows straight from, for a back buffer of width x
    // height 4-byte pixels: zero-filled, *pitch bytes a row, alive while held.
    // The device then keeps its back buffer there and presents it in place
    // (the pixels given to Present are that memory). Null: none.
    virtual std::shared_ptr<uint8_t> ShareBackBuffer(int width, int height, int* pitch) {
        (void)width;
        (void)height;
        (void)pitch;
        return nullptr;
    }
    // Maps a mouse position in window coordinates to back-buffer pixels.
    virtual void MapMouse(int wx, int wy, int* bx, int* by) const {
        *bx = wx;
        *by = wy;
    }
    // True when the cursor image is shown by the system (the display then
    // draws no cursor overlay of its own).
    virtual bool ShowsCursorImage() const { return false; }
    // Shows a cursor image (premultiplied ARGB, kept per key) with its hot
    // spot at the centre, or the system's own cursor again for null pixels.
    virtual void SetCursorImage(const void* /*key*/, const uint32_t* /*pixels*/, int /*width*/, int /*height*/) {}
};

}  // namespace plat
