#pragma once
// A centred, partly transparent menu that slides up from below the screen,
// overshoots its resting place and settles with a bounce.
#include "widgets/Menu.h"

class PopupMenu : public Menu {
public:
    float mSlideY;
    float mSlideSpeed = -20;
    int mTargetY;

    explicit PopupMenu(Image* background);

    void Draw(Graphics* g) override;
    void UpdateActiveF(float fraction) override;
    void AddedToManager(WidgetManager* manager) override;
    // Called when the slide starts and when it ends; nothing here.
    virtual void DisableMouse() {}
    virtual void EnableMouse() {}

    void ApplySlidePosition();
};
