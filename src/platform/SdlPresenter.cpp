/*
 * Puts frames of 32-bit pixels on an SDL window by one of three routes, settled by the first
 * successful Open: a renderer with a streaming texture, the window's own surface, or nothing under
 * the dummy driver. On the surface route the shared X image is tried first, and a frame that does
 * not qualify is copied or scaled into the surface. Each present also stores the frame's fit in
 * the window under a mutex, from which mouse positions are mapped back. ShareBackBuffer gives
 * memory only once Open has settled on the surface route; the pointer it returns owns the image,
 * and the presenter refers to it weakly.
 */
#include "platform/SdlPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/BandPool.h"
#include "platform/Cursors.h"

// Last: the X headers define macros that clash with names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace plat {

PresentFit FitBackBuffer(int ww, int wh, int bw, int bh) {
    PresentFit f;
    // An empty window or frame gives the all-zero fit, which MapWindowToBackBuffer takes as "no
    // scaling".
    if (ww <= 0 || wh <= 0 || bw <= 0 || bh <= 0) return f;
    // Scale by the smaller ratio so the whole frame fits.
    if (int64_t(ww) * bh <= int64_t(wh) * bw) {
        // A 640x480 frame in a 1000x1000 window: 1000 * 480 <= 1000 * 640, so the width is filled,
        // the height is 480 * 1000 / 640 = 750 and f.y becomes 125.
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
    // Without a usable fit the point passes through unscaled and unclamped.
    if (f.width <= 0 || f.height <= 0) {
        *bx = wx;
        *by = wy;
        return;
    }
    // With a 480-row frame at f.y 125 and height 750, window row 500 gives 375 * 480 / 750 = 240.
    // Row 50 lies on the bar and gives -48, which the clamp turns into 0.
    int x = int(int64_t(wx - f.x) * bw / f.width);
    int y = int(int64_t(wy - f.y) * bh / f.height);
    *bx = std::clamp(x, 0, std::max(0, bw - 1));
    *by = std::clamp(y, 0, std::max(0, bh - 1));
}

namespace {

// True for an OpenGL renderer whose driver is a software rasteriser.
bool RendersOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The rfind from position 0 is a prefix test, so "opengles2" passes as well as "opengl".
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so nothing here links against a GL library. The answer concerns the
    // context current on this thread, which is that of the renderer Open has just created.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string n(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// The X display and window of an SDL window on an X server.
bool X11Of(SDL_Window* window, Display** display, ::Window* xwindow) {
    SDL_SysWMinfo wm;
    // SDL reads this field to learn which layout of the struct the caller was built with, so it
    // must be set before the call.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display) return false;
    *display = wm.info.x11.display;
    *xwindow = wm.info.x11.window;
    return true;
}

// True when the window's X server offers no direct rendering (DRI2/DRI3, as
// under Xvfb): OpenGL there is always drawn by the processor, so the renderer
// is not worth loading the driver for.
bool XServerWithoutDirectRendering(SDL_Window* window) {
    Display* d = nullptr;
    ::Window xwindow = 0;
    // A window on another system, such as Wayland, gives false, and Open goes on to try the
    // accelerated renderer.
    if (!X11Of(window, &d, &xwindow)) return false;
    int opcode, event, error;
    return !XQueryExtension(d, "DRI3", &opcode, &event, &error) && !XQueryExtension(d, "DRI2", &opcode, &event, &error);
}

// Set by NoteXError and read by ShareBackBuffer. A global, because an Xlib error handler has no
// argument for the caller's own data.
bool gXErrorSeen = false;
int NoteXError(Display*, XErrorEvent*) {
    gXErrorSeen = true;
    return 0;
}

}  // namespace

// A shared-memory image of the X server's: the back buffer's pixels.
struct SdlPresenter::SharedImage {
    // ShareBackBuffer fills these step by step. The destructor undoes only the steps whose members
    // are set, so a half-built image can simply be dropped.
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo info{};
    bool attached = false;

    ~SharedImage() {
        // The server lets go first, and XSync makes sure it has been told before the memory is
        // unmapped below. The display must therefore still be open when the last owner of the
        // image goes.
        if (attached) {
            XShmDetach(display, &info);
            XSync(display, False);
        }
        if (gc) XFreeGC(display, gc);
        if (image) {
            image->data = nullptr;  // not Xlib's to free
            XDestroyImage(image);
        }
        if (info.shmaddr) shmdt(info.shmaddr);
    }
};

SdlPresenter::SdlPresenter(SDL_Window* window, Cursors* cursors) : mWindow(window), mCursors(cursors) {}

SdlPresenter::~SdlPresenter() {
    // Cursors passed in are not owned and must still exist here. Without this they would keep the
    // last image set.
    if (mCursors && mCursors->HasImage()) mCursors->ClearImage();
    // Destroying a renderer also frees its textures, so the texture has to go before it. A
    // renderer that Open found on the window is left alone.
    if (mTexture) SDL_DestroyTexture(mTexture);
    if (mRenderer && mOwnsRenderer) SDL_DestroyRenderer(mRenderer);
}

bool SdlPresenter::Open(std::string* error) {
    // PresentChanged calls this for each frame, and this test ends the call once a route is
    // settled. After a failure both conditions are still false, so the next frame tries again.
    if (mRenderer || mMode != Mode::Renderer) return true;
    if (!mWindow) {
        if (error) *error = "no window";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "dummy") {
        mMode = Mode::Hidden;  // nothing is shown: no copy, no wait for the refresh
        return true;
    }
    // A renderer the window already has is taken as it is, without the test for drawing by the
    // processor.
    mRenderer = SDL_GetRenderer(mWindow);
    mOwnsRenderer = mRenderer == nullptr;
    if (!mRenderer) {
        if (!XServerWithoutDirectRendering(mWindow))
            mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED);
        // OpenGL drawn by the processor (no graphics card, e.g. Xvfb) costs far
        // more than copying the changed rows into the window's own pixels.
        if (!mRenderer || RendersOnProcessor(mRenderer)) {
            // SDL does not support a renderer and a window surface on the same window, so the
            // renderer goes before the surface is asked for.
            if (mRenderer) SDL_DestroyRenderer(mRenderer);
            mRenderer = nullptr;
            // Must be set before the surface is made: SDL may otherwise put an accelerated
            // renderer behind it, the very thing avoided here.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_GetWindowSurface(mWindow)) {
                mMode = Mode::Surface;
                return true;
            }
        }
    }
    // The last resort, when there is neither an accelerated renderer worth keeping nor a window
    // surface.
    if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!mRenderer) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

