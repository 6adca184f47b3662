#pragma once
// The main window: framed (not resizable, no maximise) or full screen on the
// desktop's own mode, created hidden. Titles are Windows-1252 text.
#include "platform/ImageFile.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace plat {

// A rectangle as left, top, right, bottom (right and bottom excluded).
struct ScreenArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where a new window goes. Full screen it covers the display's bounds, so
// that the window itself fills the screen where no window manager resizes
// it; framed (or without bounds) it is centred at the size asked for.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
WindowPlacement PlaceNewWindow(int width, int height, bool fullScreen, const ScreenArea& displayBounds);

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Starts SDL's video (once per window) and makes the window, hidden.
    // False, with the reason in error, when it cannot be made.
    bool Create(const std::string& title, int width, int height, bool fullScreen,
                std::string* error = nullptr);
    // Takes another program's window (an X11 window id) as this window, to
    // draw into it. False, with the reason in error, when it cannot.
    bool CreateFrom(uint64_t foreignId, std::string* error = nullptr);
    void Destroy();
    bool IsOpen() const { return mWindow != nullptr; }
    // Another program's window: it is never moved, resized or framed here.
    bool IsForeign() const { return mForeign; }
    SDL_Window* GetSdlWindow() const { return mWindow; }
    uint32_t GetId() const;

    void SetTitle(const std::string& title);
    // The icon from a decoded image (straight alpha). False for an empty image.
    bool SetIcon(const ImageData& image);

    // Outer position: the frame's top-left corner, as the placement rules use
    // it. Where the window manager does not tell the frame, frame = client.
    void SetOuterPosition(int x, int y);
    void GetOuterPosition(int& x, int& y) const;
    // Client area in screen coordinates.
    void GetClientPosition(int& x, int& y) const;
    void GetClientSize(int& width, int& height) const;
    // Frame widths around the client area; all 0 when unknown.
    void GetFrame(int& left, int& top, int& right, int& bottom) const;
    // Usable area (screen less panels) of the display the window is on, or of
    // the first display before the window exists; all 0 without a display.
    ScreenArea GetWorkArea() const;

    // Shows the window; with activate it is raised and given the focus.
    void Show(bool activate = true);
    void Hide();
    void Raise();
    // Raises the window and gives it the keyboard focus, as a press on it
    // does on any desktop; where no window manager runs, nothing else would.
    void TakeFocus();
    void Minimize();
    void Restore();
    bool IsVisible() const;
    bool IsMinimized() const;
    bool HasFocus() const;

    // Full screen the window is first moved over its display (as Create
    // does); back in a frame it gets its former place and size again.
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;

    // Mouse capture: the window keeps getting the pointer's events while a
    // button is held outside it.
    void SetMouseCapture(bool capture);
    bool HasMouseCapture() const { return mCaptured; }
    // The pointer position relative to the client area; true when the pointer
    // is over this window.
    bool GetPointer(int& x, int& y) const;

    // Whether the system screensaver may start while the program runs (SDL
    // keeps it off from the start of video on).
    static void AllowScreenSaver(bool allow);

private:
    // Bounds of the display the window is on (of the first before it exists).
    ScreenArea GetDisplayBounds() const;

    bool mForeign = false;
    SDL_Window* mWindow = nullptr;
    bool mCaptured = false;
    SDL_Rect mFramedRect{0, 0, 0, 0};
};

} // namespace plat
