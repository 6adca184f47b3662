/*
 * Wraps one SDL window, either made here or taken over from another program, along with its
 * placement, focus, full-screen state and mouse capture. An open window holds one reference on
 * SDL's video subsystem: Create and CreateFrom take it, and Destroy gives it back. Methods called
 * without a window do nothing or return zeros or false, apart from GetWorkArea, which starts video
 * for itself, and the static screensaver switch. SetFullScreen keeps the framed place and size in
 * mFramedRect so that leaving full screen can put them back.
 */
#include "platform/Window.h"

#include "platform/TextEncoding.h"

namespace plat {

WindowPlacement PlaceNewWindow(int width, int height, bool fullScreen, const ScreenArea& bounds) {
    // Empty bounds mean that no display could be asked, so a full-screen request is centred as
    // well. A second display with left 1920, right 3840, top 0 and bottom 1080 gives x 1920, y 0,
    // 1920 by 1080.
    if (fullScreen && bounds.right > bounds.left && bounds.bottom > bounds.top)
        return WindowPlacement{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    return WindowPlacement{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), width, height};
}

Window::~Window() { Destroy(); }

bool Window::Create(const std::string& title, int width, int height, bool fullScreen, std::string* error) {
    // Video is taken before the old window goes, so that it stays up (with
    // the cursors and textures made on it) while the window is made again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video could not start: ") + SDL_GetError();
        return false;
    }
    // SDL counts the starts of a subsystem: with an old window open the count goes from 1 to 2
    // above and back to 1 here, so video never stops in between.
    Destroy();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL reports a full-screen window at the display's size whether or not
    // a window manager made it so: made at that size, it really is.
    WindowPlacement place = PlaceNewWindow(width, height, fullScreen, GetDisplayBounds());
    mWindow = SDL_CreateWindow(Cp1252ToUtf8(title).c_str(), place.x, place.y, place.width, place.height, flags);
    if (!mWindow) {
        if (error) *error = std::string("the window could not be made: ") + SDL_GetError();
        // Destroy returns early without a window, so the reference taken above has to be given
        // back here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StartTextInput();
    // The framed place is noted even when the window starts full screen: SetFullScreen(false) then
    // centres it at the size asked for.
    mFramedRect = SDL_Rect{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), width, height};
    return true;
}

bool Window::CreateFrom(uint64_t foreignId, std::string* error) {
    if (foreignId == 0) {
        if (error) *error = "no window to show in";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video could not start: ") + SDL_GetError();
        return false;
    }
    Destroy();
    mWindow = SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(foreignId)));
    if (!mWindow) {
        if (error) *error = std::string("the window ") + std::to_string(foreignId) + " cannot be used: " + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    mForeign = true;
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    mFramedRect = SDL_Rect{0, 0, w, h};
    return true;
}

ScreenArea Window::GetDisplayBounds() const {
    int display = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    SDL_Rect r{0, 0, 0, 0};
    // A failure gives an empty area, which PlaceNewWindow takes as "no bounds".
    if (display < 0 || SDL_GetDisplayBounds(display, &r) != 0) return ScreenArea{};
    return ScreenArea{r.x, r.y, r.x + r.w, r.y + r.h};
}

