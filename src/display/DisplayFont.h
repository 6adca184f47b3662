#pragma once

// What the display needs of a system font: its device object is given up
// when the device goes (the font classes implement it).
class DisplayFont {
public:
    virtual void ReleaseDeviceObject() = 0;

protected:
    ~DisplayFont() = default;
};
