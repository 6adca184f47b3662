/*
 * Keeps the children in one list, back to front by z-order. Updates and drawing walk it forward,
 * while the mouse lookup walks it backward so the frontmost hit wins. Dirty marks climb to the
 * container without a parent, which works out the overlapping siblings that must be drawn again.
 * The update and draw walks pass one ModalFlags down the tree, and each level restores the flag
 * words it changed before returning. Children may be removed during an update, because unlinking
 * keeps the update cursor valid.
 */
#include "widgets/WidgetContainer.h"

#include <algorithm>
#include <iterator>

#include "display/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

bool RectIntersects(const Rect& a, const Rect& b) {
    // Strict comparisons mean that rectangles which only share an edge do not intersect: one
    // spanning 0 to 10 misses one starting at 10.
    return b.mX + b.mWidth > a.mX && b.mY + b.mHeight > a.mY && b.mX < a.mX + a.mWidth && b.mY < a.mY + a.mHeight;
}

Rect RectIntersection(const Rect& a, const Rect& b) {
    int left = std::max(a.mX, b.mX);
    int top = std::max(a.mY, b.mY);
    int right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    int bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    // Touching rectangles still give a rectangle of zero width or height; only a real gap gives
    // the default one.
    if (right - left < 0 || bottom - top < 0)
        return Rect();
    return Rect(left, top, right - left, bottom - top);
}

WidgetContainer::~WidgetContainer() {
    // Passing false leaves each child's own mDeleteWhenRemoved to decide whether it is queued for
    // deletion.
    RemoveAllWidgets(false, false);
}

bool WidgetContainer::Intersects(const WidgetContainer* other) const {
    return RectIntersects(GetRect(), other->GetRect());
}

WidgetContainer::WidgetList::iterator WidgetContainer::FindWidget(const Widget* widget) {
    return std::find(mWidgets.begin(), mWidgets.end(), widget);
}

bool WidgetContainer::HasWidget(const Widget* widget) const {
    return std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end();
}

void WidgetContainer::InsertWidgetHelper(WidgetList::iterator position, Widget* widget) {
    auto it = position;
    // The position is only a wish; z-order has the last word. Adding z-order 0 at the end of 0, 0,
    // 5 steps back over the 5 and lands after the second 0.
    while (it != mWidgets.end() && (*it)->mZOrder < widget->mZOrder)
        ++it;
    if (it != mWidgets.end()) {
        // Among equal z-orders the widget goes right before the given position, which is what lets
        // PutBehind and PutInFront order them.
        if (it == mWidgets.begin() || (*it)->mZOrder == widget->mZOrder) {
            mWidgets.insert(it, widget);
            return;
        }
    }
    // Backward: after the first child whose z-order is not greater.
    while (it != mWidgets.begin()) {
        auto prev = std::prev(it);
        if ((*prev)->mZOrder <= widget->mZOrder)
            break;
        it = prev;
    }
    mWidgets.insert(it, widget);
}

void WidgetContainer::SetOwnerMenu(WidgetContainer* container, WidgetContainer* menu) {
    // A null menu leaves an earlier owner in place. A container that already has this menu ends
    // the descent, so its children are not visited again.
    if (menu == nullptr || container->mOwnerMenu == menu)
        return;
    container->mOwnerMenu = menu;
    for (Widget* child : container->mWidgets)
        SetOwnerMenu(child, menu);
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (HasWidget(widget))
        return;
    InsertWidgetHelper(mWidgets.end(), widget);
    // Manager and parent are set before the callbacks, which may rely on both.
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    SetOwnerMenu(widget, mOwnerMenu);
    if (mWidgetManager != nullptr) {
        widget->AddedToManager(mWidgetManager);
        widget->MarkDirtyFull();
    }
    // This may remove the widget again at once, if Close was requested while it had no parent.
    widget->AddedToParent(this);
    if (mWidgetManager != nullptr)
        mWidgetManager->RehupMouse();
    MarkDirty();
}

