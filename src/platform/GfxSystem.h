#pragma once
// The object that answers adapter and format questions and makes the
// software device. Its answers are virtual so tests can stand in other ones.
#include "platform/GfxTypes.h"

struct SDL_Window;

namespace plat {

class SoftwareDevice;
class Cursors;

class GfxSystem : public GfxObject {
public:
    // One adapter; X8R8G8B8 display; A8R8G8B8 textures (and, with
    // allow16Bit, R5G6B5 and A4R4G4B4 as well).
    static GfxSystem* Create(bool allow16Bit = false);

    virtual uint32_t GetAdapterCount();
    virtual HResult CheckDeviceType(uint32_t adapter, uint32_t displayFormat, uint32_t backFormat, bool windowed);
    virtual HResult CheckDeviceFormat(uint32_t adapter, uint32_t displayFormat, uint32_t usage,
                                      uint32_t resourceType, uint32_t format);
    virtual HResult GetDeviceCaps(uint32_t adapter, GfxCaps* caps);
    // With a window the device presents into it through SDL; without one it
    // presents into memory.
    virtual HResult CreateDevice(uint32_t adapter, SDL_Window* window, uint32_t flags, GfxPresentParams* params,
                                 SoftwareDevice** out);
    // Size of the primary screen; 0 x 0 when unknown.
    virtual void GetDesktopSize(int* width, int* height);
    // Size in pixels of a window's drawable area; 0 x 0 without a window.
    virtual void GetClientSize(SDL_Window* window, int* width, int* height);

    bool Allows16Bit() const { return mAllow16Bit; }
    // The application's pointer, which windowed devices show cursor images on.
    void SetCursors(Cursors* cursors) { mCursors = cursors; }

protected:
    explicit GfxSystem(bool allow16Bit) : mAllow16Bit(allow16Bit) {}
    ~GfxSystem() override = default;

private:
    bool mAllow16Bit;
    Cursors* mCursors = nullptr;
};

}  // namespace plat
