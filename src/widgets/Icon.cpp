/*
 * Keeps an icon's precise and integer positions in step and answers each active update with a
 * repaint, whatever the fraction.
 */
#include "widgets/Icon.h"

Icon::Icon(int x, int y, Image* image, int justification) : ActiveWidget(x, y, image, justification) {}

void Icon::Move(int x, int y) {
    constexpr int kKeep = 0x10000000;
    if (x != kKeep) {
        mPosX = x;
        mX = x;
    }
    if (y != kKeep) {
        mPosY = y;
        mY = y;
    }
}

void Icon::UpdateActiveF(float fraction) {
    (void)fraction;
    MarkDirty();
}
