#pragma once
// A node of the widget tree: children in z-order, geometry, dirty marks and
// the update walks.
#include <list>

#include "display/Rect.h"
#include "widgets/FlagsMod.h"
#include "widgets/ModalFlags.h"

class Graphics;
class Widget;
class WidgetManager;

// True only for a real overlap: rectangles that touch do not intersect.
bool RectIntersects(const Rect& a, const Rect& b);
// The overlap; all zero when apart, 0 wide or high when they touch.
Rect RectIntersection(const Rect& a, const Rect& b);

class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetList mWidgets;
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    // The nearest owning menu (a menu names itself); not owned.
    WidgetContainer* mOwnerMenu = nullptr;
    bool mUpdateCursorMoved = false;
    WidgetList::iterator mUpdateCursor = mWidgets.end();
    int mLastManagerUpdate = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    FlagsMod mFlagsMod;
    int mPriority = 0;
    int mZOrder = 0;
    int mDrawLayer = 0;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer();

    virtual Rect GetRect() const { return Rect(mX, mY, mWidth, mHeight); }
    virtual bool Intersects(const WidgetContainer* other) const;
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(const Widget* widget) const;
    virtual void ReleaseWidget(Widget* /*widget*/) {}
    virtual void RemoveAllWidgets(bool deleteWhenRemoved, bool recursive);
    virtual void SetFocus(Widget* /*widget*/) {}
    virtual bool IsBelow(const WidgetContainer* a, const WidgetContainer* b) const;
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* reference);
    virtual void PutInFront(Widget* widget, Widget* reference);
    virtual Point GetAbsPos() const;
    virtual void SortChildrenByZOrder();
    virtual void MarkDirty(WidgetContainer* child);
    virtual void MarkDirty();
    virtual void MarkDirtyFull(WidgetContainer* child);
    virtual void MarkDirtyFull();
    virtual void Update();
    virtual void UpdateActive() {}
    virtual void UpdateAll(ModalFlags* flags);
    virtual void UpdateF(float fraction);
    virtual void UpdateActiveF(float /*fraction*/) {}
    virtual void UpdateAllF(ModalFlags* flags, float fraction);
    virtual void Draw(Graphics* /*g*/) {}
    virtual void DrawAll(ModalFlags* flags, Graphics* g);
    virtual void SysColorChangedAll();
    virtual void SysColorChanged() {}
    virtual bool IsPaused() const;

    void InsertWidgetHelper(WidgetList::iterator position, Widget* widget);
    static void SetOwnerMenu(WidgetContainer* container, WidgetContainer* menu);
    // The hit test of the mouse routing; x, y in this container's coordinates.
    Widget* GetWidgetAtHelper(int x, int y, int flags, bool* found, int* localX, int* localY);

private:
    template <typename UpdateFn>
    void UpdateChildren(WidgetManager* manager, ModalFlags* flags, UpdateFn update);
    WidgetList::iterator FindWidget(const Widget* widget);
    // Takes a child out of the list, moving the update cursor past it.
    void UnlinkWidget(WidgetList::iterator it);
    // Takes a child out for re-ordering; false when it is not a child.
    bool TakeOut(Widget* widget);
    // Inserts a child taken out again from a position.
    void Reinsert(Widget* widget, WidgetList::iterator position);
    bool IsBelowHelper(const WidgetContainer* a, const WidgetContainer* b, bool* found) const;
};
