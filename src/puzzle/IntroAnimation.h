#pragma once
// The wipe a puzzle board plays over a picture of itself: at the start it
// reveals the board (mask "mask"), at the end it conceals it (mask
// "conceal_mask"). The board makes the picture and this widget; while it
// runs the board is neither updated, drawn nor reached by the mouse, and at
// its end the board hears the message as a script signal.
#include "widgets/PassiveWidget.h"

#include <string>

class Image;
class Widget;

class IntroAnimation : public PassiveWidget {
public:
    int mElapsed = 0;
    int mDuration;
    Image* mMask;
    double mFromOpacity;
    double mToOpacity;
    Widget* mBoard;
    std::string mMessage;

    // picture: owned from now on. board: frozen until the end; told through
    // its AnimationListener part.
    IntroAnimation(Image* picture, int x, int y, Image* mask, double fromOpacity, double toOpacity, Widget* board,
                   const std::string& message);
    ~IntroAnimation() override;

    void UpdateActive() override;
    void Draw(Graphics* g) override;

    // The wipe's duration for an "intro-time" constant: halved without
    // multitexture, never below one update.
    static int DurationFor(int introTime, bool multiTexture);
    // The mask window's offset after elapsed of duration updates.
    static int MaskOffset(int elapsed, int duration, int maskWidth);
};
