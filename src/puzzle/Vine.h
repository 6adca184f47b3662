#pragma once
// The scripted picture of a vine over a board cell: "vine" shows it,
// "wither" takes one layer, shakes with an earthquake warning and closes
// itself on the script word "done". Created by the board, held by its cell.
#include "anim/AnimationWidget.h"

class Vine : public AnimationWidget {
public:
    int mValue; // 3 double, 2 mirrored single, 1 single; 0 after withering
    bool mShaking = false;

    Vine(int x, int y, int value, int tileSize);

    void Wither();
    void Shake();
    void Unshake();
    bool HandleCustomTag(std::string& tag) override;
    void ScriptFinished() override {}
};
