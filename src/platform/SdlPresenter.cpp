#include "platform/SdlPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Cursors.h"

namespace plat {

PresentFit FitBackBuffer(int ww, int wh, int bw, int bh) {
    PresentFit f;
    if (ww <= 0 || wh <= 0 || bw <= 0 || bh <= 0) return f;
    // Scale by the smaller ratio so the whole frame fits.
    if (int64_t(ww) * bh <= int64_t(wh) * bw) {
        f.width = ww;
        f.height = int(int64_t(bh) * ww / bw);
    } else {
        f.height = wh;
        f.width = int(int64_t(bw) * wh / bh);
    }
    f.x = (ww - f.width) / 2;
    f.y = (wh - f.height) / 2;
    return f;
}

void MapWindowToBackBuffer(const PresentFit& f, int bw, int bh, int wx, int wy, int* bx, int* by) {
    if (f.width <= 0 || f.height <= 0) {
        *bx = wx;
        *by = wy;
        return;
    }
    int x = int(int64_t(wx - f.x) * bw / f.width);
    int y = int(int64_t(wy - f.y) * bh / f.height);
    *bx = std::clamp(x, 0, std::max(0, bw - 1));
    *by = std::clamp(y, 0, std::max(0, bh - 1));
}

namespace {

// True for an OpenGL renderer whose driver is a software rasteriser.
bool RendersOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string n(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window, Cursors* cursors) : mWindow(window), mCursors(cursors) {}

SdlPresenter::~SdlPresenter() {
    if (mCursors && mCursors->HasImage()) mCursors->ClearImage();
    if (mTexture) SDL_DestroyTexture(mTexture);
    if (mRenderer && mOwnsRenderer) SDL_DestroyRenderer(mRenderer);
}

bool SdlPresenter::Open(std::string* error) {
    if (mRenderer) return true;
    if (!mWindow) {
        if (error) *error = "no window";
        return false;
    }
    mRenderer = SDL_GetRenderer(mWindow);
    mOwnsRenderer = mRenderer == nullptr;
    if (!mRenderer) {
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED);
        // OpenGL drawn by the processor (no graphics card, e.g. Xvfb) costs far
        // more than SDL's own software renderer for a copy of the frame.
        if (mRenderer && RendersOnProcessor(mRenderer)) {
            SDL_DestroyRenderer(mRenderer);
            mRenderer = nullptr;
            // The window's own pixels, not a texture of that OpenGL again.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!mRenderer) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

HResult SdlPresenter::Present(const uint32_t* pixels, int width, int height, int pitch) {
    if (!Open()) return kGfxDeviceLost;
    bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    if (mVsync != int(full)) {
        SDL_RenderSetVSync(mRenderer, full ? 1 : 0);
        mVsync = int(full);
    }
    if (!mTexture || mTexWidth != width || mTexHeight != height) {
        if (mTexture) SDL_DestroyTexture(mTexture);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!mTexture) return kGfxDeviceLost;
        mTexWidth = width;
        mTexHeight = height;
    }
    if (SDL_UpdateTexture(mTexture, nullptr, pixels, pitch * 4) != 0) return kGfxDeviceLost;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(mRenderer, &ow, &oh);
    PresentFit fit = FitBackBuffer(ow, oh, width, height);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    {
        std::lock_guard<std::mutex> lock(mFitMutex);
        mFit = FitBackBuffer(ww, wh, width, height);
        mBackWidth = width;
        mBackHeight = height;
    }
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_Rect dst{fit.x, fit.y, fit.width, fit.height};
    if (SDL_RenderCopy(mRenderer, mTexture, nullptr, &dst) != 0) return kGfxDeviceLost;
    SDL_RenderPresent(mRenderer);
    return kGfxOk;
}

void SdlPresenter::MapMouse(int wx, int wy, int* bx, int* by) const {
    std::lock_guard<std::mutex> lock(mFitMutex);
    MapWindowToBackBuffer(mFit, mBackWidth, mBackHeight, wx, wy, bx, by);
}

void SdlPresenter::SetCursorImage(const void* key, const uint32_t* pixels, int width, int height) {
    if (!mCursors) {
        mOwnCursors = std::make_unique<Cursors>();
        mCursors = mOwnCursors.get();
    }
    if (pixels && width > 0 && height > 0)
        mCursors->SetImage(key, pixels, width, height);
    else
        mCursors->ClearImage();
}

}  // namespace plat