// Makes a shared-memory segment that both this process and the X server map, so PresentShared can
// show it without sending pixels. Gives null outside the surface route or when a step fails; what
// was built by then is undone by SharedImage's destructor.
std::shared_ptr<uint8_t> SdlPresenter::ShareBackBuffer(int width, int height, int* pitch) {
    Display* d = nullptr;
    ::Window xwindow = 0;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    XWindowAttributes attr;
    if (mMode != Mode::Surface || width <= 0 || height <= 0 || !X11Of(mWindow, &d, &xwindow) ||
        !XShmQueryVersion(d, &major, &minor, &pixmaps) || !XGetWindowAttributes(d, xwindow, &attr))
        return nullptr;
    auto s = std::make_shared<SharedImage>();
    s->display = d;
    s->window = xwindow;
    // Made without pixels, since the size of the segment depends on the bytes_per_line that Xlib
    // works out here. The data pointer follows once the segment is mapped.
    s->image = XShmCreateImage(d, attr.visual, unsigned(attr.depth), ZPixmap, nullptr, &s->info, unsigned(width),
                               unsigned(height));
    // Only the device's own layout: 32-bit words of 0x??RRGGBB in memory order.
    if (!s->image || s->image->bits_per_pixel != 32 || s->image->byte_order != LSBFirst ||
        s->image->red_mask != 0xFF0000 || s->image->green_mask != 0xFF00 || s->image->blue_mask != 0xFF)
        return nullptr;
    s->info.shmid = shmget(IPC_PRIVATE, size_t(s->image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (s->info.shmid < 0) return nullptr;
    void* addr = shmat(s->info.shmid, nullptr, 0);
    // The call reports failure as -1, not null. The segment must be removed by hand here, as it
    // would otherwise outlive the process.
    if (addr == reinterpret_cast<void*>(-1)) {
        shmctl(s->info.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    s->info.shmaddr = s->image->data = static_cast<char*>(addr);
    s->info.readOnly = False;
    // A server on another machine refuses the segment with an error that
    // would otherwise end the program.
    XSync(d, False);
    // X errors arrive late, at the latest with the next XSync. The sync above gives errors of
    // earlier requests to the old handler; the one after XShmAttach brings in its own error while
    // NoteXError is still installed.
    gXErrorSeen = false;
    auto previous = XSetErrorHandler(NoteXError);
    bool attached = XShmAttach(d, &s->info) != 0;
    XSync(d, False);
    bool ok = !gXErrorSeen;
    XSetErrorHandler(previous);
    // Freed once this process and the server both let go of it.
    shmctl(s->info.shmid, IPC_RMID, nullptr);
    // Here s->attached is still false, so the destructor unmaps the memory without asking the
    // server to detach.
    if (!attached || !ok) return nullptr;
    s->attached = true;
    s->gc = XCreateGC(d, xwindow, 0, nullptr);
    if (!s->gc) return nullptr;
    *pitch = s->image->bytes_per_line;
    // PresentShared finds the image through this only while the caller holds the pointer returned
    // below.
    mShared = s;
    mSharedShown = false;
    // Points at the pixels but shares ownership of the whole SharedImage, so dropping the last
    // copy runs its destructor.
    return std::shared_ptr<uint8_t>(s, reinterpret_cast<uint8_t*>(addr));
}

bool SdlPresenter::PresentShared(const uint32_t* pixels, int width, int height, const GfxRect& changed,
                                 HResult* result) {
    std::shared_ptr<SharedImage> s = mShared.lock();
    Display* d = nullptr;
    ::Window xwindow = 0;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    // The frame must start at the segment's own address and match the window's size exactly, and
    // the X window must still be the one the image was made for.
    if (!s || reinterpret_cast<const char*>(pixels) != s->info.shmaddr || ww != width || wh != height ||
        !X11Of(mWindow, &d, &xwindow) || d != s->display || xwindow != s->window) {
        // PresentToSurface will draw over the window, so the next shared frame has to go out
        // whole.
        mSharedShown = false;
        return false;
    }
    uint32_t now = SDL_GetTicks();
    GfxRect r = changed;
    // Everything again when first shown and once a second (for a window
    // uncovered without a compositor).
    if (!mSharedShown || now - mLastWholeTick >= 1000) {
        r = GfxRect{0, 0, width, height};
        mLastWholeTick = now;
        mSharedShown = true;
    }
    *result = kGfxOk;
    // Nothing changed counts as success. The sizes below are unsigned, so a negative width would
    // turn into a huge one.
    if (r.left >= r.right || r.top >= r.bottom) return true;
    XShmPutImage(d, xwindow, s->gc, s->image, r.left, r.top, r.left, r.top, unsigned(r.right - r.left),
                 unsigned(r.bottom - r.top), False);
    // The server has read the pixels once this returns, so drawing can go on.
    XSync(d, False);
    return true;
}

HResult SdlPresenter::Present(const uint32_t* pixels, int width, int height, int pitch) {
    return PresentChanged(pixels, width, height, pitch, GfxRect{0, 0, width, height});
}

HResult SdlPresenter::PresentChanged(const uint32_t* pixels, int width, int height, int pitch,
                                     const GfxRect& changed) {
    if (!Open()) return kGfxDeviceLost;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    {
        // Written together under the lock, or MapMouse on another thread could pair a new fit with
        // an old frame size. This comes before the routes part, so the mouse is mapped even in
        // hidden mode.
        std::lock_guard<std::mutex> lock(mFitMutex);
        mFit = FitBackBuffer(ww, wh, width, height);
        mBackWidth = width;
        mBackHeight = height;
    }
    if (mMode == Mode::Hidden) return kGfxOk;
    if (mMode == Mode::Surface) {
        HResult hr = kGfxOk;
        if (PresentShared(pixels, width, height, changed, &hr)) return hr;
        return PresentToSurface(pixels, width, height, pitch, changed);
    }

    bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    // The initial -1 equals neither 0 nor 1, so the first frame sets vsync and later ones do so
    // only when full screen changes.
    if (mVsync != int(full)) {
        SDL_RenderSetVSync(mRenderer, full ? 1 : 0);
        mVsync = int(full);
    }
    GfxRect upload = changed;
    if (!mTexture || mTexWidth != width || mTexHeight != height) {
        if (mTexture) SDL_DestroyTexture(mTexture);
        // SDL reads this hint when a texture is created, so it has to come first.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!mTexture) return kGfxDeviceLost;
        mTexWidth = width;
        mTexHeight = height;
        // A new texture holds no earlier frame to add the changed part to.
        upload = GfxRect{0, 0, width, height};
    }
    if (upload.left < upload.right && upload.top < upload.bottom) {
        SDL_Rect r{upload.left, upload.top, upload.right - upload.left, upload.bottom - upload.top};
        // The pitch counts pixels: with pitch 640, top 10 and left 5 the first pixel is number
        // 6405. SDL counts bytes, hence the factor 4 below.
        const uint32_t* first = pixels + size_t(upload.top) * pitch + upload.left;
        if (SDL_UpdateTexture(mTexture, &r, first, pitch * 4) != 0) return kGfxDeviceLost;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(mRenderer, &ow, &oh);
    // Fitted again to the output in pixels, which on a high-density display can be larger than the
    // window size that mouse positions use.
    PresentFit fit = FitBackBuffer(ow, oh, width, height);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    // What was drawn before cannot be relied on after a present, so bars and full texture are
    // drawn even for a small change.
    SDL_RenderClear(mRenderer);
    SDL_Rect dst{fit.x, fit.y, fit.width, fit.height};
    if (SDL_RenderCopy(mRenderer, mTexture, nullptr, &dst) != 0) return kGfxDeviceLost;
    SDL_RenderPresent(mRenderer);
    return kGfxOk;
}

HResult SdlPresenter::PresentToSurface(const uint32_t* pixels, int width, int height, int pitch,
                                       const GfxRect& changed) {
    // Asked for on each present, since SDL makes a new surface when the window changes size.
    // mSurface is only compared with it, never read through, because the old one may be gone.
    SDL_Surface* ws = SDL_GetWindowSurface(mWindow);
    if (!ws) return kGfxDeviceLost;
    // Everything again when the window's pixels are new or changed size, and
    // once a second (for a window uncovered without a compositor).
    uint32_t now = SDL_GetTicks();
    GfxRect r = changed;
    bool all = ws != mSurface || ws->w != mSurfaceWidth || ws->h != mSurfaceHeight || now - mLastWholeTick >= 1000;
    if (all) {
        mSurface = ws;
        mSurfaceWidth = ws->w;
        mSurfaceHeight = ws->h;
        mLastWholeTick = now;
        r = GfxRect{0, 0, width, height};
    }
    // The two formats differ only in the use of the top byte, so rows can be copied as they are.
    bool same = ws->w == width && ws->h == height && ws->format->BytesPerPixel == 4 &&
                (ws->format->format == SDL_PIXELFORMAT_RGB888 || ws->format->format == SDL_PIXELFORMAT_ARGB8888);
    if (same) {
        if (r.left >= r.right || r.top >= r.bottom) return kGfxOk;
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        size_t bytes = size_t(r.right - r.left) * 4;
        // The lambda writes only rows y0 up to but not including y1, so bands without common rows
        // can run side by side. The surface's pitch is in bytes, the frame's in pixels.
        BandPool::Shared().RunRows(r.top, r.bottom, r.right - r.left, kBandedCopyPixels, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                std::memcpy(static_cast<uint8_t*>(ws->pixels) + size_t(y) * ws->pitch + size_t(r.left) * 4,
                            pixels + size_t(y) * pitch + r.left, bytes);
        });
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
        return SDL_UpdateWindowSurfaceRects(mWindow, &rect, 1) == 0 ? kGfxOk : kGfxDeviceLost;
    }
    // A window of another size: the whole frame scaled into it, aspect kept.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, pitch * 4,
                                                          SDL_PIXELFORMAT_RGB888);
    if (!src) return kGfxDeviceLost;
    PresentFit fit = FitBackBuffer(ws->w, ws->h, width, height);
    SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    SDL_Rect dst{fit.x, fit.y, fit.width, fit.height};
    // The linear stretch needs the same format on both sides and src is RGB888. SDL_BlitScaled
    // converts while it scales.
    int rc = ws->format->format == SDL_PIXELFORMAT_RGB888 ? SDL_SoftStretchLinear(src, nullptr, ws, &dst)
                                                          : SDL_BlitScaled(src, nullptr, ws, &dst);
    // Frees the wrapper only; the pixels remain the caller's.
    SDL_FreeSurface(src);
    mLastWholeTick = now;
    if (rc != 0) return kGfxDeviceLost;
    return SDL_UpdateWindowSurface(mWindow) == 0 ? kGfxOk : kGfxDeviceLost;
}

void SdlPresenter::MapMouse(int wx, int wy, int* bx, int* by) const {
    std::lock_guard<std::mutex> lock(mFitMutex);
    MapWindowToBackBuffer(mFit, mBackWidth, mBackHeight, wx, wy, bx, by);
}

void SdlPresenter::SetCursorImage(const void* key, const uint32_t* pixels, int width, int height) {
    // Entered at most once, as mCursors then points to the presenter's own set.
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
