/*
 * Drawing and hit testing share one mapping from value to thumb position, so the picture and the
 * clickable area agree. A press either grabs the thumb or jumps the value; drags turn the pointer
 * position back into a value and tell the listener as it changes. SetValue clamps and redraws but
 * does not call the listener, so a click that jumps is reported only on release.
 */
#include "widgets/Slider.h"

#include <algorithm>

#include "app/CursorType.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/WidgetApp.h"


Slider::Slider(Image* trackImage, Image* thumbImage, SliderListener* listener)
    : mListener(listener), mTrackImage(trackImage), mThumbImage(thumbImage) {}

int Slider::ThumbSize() const {
    if (mThumbImage == nullptr)
        return 0;
    return mIsHorizontal ? mThumbImage->mWidth : mThumbImage->mHeight;
}

int Slider::ThumbPos() const {
    // The thumb's start moves over the length left beside it. With length 200, thumb 20 and value
    // 0.5 it is at 90; at value 1 it is at 180, flush with the end.
    return int((Length() - ThumbSize()) * mValue);
}

bool Slider::OnThumb(int pos) const {
    int thumbPos = ThumbPos();
    return pos >= thumbPos && pos < thumbPos + ThumbSize();
}

void Slider::SetCursor(int kind) {
    if (GetApp() != nullptr)
        GetApp()->SetCursorType(kind);
}

void Slider::SetValue(double value) {
    mValue = std::clamp(value, 0.0, 1.0);
    MarkDirtyFull();
}

void Slider::Draw(Graphics* g) {
    if (mTrackImage != nullptr) {
        int cellW = mIsHorizontal ? mTrackImage->mWidth / 3 : mTrackImage->mWidth;
        int cellH = mIsHorizontal ? mTrackImage->mHeight : mTrackImage->mHeight / 3;
        int cell = mIsHorizontal ? cellW : cellH;
        int length = Length();
        int x = 0;
        int y = mIsHorizontal ? (mHeight - cellH) / 2 : 0;
        // Start, middle and end cells side by side in the image.
        auto cellRect = [&](int index) {
            return mIsHorizontal ? Rect(index * cellW, 0, cellW, cellH) : Rect(0, index * cellH, cellW, cellH);
        };
        g->DrawImage(mTrackImage, x, y, cellRect(0));
        // A track image too small for three cells has no middle to repeat.
        if (cell > 0) {
            // The clip goes on a copy, so the end cell drawn later through g is not cut by it.
            Graphics middle(*g);
            if (mIsHorizontal)
                middle.ClipRect(cellW, y, mWidth - 2 * cellW, cellH);
            else
                middle.ClipRect(0, cellH, cellW, mHeight - 2 * cellH);
            int span = length - 2 * cell;
            // Rounded up so no gap is left. Length 100 with cells of 30 leaves a span of 40 and
            // takes two copies; the clip cuts the second at 70.
            int copies = span > 0 ? (span + cell - 1) / cell : 0;
            for (int i = 0; i < copies; i++) {
                int at = cell * (i + 1);
                if (mIsHorizontal)
                    middle.DrawImage(mTrackImage, at, y, cellRect(1));
                else
                    middle.DrawImage(mTrackImage, 0, at, cellRect(1));
            }
        }
        if (mIsHorizontal)
            g->DrawImage(mTrackImage, length - cell, y, cellRect(2));
        else
            g->DrawImage(mTrackImage, 0, length - cell, cellRect(2));
    }
    if (mThumbImage != nullptr) {
        if (mIsHorizontal)
            g->DrawImage(mThumbImage, ThumbPos(), (mHeight - mThumbImage->mHeight) / 2);
        else
            g->DrawImage(mThumbImage, (mWidth - mThumbImage->mWidth) / 2, ThumbPos());
    }
}

void Slider::MouseDown(int x, int y, int /*clickCount*/) {
    int pos = mIsHorizontal ? x : y;
    // A slider no longer than its thumb has nowhere to drag.
    if (OnThumb(pos) && Length() > ThumbSize()) {
        SetCursor(CURSOR_DRAGGING);
        mIsDragging = true;
        // Remembering where the thumb was gripped keeps it from jumping. Gripped at 95 with the
        // thumb at 90, the offset is 5; a drag to 113 over a travel of 180 gives 108 / 180 = 0.6.
        int grab = pos - ThumbPos();
        if (mIsHorizontal)
            mGrabX = grab;
        else
            mGrabY = grab;
    } else if (mJumpOnClick && Length() > 0) {
        SetValue(double(pos) / double(Length()));
    }
    mDragMoved = false;
}

void Slider::MouseDrag(int x, int y) {
    if (!mIsDragging)
        return;
    int travel = Length() - ThumbSize();
    if (travel <= 0)
        return;
    int pos = mIsHorizontal ? x : y;
    int grab = mIsHorizontal ? mGrabX : mGrabY;
    double value = std::clamp(double(pos - grab) / double(travel), 0.0, 1.0);
    if (value != mValue) {
        mValue = value;
        if (mListener != nullptr)
            mListener->SliderValueChanged(mId, mValue);
        mDragMoved = true;
        MarkDirtyFull();
    }
}

void Slider::MouseReleased(int /*x*/, int /*y*/) {
    // Has to be read before the dragging flag is cleared.
    bool moved = mIsDragging && mDragMoved;
    mIsDragging = false;
    SetCursor(CURSOR_POINTER);
    if (mListener != nullptr) {
        mListener->SliderValueChanged(mId, mValue);
        if (moved)
            mListener->SliderDragEnded(mId, mValue);
    }
}

void Slider::MouseMove(int x, int y) {
    SetCursor(OnThumb(mIsHorizontal ? x : y) ? CURSOR_DRAGGING : CURSOR_POINTER);
}

void Slider::MouseLeave() {
    // A drag keeps its cursor even when the pointer strays off the slider.
    if (!mIsDragging)
        SetCursor(CURSOR_POINTER);
}