void WidgetContainer::UnlinkWidget(WidgetList::iterator it) {
    // Erasing the node under the update cursor would leave the cursor dangling. It steps to the
    // next child, and the flag tells UpdateChildren not to step again, which would skip one.
    if (it == mUpdateCursor) {
        ++mUpdateCursor;
        mUpdateCursorMoved = true;
    }
    mWidgets.erase(it);
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    auto it = FindWidget(widget);
    if (it == mWidgets.end())
        return;
    // What it covered is drawn again, so none of its pixels stay on screen.
    if (mWidgetManager != nullptr && widget->mVisible)
        widget->MarkDirtyFull();
    UnlinkWidget(it);
    // Without this reset, a closed widget that is added again later would be removed immediately.
    widget->mCloseRequested = false;
    widget->mParent = nullptr;
    widget->DetachFromManager();
    // Comes last because it may hand the widget over for deletion.
    widget->RemovedFromParent(this);
}

void WidgetContainer::RemoveAllWidgets(bool deleteWhenRemoved, bool recursive) {
    // The front is read afresh each round, so callbacks may change the list meanwhile.
    while (!mWidgets.empty()) {
        Widget* widget = mWidgets.front();
        if (deleteWhenRemoved)
            widget->mDeleteWhenRemoved = true;
        RemoveWidget(widget);
        // The removed widget is still used here, which relies on DeferDelete queuing it and not
        // deleting it at once.
        if (recursive)
            widget->RemoveAllWidgets(deleteWhenRemoved, recursive);
    }
}

bool WidgetContainer::TakeOut(Widget* widget) {
    auto it = FindWidget(widget);
    if (it == mWidgets.end())
        return false;
    // Only the list link goes; parent and manager stay, and no removal callbacks run, since the
    // widget is about to be put back.
    UnlinkWidget(it);
    return true;
}

void WidgetContainer::Reinsert(Widget* widget, WidgetList::iterator position) {
    InsertWidgetHelper(position, widget);
    widget->OrderChanged();
}

void WidgetContainer::BringToFront(Widget* widget) {
    // Front means front among equals: a widget of z-order 0 still ends up behind one of z-order 5.
    if (TakeOut(widget))
        Reinsert(widget, mWidgets.end());
}

void WidgetContainer::BringToBack(Widget* widget) {
    if (TakeOut(widget))
        Reinsert(widget, mWidgets.begin());
}

void WidgetContainer::PutBehind(Widget* widget, Widget* reference) {
    // The reference is looked up after the widget is out of the list. An unknown reference yields
    // the end position, so the widget goes as far forward as its z-order allows.
    if (TakeOut(widget))
        Reinsert(widget, FindWidget(reference));
}

void WidgetContainer::PutInFront(Widget* widget, Widget* reference) {
    if (!TakeOut(widget))
        return;
    auto ref = FindWidget(reference);
    // The end position has no successor, so it is used as it is.
    Reinsert(widget, ref == mWidgets.end() ? ref : std::next(ref));
}

void WidgetContainer::SortChildrenByZOrder() {
    // std::list::sort is stable.
    mWidgets.sort([](const Widget* a, const Widget* b) { return a->mZOrder < b->mZOrder; });
}

bool WidgetContainer::IsBelowHelper(const WidgetContainer* a, const WidgetContainer* b, bool* found) const {
    // Walks the tree in drawing order, parent before children, and whichever of the two turns up
    // first is the lower. The found flag separates a real false from a subtree holding neither.
    for (const Widget* child : mWidgets) {
        if (child == a) {
            *found = true;
            return true;
        }
        if (child == b) {
            *found = true;
            return false;
        }
        bool result = child->IsBelowHelper(a, b, found);
        if (*found)
            return result;
    }
    return false;
}

bool WidgetContainer::IsBelow(const WidgetContainer* a, const WidgetContainer* b) const {
    bool found = false;
    return IsBelowHelper(a, b, &found);
}

Point WidgetContainer::GetAbsPos() const {
    if (mParent == nullptr)
        return Point(mX, mY);
    Point p = mParent->GetAbsPos();
    return Point(p.mX + mX, p.mY + mY);
}

