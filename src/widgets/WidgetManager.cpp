/*
 * Turns window input, focus changes and modal dialogs into calls on single widgets, and runs the
 * update and draw passes over the tree. Mouse events go through a hit test that uses the default
 * flags, while keys and the wheel go to the focused widget. The hovered, pressed and focused
 * pointers are shared by nearly all the input code. They are cleared before the matching leave,
 * release or lost-focus callback runs, because that callback may call back into the manager.
 * Posted dirty marks are applied before updating and drawing, and overlays queued during a draw
 * are flushed after the widgets.
 */
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <climits>

#include "app/CursorType.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "platform/KeyCodes.h"
#include "widgets/Widget.h"
#include "widgets/WidgetApp.h"

namespace {
// Bits of mDownButtons.
constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 2;
constexpr int kButtonMiddle = 4;
} // namespace

// The root names itself as manager, so it carries the same pointer that SetFocus and
// ApplyPostedMarks look for in an attached widget.
WidgetManager::WidgetManager(WidgetApp* app) : mApp(app) {
    mWidgetManager = this;
}

WidgetManager::~WidgetManager() {
    mDeferredOverlays.clear();
    mPreModalInfos.clear();
    mClickListeners.clear();
    // Detaching the remaining children must not reach the cleared state.
    mFocusWidget = mPressedWidget = mOverWidget = mBaseModalWidget = nullptr;
    // Done here and not left to the base class, because virtual calls still reach the overrides of
    // this class while its destructor runs.
    RemoveAllWidgets(false, false);
}

// Maps the click count of an event to its button: -1 gives right, 3 gives middle, 1 and 2 (a
// double click) both give left. SendMouseUps holds the reverse mapping, so the two must change
// together.
int WidgetManager::ButtonBit(int clickCount) {
    if (clickCount < 0)
        return kButtonRight;
    if (clickCount == 3)
        return kButtonMiddle;
    return kButtonLeft;
}

void WidgetManager::SetMouseRects(const Rect& appRect, const Rect& presentRect) {
    mAppRect = appRect;
    mPresentRect = presentRect;
    // The origin of the application rectangle counts as a margin on both sides: an x of 80 with a
    // width of 640 gives 640 + 2 * 80 = 800. A negative origin makes the root narrower than the
    // rectangle in the same way.
    mWidth = appRect.mWidth + 2 * appRect.mX;
    mHeight = appRect.mHeight + 2 * appRect.mY;
}

void WidgetManager::RemapMouse(int& x, int& y) const {
    // Before the rectangles are known the point stays as it is.
    if (mPresentRect.mWidth <= 0 || mPresentRect.mHeight <= 0)
        return;
    // Multiplies before dividing to keep precision, in 64 bits so that the product cannot
    // overflow. With a present rectangle at x 100, 1600 wide, and an application rectangle at 0,
    // 800 wide, window x 900 becomes 800 * 800 / 1600 = 400. Points outside the present rectangle
    // are not clamped.
    x = int((long long)(x - mPresentRect.mX) * mAppRect.mWidth / mPresentRect.mWidth) + mAppRect.mX;
    y = int((long long)(y - mPresentRect.mY) * mAppRect.mHeight / mPresentRect.mHeight) + mAppRect.mY;
}

void WidgetManager::InitModalFlags(ModalFlags& flags) const {
    // Without a modal widget the whole tree counts as over. With one, a walk starts under it with
    // the reduced flags and switches to over on reaching it, as the loop in DrawScreen does.
    flags.mIsOver = mBaseModalWidget == nullptr;
    flags.mOverFlags = mDefaultFlags;
    flags.mUnderFlags = mBelowModalFlagsMod.Apply(mDefaultFlags);
}

// Disabled widgets are returned too; GetWidgetAt filters them out.
Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* localX, int* localY) {
    bool found = false;
    return GetWidgetAtHelper(x, y, mDefaultFlags, &found, localX, localY);
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY) {
    Widget* widget = GetAnyWidgetAt(x, y, localX, localY);
    // A disabled widget hides what lies beneath it: the answer is null, not the next widget down.
    if (widget != nullptr && widget->mDisabled)
        return nullptr;
    return widget;
}

// The hover flag and the cursor are set before the callback, so MouseEnter sees the finished
// state.
void WidgetManager::MouseEnterWidget(Widget* widget) {
    widget->mIsOver = true;
    if (widget->mShowHandCursor)
        widget->ShowHandCursor(true);
    widget->MouseEnter();
}

