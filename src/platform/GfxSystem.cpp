/*
 * Answers capability queries with fixed values and builds software devices. The 16-bit switch
 * given at creation widens the format check and is also passed to each device. CreateDevice
 * validates the parameters, picks a presenter by whether there is a window, and moves it into the
 * new device.
 */
#include "platform/GfxSystem.h"

#include <SDL.h>

#include <memory>

#include "platform/MemoryPresenter.h"
#include "platform/SdlPresenter.h"
#include "platform/SoftwareDevice.h"

namespace plat {

GfxSystem* GfxSystem::Create(bool allow16Bit) { return new GfxSystem(allow16Bit); }

uint32_t GfxSystem::GetAdapterCount() { return 1; }

HResult GfxSystem::CheckDeviceType(uint32_t adapter, uint32_t displayFormat, uint32_t backFormat, bool) {
    if (adapter != 0) return kGfxInvalidCall;
    // An unsupported format pair is "not found", while a wrong adapter is an invalid call.
    return displayFormat == kFormatX8R8G8B8 && backFormat == kFormatX8R8G8B8 ? kGfxOk : kGfxNotFound;
}

HResult GfxSystem::CheckDeviceFormat(uint32_t adapter, uint32_t displayFormat, uint32_t, uint32_t resourceType,
                                     uint32_t format) {
    // Unlike in CheckDeviceType, a display format other than X8R8G8B8 counts as an invalid call
    // here. The usage argument plays no part in the answer.
    if (adapter != 0 || displayFormat != kFormatX8R8G8B8) return kGfxInvalidCall;
    if (resourceType != kResourceSurface && resourceType != kResourceTexture) return kGfxNotFound;
    if (format == kFormatA8R8G8B8) return kGfxOk;
    if (mAllow16Bit && (format == kFormatR5G6B5 || format == kFormatA4R4G4B4)) return kGfxOk;
    return kGfxNotFound;
}

HResult GfxSystem::GetDeviceCaps(uint32_t adapter, GfxCaps* caps) {
    if (adapter != 0 || !caps) return kGfxInvalidCall;
    caps->textureCaps = kTextureCapsNonPow2Conditional;
    caps->maxTextureWidth = 2048;
    caps->maxTextureHeight = 2048;
    caps->maxTextureAspectRatio = 0;
    caps->maxTextureBlendStages = 2;
    caps->devCaps = kDevCapsHwTransformAndLight;
    return kGfxOk;
}

HResult GfxSystem::CreateDevice(uint32_t adapter, SDL_Window* window, uint32_t, GfxPresentParams* params,
                                SoftwareDevice** out) {
    if (!out) return kGfxInvalidCall;
    *out = nullptr;
    // A back buffer count of 0 or 1 is accepted. Sides may reach 8192, beyond the 2048 reported
    // for textures.
    if (adapter != 0 || !params || params->backBufferFormat != kFormatX8R8G8B8 || params->backBufferCount > 1 ||
        params->multiSampleType != 0 || params->backBufferWidth == 0 || params->backBufferHeight == 0 ||
        params->backBufferWidth > 8192 || params->backBufferHeight > 8192)
        return kGfxInvalidCall;
    std::unique_ptr<GfxPresenter> presenter;
    if (window) {
        auto sdl = std::make_unique<SdlPresenter>(window, mCursors);
        // On failure the unique_ptr destroys the presenter and *out stays null.
        if (!sdl->Open()) return kGfxNotFound;
        presenter = std::move(sdl);
    } else {
        presenter = std::make_unique<MemoryPresenter>();
    }
    *out = new SoftwareDevice(*params, std::move(presenter), mAllow16Bit);
    return kGfxOk;
}

void GfxSystem::GetDesktopSize(int* width, int* height) {
    *width = *height = 0;
    SDL_DisplayMode mode;
    // The zeros set above remain when SDL video is not initialised or the query fails. Only
    // display 0 is asked.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
}

void GfxSystem::GetClientSize(SDL_Window* window, int* width, int* height) {
    *width = *height = 0;
    // Pixels can outnumber window units on high-DPI screens, hence the InPixels call.
    if (window) SDL_GetWindowSizeInPixels(window, width, height);
}

}  // namespace plat
