#pragma once
// Presents the back buffer into an SDL window: the changed part of the frame
// is uploaded to a streaming texture and the texture scaled to the window
// with its aspect kept (black bars where they differ); vsync is requested
// while the window is full screen. Without a graphics card (OpenGL drawn by
// the processor) the changed rows go straight into the window's own pixels
// instead (on an X server with shared memory the device draws its back
// buffer straight into an image the server shows, with no copy), and with
// SDL's dummy video driver nothing is copied at all.
// Present must run on the thread that owns the window.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/GfxPresenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace plat {

class Cursors;

// Where a back buffer of bw x bh lands in a window of ww x wh, aspect kept.
struct PresentFit {
    int x = 0, y = 0, width = 0, height = 0;
};
PresentFit FitBackBuffer(int windowWidth, int windowHeight, int backWidth, int backHeight);
// Maps a window point into back-buffer pixels through a fit (clamped to the
// back buffer when it lies on a bar).
void MapWindowToBackBuffer(const PresentFit& fit, int backWidth, int backHeight, int wx, int wy, int* bx, int* by);

// Cursor images go to the application's pointer (Cursors), so that it moves
// at the system's pace between frames.
class SdlPresenter : public GfxPresenter {
public:
    // Without cursors of the application's the presenter keeps its own.
    SdlPresenter(SDL_Window* window, Cursors* cursors);
    ~SdlPresenter() override;

    // Makes the renderer; false (with SDL's error text) when no renderer can be made.
    bool Open(std::string* error = nullptr);

    HResult Present(const uint32_t* pixels, int width, int height, int pitch) override;
    HResult PresentChanged(const uint32_t* pixels, int width, int height, int pitch, const GfxRect& changed) override;
    std::shared_ptr<uint8_t> ShareBackBuffer(int width, int height, int* pitch) override;
    bool ShowsCursorImage() const override { return true; }
    void SetCursorImage(const void* key, const uint32_t* pixels, int width, int height) override;

    // Maps a mouse position in window coordinates to back-buffer pixels, using
    // the layout of the last Present. Callable from any thread.
    void MapMouse(int wx, int wy, int* bx, int* by) const override;

private:
    enum class Mode { Renderer, Surface, Hidden };
    struct SharedImage;
    HResult PresentToSurface(const uint32_t* pixels, int width, int height, int pitch, const GfxRect& changed);
    // False when the pixels are not the shared image or the window no longer shows it 1:1.
    bool PresentShared(const uint32_t* pixels, int width, int height, const GfxRect& changed, HResult* result);

    SDL_Window* mWindow;
    Mode mMode = Mode::Renderer;
    SDL_Surface* mSurface = nullptr;  // the window's pixels at the last present
    int mSurfaceWidth = 0, mSurfaceHeight = 0;
    uint32_t mLastWholeTick = 0;
    std::weak_ptr<SharedImage> mShared;  // held by the back buffer
    bool mSharedShown = false;
    SDL_Renderer* mRenderer = nullptr;
    bool mOwnsRenderer = false;
    SDL_Texture* mTexture = nullptr;
    Cursors* mCursors;
    std::unique_ptr<Cursors> mOwnCursors;
    int mTexWidth = 0, mTexHeight = 0;
    int mVsync = -1;
    mutable std::mutex mFitMutex;
    PresentFit mFit;
    int mBackWidth = 0, mBackHeight = 0;
};

}  // namespace plat