void WidgetManager::MouseLeaveWidget(Widget* widget) {
    widget->mIsOver = false;
    // A cursor that is hidden altogether stays hidden; without an application there is no cursor
    // type to ask for.
    if (widget->mShowHandCursor && (mApp == nullptr || mApp->GetCursorType() != CURSOR_NONE))
        widget->ShowHandCursor(false);
    widget->MouseLeave();
}

// Moves the hover to whatever lies under the point. The new point is stored first, since the
// callbacks may read it or start another hit test through RehupMouse.
void WidgetManager::MousePosition(int x, int y) {
    int lastX = mLastMouseX;
    int lastY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int localX = 0, localY = 0;
    Widget* widget = GetWidgetAt(x, y, &localX, &localY);
    if (widget == mOverWidget) {
        // RehupMouse passes the old point again, and a mouse that has not moved must not produce a
        // move event.
        if ((lastX != x || lastY != y) && widget != nullptr)
            widget->MouseMove(localX, localY);
        return;
    }
    if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        MouseLeaveWidget(old);
    }
    mOverWidget = widget;
    if (widget != nullptr) {
        MouseEnterWidget(widget);
        // The newly entered widget gets a move as well, even when the mouse stood still, so that
        // it learns the local position.
        widget->MouseMove(localX, localY);
    }
}

// Repeats the hit test at the last position after the tree or the modal state has changed. While a
// widget is pressed the hover can be lost here but not gained; after MouseExit, with nothing
// pressed, nothing happens.
void WidgetManager::RehupMouse() {
    if (mPressedWidget != nullptr) {
        if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY) != mPressedWidget) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            MouseLeaveWidget(old);
        }
    } else if (mMouseIn) {
        MousePosition(mLastMouseX, mLastMouseY);
    }
}

bool WidgetManager::MouseMove(int x, int y) {
    // With a button held, moves become drags, even when the press hit no widget; MouseDrag then
    // just records the position.
    if (mDownButtons != 0)
        return MouseDrag(x, y);
    mMouseIn = true;
    MousePosition(x, y);
    return true;
}

bool WidgetManager::MouseDrag(int x, int y) {
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    // During a drag no widget but the pressed one may be hovered.
    if (mOverWidget != nullptr && mOverWidget != mPressedWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        MouseLeaveWidget(old);
    }
    if (mPressedWidget == nullptr)
        return true;
    Widget* pressed = mPressedWidget;
    Point abs = pressed->GetAbsPos();
    // The pressed widget gets the drag wherever the mouse is, so the local coordinates can be
    // negative or beyond its size.
    pressed->MouseDrag(x - abs.mX, y - abs.mY);
    // The drag may have released or removed the widget.
    if (mPressedWidget != pressed)
        return true;
    // The pressed widget is left and entered again as the mouse crosses its edge, which lets a
    // button show whether a release would still hit it.
    if (GetWidgetAt(x, y) == pressed) {
        if (mOverWidget == nullptr) {
            mOverWidget = pressed;
            MouseEnterWidget(pressed);
        }
    } else if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        MouseLeaveWidget(old);
    }
    return true;
}

bool WidgetManager::MouseExit(int /*x*/, int /*y*/) {
    // Keeps RehupMouse from bringing the hover back at the stale position. A pressed widget stays
    // pressed, since the button may be released outside.
    mMouseIn = false;
    if (Widget* old = mOverWidget) {
        mOverWidget = nullptr;
        MouseLeaveWidget(old);
    }
    return true;
}

bool WidgetManager::MouseDown(int x, int y, int clickCount) {
    if (clickCount < 1 && mSwallowRightClicks)
        return true;
    // Brings the hover up to date first, for a press may arrive without a move before it.
    MousePosition(x, y);
    // Works on a copy, because a listener may add or remove listeners while the loop runs. The
    // copy is taken anew after the press to pick up such changes.
    std::list<ClickListener*> listeners = mClickListeners;
    for (ClickListener* listener : listeners)
        listener->BeforeMouseDown(clickCount);
    int localX = 0, localY = 0;
    Widget* target = GetWidgetAt(x, y, &localX, &localY);
    // A widget that is already pressed captures further buttons, even when the mouse is over
    // another one.
    if (mPressedWidget != nullptr) {
        target = mPressedWidget;
        Point abs = target->GetAbsPos();
        localX = x - abs.mX;
        localY = y - abs.mY;
    }
    // The button and the pressed widget are recorded before the callbacks: if the widget leaves
    // the tree during its own MouseDown, ReleaseWidget finds both and sends the matching MouseUp.
    mDownButtons |= ButtonBit(clickCount);
    mPressedWidget = target;
    if (target != nullptr) {
        if (target->WantsFocus())
            SetFocus(target);
        target->mIsDown = true;
        target->MouseDown(localX, localY, clickCount);
    }
    listeners = mClickListeners;
    for (ClickListener* listener : listeners)
        listener->AfterMouseDown(clickCount);
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount) {
    if (clickCount < 1 && mSwallowRightClicks)
        return true;
    int bit = ButtonBit(clickCount);
    if (mPressedWidget != nullptr && (mDownButtons & bit) != 0) {
        mDownButtons &= ~bit;
        Widget* widget = mPressedWidget;
        // The capture lasts until the last button is up. With left and right held the mask is 1 |
        // 2 = 3; releasing left leaves 2, so the widget stays pressed.
        if (mDownButtons == 0)
            mPressedWidget = nullptr;
        widget->mIsDown = false;
        // Relative to the widget itself, as presses and drags are.
        Point abs = widget->GetAbsPos();
        widget->MouseUp(x - abs.mX, y - abs.mY, clickCount);
    } else {
        // The press hit no widget or was not recorded, so the bit is dropped without telling
        // anyone.
        mDownButtons &= ~bit;
    }
    // Hovering was limited to the pressed widget during the drag; now the widget under the release
    // point can be entered.
    MousePosition(x, y);
    return true;
}

