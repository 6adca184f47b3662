#pragma once
// The debug overlay: frames per second or the mouse position, written in a
// small system font into an image of its own.
#include <cstdint>
#include <memory>

class DisplayHost;
class Image;
class SysFont;

// The overlay's image (none until first used).
extern Image* gOverlayImage;
// The frames-per-second count restarts at the next frame.
extern bool gFpsRestart;

class DebugOverlay {
public:
    explicit DebugOverlay(DisplayHost* host);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Mode 0 counts a frame and shows the frames per second about once a
    // second; mode 1 shows the mouse position.
    void Update(int mode, int mouseX, int mouseY);
    Image* GetImage() const { return mImage.get(); }
    // The last frames-per-second value shown.
    int GetFps() const { return mFps; }

private:
    void Write(const char* text);

    std::unique_ptr<SysFont> mFont;
    std::unique_ptr<Image> mImage;
    uint64_t mFpsStart = 0;
    int mFrames = 0;
    int mFps = 0;
};