void WidgetContainer::MarkDirty() {
    if (mParent != nullptr)
        mParent->MarkDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull() {
    if (mParent != nullptr)
        mParent->MarkDirtyFull(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirty(WidgetContainer* child) {
    // Besides saving work, this ends the recursion among overlapping siblings, as each one is
    // expanded only once.
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    // Lower widgets show through this one, so they have to be drawn again too.
    if (child->mHasAlpha) {
        MarkDirtyFull(child);
        return;
    }
    auto it = std::find(mWidgets.begin(), mWidgets.end(), child);
    if (it == mWidgets.end())
        return;
    // Later children lie on top and would be painted over unless they are drawn again as well.
    for (++it; it != mWidgets.end(); ++it) {
        Widget* above = *it;
        if (above->mVisible && above->Intersects(child))
            MarkDirty(above);
    }
}

void WidgetContainer::MarkDirtyFull(WidgetContainer* child) {
    MarkDirtyFull();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    auto self = std::find(mWidgets.begin(), mWidgets.end(), child);
    if (self == mWidgets.end())
        return;
    // Only the part inside the container counts. In a container 800 wide, a child at x 780 with
    // width 50 leaves 20 to be covered.
    Rect r = RectIntersection(child->GetRect(), Rect(0, 0, mWidth, mHeight));
    // Downward: stop at an opaque widget that covers the whole area.
    for (auto it = self; it != mWidgets.begin();) {
        --it;
        Widget* below = *it;
        if (!below->mVisible)
            continue;
        // Two opposite corners suffice for upright rectangles. The last pixel is tested, hence the
        // - 1, because Contains excludes the far edges.
        if (!below->mHasTransparencies && !below->mHasAlpha && below->Contains(r.mX, r.mY) &&
            below->Contains(r.mX + r.mWidth - 1, r.mY + r.mHeight - 1)) {
            below->MarkDirty();
            break;
        }
        if (below->Intersects(child))
            MarkDirty(below);
    }
    for (auto it = self; it != mWidgets.end(); ++it) {
        Widget* above = *it;
        if (above->mVisible && above->Intersects(child))
            MarkDirty(above);
    }
}

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : mWidgets) {
        // Set first, so the child's own MarkDirty call stops at once instead of testing it against
        // its siblings.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

bool WidgetContainer::IsPaused() const {
    // A menu can be its own owner; the comparison with this keeps that from recursing forever.
    return mOwnerMenu != nullptr && mOwnerMenu != this && mOwnerMenu->IsPaused();
}

void WidgetContainer::Update() {
    // The count goes up even while paused; only the active part is held back.
    mUpdateCount++;
    if (!IsPaused())
        UpdateActive();
}

void WidgetContainer::UpdateF(float fraction) {
    if (!IsPaused())
        UpdateActiveF(fraction);
}

// Updates each child in order. The cursor member lets a child remove itself
// or others during its update without breaking the walk.
template <typename UpdateFn>
void WidgetContainer::UpdateChildren(WidgetManager* manager, ModalFlags* flags, UpdateFn update) {
    mUpdateCursor = mWidgets.begin();
    while (mUpdateCursor != mWidgets.end()) {
        mUpdateCursorMoved = false;
        Widget* child = *mUpdateCursor;
        // Set on reaching the base modal widget and left on, so it also holds for the siblings in
        // front of it.
        if (child == manager->mBaseModalWidget)
            flags->mIsOver = true;
        update(child);
        if (!mUpdateCursorMoved)
            ++mUpdateCursor;
    }
    mUpdateCursor = mWidgets.end();
}

void WidgetContainer::UpdateAll(ModalFlags* flags) {
    // Saved so that this container's flag changes reach its own subtree but not its siblings.
    int savedOver = flags->mOverFlags;
    int savedUnder = flags->mUnderFlags;
    flags->ModFlags(mFlagsMod);
    if (flags->GetFlags() & WIDGETFLAGS_MARK_DIRTY)
        MarkDirty();
    WidgetManager* manager = mWidgetManager;
    if (manager != nullptr) {
        // The manager's count lets Update run once per manager update, even if the walk reaches
        // this container again.
        if ((flags->GetFlags() & WIDGETFLAGS_UPDATE) && mLastManagerUpdate != manager->mUpdateCount) {
            mLastManagerUpdate = manager->mUpdateCount;
            Update();
        }
        UpdateChildren(manager, flags, [flags](Widget* child) { child->UpdateAll(flags); });
    }
    flags->mOverFlags = savedOver;
    flags->mUnderFlags = savedUnder;
}

void WidgetContainer::UpdateAllF(ModalFlags* flags, float fraction) {
    int savedOver = flags->mOverFlags;
    int savedUnder = flags->mUnderFlags;
    flags->ModFlags(mFlagsMod);
    WidgetManager* manager = mWidgetManager;
    if (manager != nullptr) {
        if (flags->GetFlags() & WIDGETFLAGS_UPDATE)
            UpdateF(fraction);
        UpdateChildren(manager, flags, [flags, fraction](Widget* child) { child->UpdateAllF(flags, fraction); });
    }
    flags->mOverFlags = savedOver;
    flags->mUnderFlags = savedUnder;
}

void WidgetContainer::DrawAll(ModalFlags* flags, Graphics* g) {
    WidgetManager* manager = mWidgetManager;
    if (manager == nullptr)
        return;
    // Flushing before this container draws puts those overlays underneath it.
    if (mPriority > manager->mMinOverlayPriority)
        manager->FlushDeferredOverlays(mPriority);
    int savedOver = flags->mOverFlags;
    int savedUnder = flags->mUnderFlags;
    flags->ModFlags(mFlagsMod);
    int word = flags->GetFlags();
    if (mClip && (word & WIDGETFLAGS_CLIP))
        g->ClipRect(0, 0, mWidth, mHeight);
    if (word & WIDGETFLAGS_DRAW) {
        g->SetBatching((word & WIDGETFLAGS_BATCH_DRAW) != 0, mDrawLayer);
        g->SetUseVertexCache((word & WIDGETFLAGS_CACHED_BLIT) != 0);
    }
    if (mWidgets.empty()) {
        if (word & WIDGETFLAGS_DRAW)
            Draw(g);
    } else {
        if (word & WIDGETFLAGS_DRAW) {
            // Keeps changes made by Draw from leaking into the children. A childless widget needs
            // no pair of its own, since the loop below already wraps each child in one.
            g->PushState();
            Draw(g);
            g->PopState();
        }
        for (Widget* child : mWidgets) {
            if (!child->mVisible)
                continue;
            if (child == manager->mBaseModalWidget)
                flags->mIsOver = true;
            g->PushState();
            // Each child draws with its own top left corner as the origin.
            g->Translate(child->mX, child->mY);
            child->DrawAll(flags, g);
            child->mDirty = false;
            g->PopState();
        }
    }
    flags->mOverFlags = savedOver;
    flags->mUnderFlags = savedUnder;
}

void WidgetContainer::SysColorChangedAll() {
    SysColorChanged();
    for (Widget* child : mWidgets)
        child->SysColorChangedAll();
}

Widget* WidgetContainer::GetWidgetAtHelper(int x, int y, int flags, bool* found, int* localX, int* localY) {
    flags = mFlagsMod.Apply(flags);
    bool belowModal = false;
    WidgetManager* manager = mWidgetManager;
    // Goes from front to back, so the modal widget is met before the siblings it blocks.
    for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* child = *it;
        if (child->mWidgetManager == nullptr)
            continue;
        int word = child->mFlagsMod.Apply(flags);
        // Siblings behind the modal widget get the manager's extra flag changes, which can take
        // the mouse away from them.
        if (belowModal)
            word = manager->mBelowModalFlagsMod.Apply(word);
        if ((word & WIDGETFLAGS_ALLOW_MOUSE) && child->mVisible) {
            bool childFound = false;
            // Descendants come before the child itself, as they are drawn over it. The point moves
            // into the child's coordinates: 130 becomes 30 for a child at 100.
            Widget* inner =
                child->GetWidgetAtHelper(x - child->mX, y - child->mY, word, &childFound, localX, localY);
            if (inner != nullptr) {
                *found = true;
                return inner;
            }
            // The inset rectangle is in this container's coordinates, so the untranslated point is
            // tested.
            if (child->mMouseVisible && child->GetInsetRect().Contains(x, y)) {
                *found = true;
                // Where the child reports the point as not visible, the search goes on to the
                // siblings behind it.
                if (child->IsPointVisible(x - child->mX, y - child->mY)) {
                    if (localX != nullptr)
                        *localX = x - child->mX;
                    if (localY != nullptr)
                        *localY = y - child->mY;
                    return child;
                }
            }
        }
        // Updated after the test, so the modal widget itself is not treated as being below.
        belowModal |= child == manager->mBaseModalWidget;
    }
    *found = false;
    return nullptr;
}
