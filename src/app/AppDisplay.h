#pragma once
// What the application shell asks of the display: set-up for the main window,
// presentation, the cursor overlay and the presentation rectangles.
#include "display/Rect.h"

#include <string>

class D3DInterface;
class Image;
namespace plat {
class Window;
}

class AppDisplay {
public:
    // The display's set-up results.
    enum Result {
        kOk = 0,
        kFail = 1,
        kCreateFail = 2,
        kSurfaceFail = 3,
        kExclusiveFail = 4,
        kDisplayChangeFail = 5,
        kInvalidColorDepth = 6,
    };

    virtual ~AppDisplay() = default;

    // Sets the display up for the window (null: headless); a result above.
    virtual int Init(plat::Window* window, bool windowed) = 0;
    virtual void ReleaseResources() = 0;
    // Presents the draw buffer with the cursor over it; false when
    // presentation failed.
    virtual bool Redraw() = 0;
    virtual int GetRefreshRate() const = 0;
    // The cursor overlay image (null: none); true when it changed.
    virtual bool SetCursorImage(Image* image) = 0;
    // The device system exists (full-screen popups hide the overlay).
    virtual bool HasDeviceSystem() const = 0;
    virtual Image* GetDrawBuffer() = 0;
    virtual Rect GetAppRect() const = 0;
    virtual Rect GetPresentRect() const = 0;
    // Window coordinates to back-buffer coordinates, in place.
    virtual void MapMouse(int& x, int& y) const = 0;
    // The display device behind it, for images and drawing (may be null).
    virtual D3DInterface* GetD3DInterface() = 0;

    // "RESULT_OK" and the others; "RESULT_UNKNOWN" for any other code.
    static std::string ResultName(int code) {
        static const char* const kNames[] = {"RESULT_OK",
                                             "RESULT_FAIL",
                                             "RESULT_DIRECTX_CREATE_FAIL",
                                             "RESULT_SURFACE_FAIL",
                                             "RESULT_EXCLUSIVE_FAIL",
                                             "RESULT_DISPCHANGE_FAIL",
                                             "RESULT_INVALID_COLORDEPTH"};
        return code >= 0 && code <= 6 ? kNames[code] : "RESULT_UNKNOWN";
    }
};