// Sends one MouseUp for each bit, at the last known mouse position; bits of 3 give click counts 1
// and then -1. The callers reset mPressedWidget and mDownButtons beforehand, so a callback that
// removes the widget does not cause a second round.
void WidgetManager::SendMouseUps(Widget* widget, int bits) {
    static const int kBits[3] = {kButtonLeft, kButtonRight, kButtonMiddle};
    static const int kCounts[3] = {1, -1, 3};
    for (int i = 0; i < 3; i++) {
        if ((bits & kBits[i]) == 0)
            continue;
        widget->mIsDown = false;
        Point abs = widget->GetAbsPos();
        widget->MouseUp(mLastMouseX - abs.mX, mLastMouseY - abs.mY, kCounts[i]);
    }
}

void WidgetManager::ReleasePressedWidget() {
    if (mPressedWidget != nullptr && mDownButtons != 0) {
        Widget* widget = mPressedWidget;
        int bits = mDownButtons;
        mDownButtons = 0;
        mPressedWidget = nullptr;
        SendMouseUps(widget, bits);
    }
}

// Just stores the pointer under the lock and touches neither the widget nor the tree, which belong
// to the main thread. ReleaseWidget takes the pointer out again.
void WidgetManager::PostMarkDirty(Widget* widget) {
    std::lock_guard lock(mPostedMarksMutex);
    mPostedMarks.push_back(widget);
}

void WidgetManager::ApplyPostedMarks() {
    std::vector<Widget*> marks;
    {
        std::lock_guard lock(mPostedMarksMutex);
        // Swapping keeps the lock short. MarkDirty then runs without it, so code reached from
        // there can post or release widgets without locking the same non-recursive mutex twice.
        marks.swap(mPostedMarks);
    }
    for (Widget* widget : marks) {
        if (widget->mWidgetManager == this)
            widget->MarkDirty();
    }
}

// Drops the manager's references to a widget that is leaving. Each pointer is reset before the
// widget is told, and the widget must still be alive, since it gets its leave, release and
// lost-focus calls here.
void WidgetManager::ReleaseWidget(Widget* widget) {
    {
        // A widget leaving the tree is not marked later.
        std::lock_guard lock(mPostedMarksMutex);
        std::erase(mPostedMarks, widget);
    }
    if (widget == mOverWidget) {
        mOverWidget = nullptr;
        MouseLeaveWidget(widget);
    }
    if (widget == mPressedWidget) {
        mPressedWidget = nullptr;
        int bits = mDownButtons;
        mDownButtons = 0;
        SendMouseUps(widget, bits);
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (widget == mBaseModalWidget)
        mBaseModalWidget = nullptr;
}

bool WidgetManager::KeyDown(int key) {
    // Keys outside the table are not remembered but still reach the focused widget.
    if (key >= 0 && key < kNumKeys)
        mKeyDown[key] = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key) {
    if (key >= 0 && key < kNumKeys)
        mKeyDown[key] = false;
    // Control+Tab is kept from the widget, here and in KeyChar. The table entry is already cleared
    // above, so Tab does not remain down.
    if (key == plat::kKeyTab && IsKeyDown(plat::kKeyControl))
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(char ch) {
    if (ch == '\t' && IsKeyDown(plat::kKeyControl))
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(ch);
    return true;
}

bool WidgetManager::MouseWheel(int delta) {
    // The wheel follows the focus, not the hovered widget.
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheel(delta);
    return true;
}

// The old widget loses the focus before the new one gains it. A null widget, or one outside this
// manager, just clears the focus.
void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget)
        return;
    if (Widget* old = mFocusWidget) {
        mFocusWidget = nullptr;
        old->LostFocus();
    }
    if (widget != nullptr && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        // While the application is in the background the widget is only remembered; AppGotFocus
        // sends its GotFocus later.
        if (mHasFocus)
            widget->GotFocus();
    } else {
        // The LostFocus callback above may have set a focus of its own, which is dropped here.
        mFocusWidget = nullptr;
    }
}

