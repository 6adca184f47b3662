#pragma once
// An image with a precise position that normally lets the mouse fall
// through to its parent; the base of the dynamic widget.
#include "widgets/AnimationListener.h"
#include "app/ButtonListener.h"
#include "widgets/Widget.h"

#include <deque>

class Image;

class PassiveWidget : public Widget, public ButtonListener, public AnimationListener {
public:
    Image* mImage;
    double mPosX, mPosY;
    // Siblings waiting for this widget to get a parent; owned while waiting.
    std::deque<Widget*> mPendingWidgets;
    bool mForwardMouse = true;

    PassiveWidget(int x, int y, Image* image, bool mouseVisible);
    ~PassiveWidget() override;

    double GetX() const { return mPosX; }
    double GetY() const { return mPosY; }
    // Sets the precise y and the integer y, marking nothing dirty.
    void SetY(double y);
    int GetCenterX() const { return mX + mWidth / 2; }
    int GetCenterY() const { return mY + mHeight / 2; }

    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseReleased(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void AddedToParent(WidgetContainer* parent) override;

    // Gives w this widget's listeners when it has none and adds it to this
    // widget's parent, or queues it until there is one.
    void AddSibling(Widget* w);

private:
    Widget* ForwardTarget() const;
};
