#pragma once
// The active widget menus place with AddIcon.
#include "widgets/ActiveWidget.h"

class Icon : public ActiveWidget {
public:
    Icon(int x, int y, Image* image, int justification);

    // Sets the precise and the integer position (0x10000000 keeps one);
    // marks nothing dirty.
    void Move(int x, int y) override;
    void UpdateActiveF(float fraction) override;
};
