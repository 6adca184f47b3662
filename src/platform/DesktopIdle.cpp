/*
 * Keeps one private Xlib connection and asks it, on each call, for the saver timeout, the saver's
 * running state and the DPMS level. The two extensions are queried separately, so a display
 * without one can still give the other's value. The result is set to defaults first, which leaves
 * no old reading behind when the call gives false.
 */
#include "platform/DesktopIdle.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include <cstring>

namespace plat {
namespace {

// One connection of our own, opened on first use and kept; none while the
// video driver is not X11 (the dummy driver of tests, Wayland).
Display* Connection() {
    static Display* display = nullptr;
    static bool tried = false;
    if (tried) return display;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Leaves before tried is set, so a call made before SDL has its video driver can still connect
    // later. Once XOpenDisplay has been tried, its outcome is kept, null included.
    if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
    tried = true;
    display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

bool ReadDesktopScreensaver(DesktopScreensaver& out) {
    out = DesktopScreensaver();
    Display* display = Connection();
    if (!display) return false;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    out.timeoutSeconds = timeout > 0 ? timeout : 0;
    int event = 0, error = 0;
    if (XScreenSaverQueryExtension(display, &event, &error)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info) {
            if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
                out.running = info->state == ScreenSaverOn;
            XFree(info);
        }
    }
    int dpmsEvent = 0, dpmsError = 0;
    // The power level stays Unknown unless the extension answers, the display is capable and the
    // level is one of the four below.
    if (DPMSQueryExtension(display, &dpmsEvent, &dpmsError) && DPMSCapable(display)) {
        CARD16 level = 0;
        BOOL enabled = False;
        if (DPMSInfo(display, &level, &enabled)) {
            switch (level) {
            case DPMSModeOn: out.power = MonitorPower::On; break;
            case DPMSModeStandby: out.power = MonitorPower::Standby; break;
            case DPMSModeSuspend: out.power = MonitorPower::Suspend; break;
            case DPMSModeOff: out.power = MonitorPower::Off; break;
            default: break;
            }
        }
    }
    return true;
}

} // namespace plat
