#pragma once
// Told of a button's presses, releases, holds and the mouse around it.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void ButtonPress(int id, int /*clickCount*/) { ButtonPress(id); }
    virtual void ButtonPress(int /*id*/) {}
    virtual void ButtonDepress(int /*id*/) {}
    virtual void ButtonDownTick(int /*id*/) {}
    virtual void ButtonMouseEnter(int /*id*/) {}
    virtual void ButtonMouseLeave(int /*id*/) {}
    virtual void ButtonMouseMove(int /*id*/, int /*x*/, int /*y*/) {}
};
