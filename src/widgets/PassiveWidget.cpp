/*
 * Draws the first cel of an image and can pass mouse events on to its parent after handling them
 * itself. Siblings added before the widget has a parent wait in mPendingWidgets and are handed
 * over, in the order they were added, once it is attached.
 */
#include "widgets/PassiveWidget.h"

#include "anim/Animator.h"
#include "display/Graphics.h"
#include "display/Image.h"

PassiveWidget::PassiveWidget(int x, int y, Image* image, bool mouseVisible) : mImage(image), mPosX(x), mPosY(y) {
    mHasAlpha = true;
    mClip = false;
    mMouseVisible = mouseVisible;
    if (image) Resize(x, y, image->GetCelWidth(), image->GetCelHeight());
    else Move(x, y);
}

PassiveWidget::~PassiveWidget() {
    // Widgets still queued never reached a parent, so they are freed here.
    for (Widget* widget : mPendingWidgets) delete widget;
}

void PassiveWidget::SetY(double y) {
    mPosY = y;
    mY = static_cast<int>(y);
}

void PassiveWidget::Draw(Graphics* g) {
    if (mImage) g->DrawImageCel(mImage, 0, 0, 0);
}

Widget* PassiveWidget::ForwardTarget() const { return mForwardMouse ? dynamic_cast<Widget*>(mParent) : nullptr; }

void PassiveWidget::MouseMove(int x, int y) {
    Widget::MouseMove(x, y);
    // Adding this widget's position turns local coordinates into the parent's: x 5 in a widget at
    // mX 100 becomes 105.
    if (Widget* parent = ForwardTarget()) parent->MouseMove(x + mX, y + mY);
}

void PassiveWidget::MouseDrag(int x, int y) {
    Widget::MouseDrag(x, y);
    if (Widget* parent = ForwardTarget()) parent->MouseDrag(x + mX, y + mY);
}

void PassiveWidget::MouseReleased(int x, int y) {
    Widget::MouseReleased(x, y);
    if (Widget* parent = ForwardTarget()) parent->MouseReleased(x + mX, y + mY);
}

void PassiveWidget::MouseDown(int x, int y, int clickCount) {
    Widget::MouseDown(x, y, clickCount);
    if (Widget* parent = ForwardTarget()) parent->MouseDown(x + mX, y + mY, clickCount);
}

void PassiveWidget::AddedToParent(WidgetContainer* parent) {
    Widget::AddedToParent(parent);
    // The parent is checked again on each pass, so the handover stops if adding a widget detaches
    // this one.
    while (!mPendingWidgets.empty() && mParent == parent) {
        Widget* widget = mPendingWidgets.front();
        mPendingWidgets.pop_front();
        parent->AddWidget(widget);
    }
}

void PassiveWidget::AddSibling(Widget* w) {
    // An animator that already has a listener keeps it.
    if (auto* animator = dynamic_cast<Animator*>(w); animator && !animator->GetListener())
        animator->SetListener(this);
    if (mParent) mParent->AddWidget(w);
    else mPendingWidgets.push_back(w);
}
