/*
 * Handles an item whose body position is the centre of its picture, so drawing, hit tests and the
 * footprint all shift by half the size. A press becomes a drag only after some movement, and the
 * release then sells the item over the trash, keeps it at a valid place or sends it back to where
 * it started. Placement derives depth, scale and footprint from the position, and the bounds test
 * reads that depth.
 */
#include "garden/BaseItem.h"

#include "data/PlantDef.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "garden/Garden.h"
#include "garden/GoalTrackerInterface.h"

BaseItem::BaseItem(PlantDef* def) : GardenItem(def->mCost), mDef(def) {
    ShowHandCursor(true);
    mMouseVisible = true;
    mImage = def->mImage;
    const int w = mImage ? mImage->GetCelWidth() : 0;
    const int h = mImage ? mImage->GetCelHeight() : 0;
    Resize(0, 0, w, h);
    // The item is its own main picture, known to its scripts as "object";
    // it is never among the widgets its scripts close.
    mWidgetsById["object"] = this;
    mObject = this;
}

// The body's position is the centre of the picture.
void BaseItem::Draw(Graphics* g) {
    if (!mImage) return;
    g->PushState();
    g->Translate(-mWidth / 2, -mHeight / 2);
    DynamicWidget::Draw(g);
    g->PopState();
}

bool BaseItem::IsPointVisible(int x, int y) {
    if (!mImage) return false;
    // Undoes the shift made in Draw, so the point is tested in picture coordinates.
    return DynamicWidget::IsPointVisible(x + mWidth / 2, y + mHeight / 2);
}

Rect BaseItem::GetInsetRect() const {
    Rect r = DynamicWidget::GetInsetRect();
    // Left and top move out by the full picture size while right and bottom stay: 0 to 40 becomes
    // -40 to 40, which covers the centred picture.
    return Rect(r.mX - mWidth, r.mY - mHeight, r.mWidth + mWidth, r.mHeight + mHeight);
}

void BaseItem::MouseDown(int x, int y, int clickCount) {
    if (!mMovable || clickCount <= 0) return;
    mPressed = true;
    mStartX = GetBodyX();
    mStartY = GetBodyY();
    mPressX = x;
    mPressY = y;
}

void BaseItem::MouseDrag(int x, int y) {
    if (!mMovable) return;
    const int dx = x - mPressX;
    const int dy = y - mPressY;
    // The square of 5 pixels: a move by (3, 4) gives 25 and is still a click, (4, 4) gives 32 and
    // starts the drag.
    if (mPressed && dx * dx + dy * dy > 25) {
        mPressed = false;
        mDragging = true;
        BeginMove();
        if (mGarden) mGarden->StartMoving();
    }
    // The press point is not advanced during the drag, which relies on x and y being relative to
    // the item.
    if (mDragging) MoveTo(GetBodyX() + dx, GetBodyY() + dy);
}

void BaseItem::MouseUp(int x, int y, int clickCount) {
    (void)x;
    (void)y;
    (void)clickCount;
    if (mDragging) {
        // Copied first, so that StopMoving reaches the garden whatever Close or EndMove does to
        // the item's own link.
        Garden* garden = mGarden;
        if (IsOverTrash()) {
            // Out of the garden (and its saved items) before the refund is booked.
            GoalTrackerInterface* tracker = mGoalTracker;
            const int refund = mCost;
            Close();
            if (tracker) tracker->AddMoney(refund);
        } else {
            const bool moved = IsInsideBounds();
            if (!moved) MoveTo(mStartX, mStartY);
            // Read before EndMove, so an item not yet counted when dropped is not reported as
            // moved.
            const bool wasCounted = mCounted;
            EndMove();
            // A placed plant that changed its place is saved there at once.
            if (moved && wasCounted && garden) garden->OnItemMoved(this);
        }
        if (garden) garden->StopMoving();
    }
    mDragging = false;
    mPressed = false;
}

void BaseItem::RemovedFromManager(WidgetManager* manager) {
    auto it = mWidgetsById.find("object");
    if (it != mWidgetsById.end() && it->second == this) mWidgetsById.erase(it);
    GardenItem::RemovedFromManager(manager);
}

void BaseItem::BeginMove() { GardenItem::BeginMove(); }

void BaseItem::EndMove() { GardenItem::EndMove(); }

void BaseItem::UpdatePlacement() {
    if (!mGarden) return;
    const int x = GetBodyX();
    const int y = GetBodyY();
    const int w = mWidth;
    const int h = mHeight;
    const EdgeRect& b = mDef->mBase;
    int depth = 0;
    // Depth depends on scale and scale on depth, so both are refined in five rounds from the
    // current scale. With h 100, mTop 90 and y 300, scale 1 gives depth 340; if the scale there is
    // 0.8, the next depth is 332.
    for (int i = 0; i < 5; ++i) {
        depth = static_cast<int>((b.mTop - h / 2) * mScale + y);
        mScale = mGarden->GetScaleAt(depth);
    }
    SetDepth(depth);
    if (mDef->mScale) SetScale(mScale, mScale);
    // The base is measured from the unscaled picture's top left corner. The footprint uses mScale
    // even when the picture itself is not scaled.
    mFootprint.mLeft = static_cast<int>((b.mLeft - w / 2) * mScale + x);
    mFootprint.mRight = static_cast<int>((b.mRight - w / 2) * mScale + x);
    mFootprint.mTop = static_cast<int>((b.mTop - h / 2) * mScale + y);
    mFootprint.mBottom = static_cast<int>((b.mBottom - h / 2) * mScale + y);
}

void BaseItem::UpdateErrorMarker() {
    UpdatePlacement();
    GardenItem::UpdateErrorMarker();
}

bool BaseItem::IsInsideBounds() {
    if (!mGarden) return false;
    const int depth = mZOrder;
    const int c = mGarden->mCloseRect.mBottom;
    const int f = mGarden->mFarRect.mBottom;
    const int x = GetBodyX();
    // Depth may equal either ground edge here, but the band below excludes its right and bottom
    // edges.
    if (!(f <= depth && depth <= c)) return false;
    if (!(mBand.mLeft <= x && x < mBand.mRight)) return false;
    if (!(mBand.mTop <= depth && depth < mBand.mBottom)) return false;
    return !mGarden->Overlaps(this);
}