void Window::Destroy() {
    if (!mWindow) return;
    // Done while mWindow is still set. If mCaptured stayed true, SetMouseCapture(true) on the next
    // window would return early and capture nothing.
    SetMouseCapture(false);
    SDL_DestroyWindow(mWindow); // a foreign window stays: SDL only lets it go
    mWindow = nullptr;
    mForeign = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t Window::GetId() const { return mWindow ? SDL_GetWindowID(mWindow) : 0; }

void Window::SetTitle(const std::string& title) {
    if (mWindow) SDL_SetWindowTitle(mWindow, Cp1252ToUtf8(title).c_str());
}

bool Window::SetIcon(const ImageData& image) {
    // One 32-bit pixel per position, with no padding between rows: a 32 by 32 icon needs exactly
    // 1024 pixels and has a pitch of 128 bytes. A shorter buffer would be read past its end.
    if (!mWindow || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
        return false;
    // The surface borrows the pixels, so image must outlive it, and freeing the surface leaves
    // them alone. They are only read, which is why the const can be cast away.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_SetWindowIcon(mWindow, surface);  // SDL keeps a copy
    SDL_FreeSurface(surface);
    return true;
}

void Window::GetFrame(int& left, int& top, int& right, int& bottom) const {
    left = top = right = bottom = 0;
    // SDL gives the borders in the order top, left, bottom, right, unlike this method's
    // parameters.
    if (!mWindow || SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) != 0)
        left = top = right = bottom = 0;
}

void Window::SetOuterPosition(int x, int y) {
    if (!mWindow || mForeign) return;
    int l, t, r, b;
    GetFrame(l, t, r, b);
    // SDL places the client area, so the frame is added: outer position 100, 50 with a frame of 4
    // at the left and 28 at the top puts the client area at 104, 78. GetOuterPosition takes the
    // same widths off again.
    SDL_SetWindowPosition(mWindow, x + l, y + t);
}

void Window::GetOuterPosition(int& x, int& y) const {
    int l, t, r, b;
    GetClientPosition(x, y);
    GetFrame(l, t, r, b);
    x -= l;
    y -= t;
}

void Window::GetClientPosition(int& x, int& y) const {
    x = y = 0;
    if (mWindow) SDL_GetWindowPosition(mWindow, &x, &y);
}

void Window::GetClientSize(int& width, int& height) const {
    width = height = 0;
    if (mWindow) SDL_GetWindowSize(mWindow, &width, &height);
}

ScreenArea Window::GetWorkArea() const {
    // Asked before any window exists too (the start-up size check).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return ScreenArea{};
    int display = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    if (display < 0) display = 0;
    SDL_Rect r{0, 0, 0, 0};
    // Falls back from the usable area to the whole display, and then to an empty rectangle.
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) r = SDL_Rect{0, 0, 0, 0};
    // Gives back only the reference taken above; an open window's own reference keeps video
    // running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ScreenArea{r.x, r.y, r.x + r.w, r.y + r.h};
}

void Window::Show(bool activate) {
    if (!mWindow) return;
    SDL_ShowWindow(mWindow);
    if (activate) SDL_RaiseWindow(mWindow);
}

void Window::Hide() {
    if (mWindow) SDL_HideWindow(mWindow);
}

void Window::Raise() {
    if (mWindow) SDL_RaiseWindow(mWindow);
}

void Window::TakeFocus() {
    if (!mWindow || mForeign) return;
    SDL_RaiseWindow(mWindow);
    SDL_SetWindowInputFocus(mWindow);
}

void Window::Minimize() {
    if (mWindow) SDL_MinimizeWindow(mWindow);
}

void Window::Restore() {
    if (mWindow) SDL_RestoreWindow(mWindow);
}

bool Window::IsVisible() const {
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::IsMinimized() const {
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::HasFocus() const {
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool Window::SetFullScreen(bool fullScreen) {
    if (!mWindow) return false;
    // A foreign window counts as framed: asking for that succeeds without touching it, asking for
    // full screen fails.
    if (mForeign) return !fullScreen;
    // Also protects mFramedRect: a second request for full screen would overwrite the framed place
    // with the display's.
    if (fullScreen == IsFullScreen()) return true;
    if (fullScreen) {
        SDL_GetWindowPosition(mWindow, &mFramedRect.x, &mFramedRect.y);
        SDL_GetWindowSize(mWindow, &mFramedRect.w, &mFramedRect.h);
        WindowPlacement place = PlaceNewWindow(mFramedRect.w, mFramedRect.h, true, GetDisplayBounds());
        SDL_SetWindowPosition(mWindow, place.x, place.y);
        SDL_SetWindowSize(mWindow, place.width, place.height);
        return SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    if (SDL_SetWindowFullscreen(mWindow, 0) != 0) return false;
    // Size before position, because the saved position may be SDL's "centred" value, which is
    // worked out from the size the window has at that moment.
    SDL_SetWindowSize(mWindow, mFramedRect.w, mFramedRect.h);
    SDL_SetWindowPosition(mWindow, mFramedRect.x, mFramedRect.y);
    return true;
}

bool Window::IsFullScreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test covers the desktop mode used
    // here.
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetMouseCapture(bool capture) {
    // Releasing needs no window; capturing does.
    if (capture == mCaptured || (capture && !mWindow)) return;
    mCaptured = capture;
    // Drivers without capture (the dummy one) still report the state asked for.
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

bool Window::GetPointer(int& x, int& y) const {
    x = y = 0;
    if (!mWindow) return false;
    int gx, gy, cx, cy;
    // Screen coordinates are used so that the result also holds outside the window, where it may
    // be negative: pointer at 90 with the client area at 104 gives -14.
    SDL_GetGlobalMouseState(&gx, &gy);
    GetClientPosition(cx, cy);
    x = gx - cx;
    y = gy - cy;
    return SDL_GetMouseFocus() == mWindow;
}

void Window::AllowScreenSaver(bool allow) {
    if (allow)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

} // namespace plat