void WidgetManager::AppGotFocus() {
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::AppLostFocus() {
    if (!mHasFocus)
        return;
    // Releases the held keys while the focused widget can still hear of it, as their real key-ups
    // may go to another window.
    for (int key = 0; key < kNumKeys; key++) {
        if (mKeyDown[key])
            KeyUp(key);
    }
    mHasFocus = false;
    // The pointer is kept, so the same widget gets GotFocus when the application returns.
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

void WidgetManager::AddBaseModal(Widget* widget) {
    AddBaseModalWithFlags(widget, mDefaultBelowModalFlagsMod);
}

void WidgetManager::AddBaseModalWithFlags(Widget* widget, const FlagsMod& belowFlags) {
    PreModalInfo info;
    info.mModalWidget = widget;
    info.mPrevBaseModalWidget = mBaseModalWidget;
    info.mPrevFocusWidget = mFocusWidget;
    info.mPrevBelowModalFlagsMod = mBelowModalFlagsMod;
    // The old state has to be saved before SetBaseModal, which may take the focus away and
    // replaces the flags.
    mPreModalInfos.push_back(info);
    SetBaseModal(widget, belowFlags);
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& belowFlags) {
    // Only what lies below the modal widget loses its state, not the widget itself.
    auto below = [&](Widget* w) { return w != nullptr && w != widget && IsBelow(w, widget); };
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowFlags;
    // Hover and press are taken away just when the new flags deny the mouse to what lies below;
    // the focus has its own test further down.
    if (belowFlags.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) {
        if (below(mOverWidget)) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            MouseLeaveWidget(old);
        }
        if (below(mPressedWidget)) {
            Widget* pressed = mPressedWidget;
            int bits = mDownButtons;
            mPressedWidget = nullptr;
            mDownButtons = 0;
            SendMouseUps(pressed, bits);
        }
    }
    if ((belowFlags.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) && below(mFocusWidget)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->LostFocus();
    }
    // Under a resting mouse, a different widget may now be the one that can be hit.
    RehupMouse();
}

// Undoes AddBaseModal for the top of the stack; for a widget further down, or one not on it,
// nothing happens.
void WidgetManager::RemoveBaseModal(Widget* widget) {
    if (mPreModalInfos.empty() || mPreModalInfos.back().mModalWidget != widget)
        return;
    for (;;) {
        PreModalInfo info = mPreModalInfos.back();
        // A null previous widget above other entries means that the earlier modal widget had been
        // released without being removed. Say A is added and released, then B is added: removing B
        // restores B's entry, goes on to A's, and so ends with the flags from before A.
        bool last = info.mPrevBaseModalWidget != nullptr || mPreModalInfos.size() == 1;
        SetBaseModal(info.mPrevBaseModalWidget, info.mPrevBelowModalFlagsMod);
        // A focus that survived or was set meanwhile wins over the saved one.
        if (mFocusWidget == nullptr) {
            mFocusWidget = info.mPrevFocusWidget;
            if (mFocusWidget != nullptr)
                mFocusWidget->GotFocus();
        }
        mPreModalInfos.pop_back();
        if (last || mPreModalInfos.empty())
            break;
    }
}

bool WidgetManager::UpdateFrame() {
    ApplyPostedMarks();
    ModalFlags flags;
    InitModalFlags(flags);
    // The step count moves on before the walk, so the widgets see the number of the current step.
    // UpdateFrameF leaves it alone, as it belongs to the same step.
    mUpdateCount++;
    mLastManagerUpdate = mUpdateCount;
    UpdateAll(&flags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float fraction) {
    ModalFlags flags;
    InitModalFlags(flags);
    UpdateAllF(&flags, fraction);
    return mDirty;
}

void WidgetManager::AddDeferredOverlay(Widget* widget, int priority) {
    mDeferredOverlays.emplace_back(widget, priority);
    // Tracks the lowest queued priority, where FlushDeferredOverlays starts.
    if (priority < mMinOverlayPriority)
        mMinOverlayPriority = priority;
}

void WidgetManager::AddClickListener(ClickListener* listener) {
    // A listener added twice is still called once per event.
    if (std::find(mClickListeners.begin(), mClickListeners.end(), listener) == mClickListeners.end())
        mClickListeners.push_back(listener);
}

void WidgetManager::RemoveClickListener(ClickListener* listener) {
    mClickListeners.remove(listener);
}

bool WidgetManager::DrawScreen() {
    // No draw buffer while the display is being rebuilt.
    if (mDrawImage == nullptr)
        return false;
    ApplyPostedMarks();
    ModalFlags flags;
    InitModalFlags(flags);
    int dirty = 0;
    for (Widget* widget : mWidgets) {
        if (widget->mDirty)
            dirty++;
    }
    mDeferredOverlays.clear();
    mMinOverlayPriority = INT_MAX;
    Graphics graphics(mDrawImage);
    mCurrentGraphics = &graphics;
    bool drew = false;
    if (dirty > 0) {
        Graphics base(graphics);
        // Puts the application rectangle's origin at pixel 0, 0 of the image: with an mX of -80, a
        // widget at x 0 is drawn at column 80.
        base.Translate(-mAppRect.mX, -mAppRect.mY);
        for (Widget* widget : mWidgets) {
            // Tested for clean and hidden widgets too, or the walk would miss the modal widget and
            // treat those above it as being under it.
            if (widget == mBaseModalWidget)
                flags.mIsOver = true;
            if (widget->mDirty && widget->mVisible) {
                // Each widget draws through its own copy, so its translation and other state do
                // not carry over to the next one.
                Graphics g(base);
                g.Translate(widget->mX, widget->mY);
                widget->DrawAll(&flags, &g);
                drew = true;
                widget->mDirty = false;
            }
        }
    }
    FlushDeferredOverlays(INT_MAX);
    // Points to a local object, so it must not outlive this call.
    mCurrentGraphics = nullptr;
    return drew;
}

void WidgetManager::FlushDeferredOverlays(int maxPriority) {
    // Outside a draw pass there is nothing to draw through.
    if (mCurrentGraphics == nullptr)
        return;
    // Each round draws the overlays of the current lowest priority and finds the next one. With
    // priorities 2, 0, 1 and a maxPriority of 2, it draws 0, then 1, and returns with 2 still
    // queued for a later flush.
    for (;;) {
        int next = INT_MAX;
        // By index: an overlay may queue another while it draws.
        for (size_t i = 0; i < mDeferredOverlays.size(); i++) {
            Widget* widget = mDeferredOverlays[i].first;
            int priority = mDeferredOverlays[i].second;
            if (widget == nullptr)
                continue;
            if (priority == mMinOverlayPriority) {
                Graphics g(*mCurrentGraphics);
                g.Translate(-mAppRect.mX, -mAppRect.mY);
                Point abs = widget->GetAbsPos();
                g.Translate(abs.mX, abs.mY);
                // Cleared before drawing, so a nested flush cannot draw the entry again. Widget
                // and priority were copied to locals because a new overlay may move the vector's
                // storage.
                mDeferredOverlays[i].first = nullptr;
                widget->DrawOverlayAt(&g, priority);
            } else if (priority < next) {
                next = priority;
            }
        }
        mMinOverlayPriority = next;
        if (next == INT_MAX) {
            mDeferredOverlays.clear();
            return;
        }
        if (next >= maxPriority)
            return;
    }
}

void WidgetManager::DrawWidgetsTo(Graphics* g) {
    // Overlays queued while drawing the picture are dropped; those of a
    // running pass are kept for it.
    Graphics* saved = mCurrentGraphics;
    std::vector<std::pair<Widget*, int>> savedOverlays;
    // Gives the picture an empty queue of its own; the swap at the end puts the running pass's
    // queue back.
    savedOverlays.swap(mDeferredOverlays);
    int savedMinPriority = mMinOverlayPriority;
    mMinOverlayPriority = INT_MAX;
    mCurrentGraphics = g;
    ModalFlags flags;
    InitModalFlags(flags);
    for (Widget* widget : mWidgets) {
        if (widget == mBaseModalWidget)
            flags.mIsOver = true;
        if (widget->mVisible) {
            Graphics copy(*g);
            copy.Translate(widget->mX, widget->mY);
            // The dirty marks are left as they are, so the next DrawScreen still draws what it
            // owes.
            widget->DrawAll(&flags, &copy);
        }
    }
    mDeferredOverlays.swap(savedOverlays);
    mMinOverlayPriority = savedMinPriority;
    mCurrentGraphics = saved;
}
