#pragma once
// The value control: a three-cell track image and a thumb placed along it
// by a value between 0 and 1, dragged or jumped to by a click.
#include "widgets/SliderListener.h"
#include "widgets/Widget.h"

class Slider : public Widget {
public:
    SliderListener* mListener;
    double mValue = 0.0;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mIsDragging = false;
    bool mDragMoved = false;
    int mGrabX = 0;
    int mGrabY = 0;
    bool mIsHorizontal = true;
    bool mJumpOnClick = true;

    Slider(Image* trackImage, Image* thumbImage, SliderListener* listener);

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseReleased(int x, int y) override;
    void MouseDrag(int x, int y) override;
    virtual void SetValue(double value);

private:
    int Length() const { return mIsHorizontal ? mWidth : mHeight; }
    int ThumbSize() const;
    int ThumbPos() const;
    bool OnThumb(int pos) const;
    void SetCursor(int kind);
};
