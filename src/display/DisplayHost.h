#pragma once
// What the display and its images need of the application object. The
// application implements it and sets gDisplayHost when it is made.
#include "display/Ratio.h"

class D3DInterface;
class AppImages;

class DisplayHost {
public:
    virtual ~DisplayHost() = default;
    virtual D3DInterface* GetDisplay() = 0;
    // The live-image set images register with first (may be null).
    virtual AppImages* GetAppImages() = 0;
    virtual int GetAppWidth() const = 0;
    virtual int GetAppHeight() const = 0;
    virtual Ratio GetWindowAspect() const { return Ratio(4, 3); }
    // A system popup is open (full screen presentation pauses).
    virtual bool IsPopupOpen() const { return false; }
    // The window was last sized to minimised.
    virtual bool IsSizeMinimized() const { return false; }
};

extern DisplayHost* gDisplayHost;
