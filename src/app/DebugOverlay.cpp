/*
 * Writes a short text into a small image, either the mouse position at each call or a frame rate
 * averaged over at least a second, and publishes that image through gOverlayImage.
 */
#include "app/DebugOverlay.h"

#include "display/Graphics.h"
#include "display/Image.h"
#include "display/SysFont.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"

Image* gOverlayImage = nullptr;
bool gFpsRestart = false;

DebugOverlay::DebugOverlay(DisplayHost* host)
    : mFont(std::make_unique<SysFont>(host, "Tahoma", 8, 0, false, false, false)),
      mImage(std::make_unique<Image>()) {
    mImage->Create(50, mFont->GetHeight() + 4);
    mFpsStart = plat::CurrentClock().Microseconds();
    gOverlayImage = mImage.get();
}

DebugOverlay::~DebugOverlay() {
    // A newer overlay may have put its own image here, which must stay.
    if (gOverlayImage == mImage.get()) gOverlayImage = nullptr;
}

void DebugOverlay::Write(const char* text) {
    Graphics g(mImage.get());
    g.SetColor(gColorBlack);
    g.FillRect(0, 0, mImage->mWidth, mImage->mHeight);
    g.SetFont(mFont.get());
    g.SetColor(gColorWhite);
    g.DrawString(text, 2, mFont->GetAscent());
}

void DebugOverlay::Update(int mode, int mouseX, int mouseY) {
    if (mode == 1) {
        Write(plat::FormatString("%d,%d", mouseX, mouseY).c_str());
        return;
    }
    ++mFrames;
    uint64_t now = plat::CurrentClock().Microseconds();
    double elapsedMs = double(now - mFpsStart) / 1000.0;
    if (elapsedMs < 1000 && !gFpsRestart) return;
    // 61 frames in 1005 ms give 60.7, rounded to 61. A restart shows 0 at once and begins a new
    // count.
    mFps = gFpsRestart ? 0 : int(mFrames * 1000 / elapsedMs + 0.5);
    gFpsRestart = false;
    mFpsStart = now;
    mFrames = 0;
    Write(plat::FormatString("FPS: %d", mFps).c_str());
}
