/*
 * Drives the vine's look by setting script variables from its value before the matching script
 * starts, and closes the widget when a script says "done".
 */
#include "puzzle/Vine.h"

Vine::Vine(int x, int y, int value, int tileSize) : AnimationWidget("vine", x * tileSize, y * tileSize), mValue(value) {
    mZOrder = 1;
    mDrawLayer = 1;
    mMouseVisible = false;
    mClip = false;
    SetIntVariable("frame", value < 3 ? 1 : 0);
    SetIntVariable("should-flip", value == 2 ? 1 : 0);
}

void Vine::Wither() {
    int old = mValue;
    // A double vine (3) becomes 1 and remains; 1 and 2 both go to 0, with "flip-wither" set only
    // for 1.
    mValue = old == 3 ? 1 : 0;
    SetIntVariable("wither-to-nothing", mValue == 0 ? 1 : 0);
    SetIntVariable("flip-wither", old == 1 ? 1 : 0);
    StartScriptByName("wither");
}

void Vine::Shake() {
    if (mShaking) return;
    mShaking = true;
    PlayNextScriptByName("tile_shake");
}

void Vine::Unshake() {
    if (!mShaking) return;
    PlayNextScriptByName("tile_unshake");
    mShaking = false;
}

bool Vine::HandleCustomTag(std::string& tag) {
    if (tag != "done") return false;
    Close();
    return true;
}
