#pragma once
// The root of the widget tree: routes the mouse and the keys to widgets,
// keeps the focus, the pressed and the hovered widget and the modal stack,
// runs the update passes and draws the dirty top-level widgets.
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "widgets/ClickListener.h"
#include "widgets/PreModalInfo.h"
#include "widgets/WidgetContainer.h"

class Image;
class WidgetApp;

class WidgetManager : public WidgetContainer {
public:
    static constexpr int kNumKeys = 255;

    Graphics* mCurrentGraphics = nullptr;
    WidgetApp* mApp;
    Image* mDrawImage = nullptr;
    std::vector<std::pair<Widget*, int>> mDeferredOverlays;
    int mMinOverlayPriority = 2147483647;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mPressedWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagsMod mBelowModalFlagsMod;
    FlagsMod mDefaultBelowModalFlagsMod{0, WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS};
    std::list<PreModalInfo> mPreModalInfos;
    Rect mAppRect;
    Rect mPresentRect;
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mDownButtons = 0;
    bool mSwallowRightClicks = false;
    bool mKeyDown[kNumKeys] = {};
    int mDefaultFlags = WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP | WIDGETFLAGS_ALLOW_MOUSE |
                        WIDGETFLAGS_ALLOW_FOCUS;
    std::list<ClickListener*> mClickListeners;

    explicit WidgetManager(WidgetApp* app);
    ~WidgetManager() override;

    void ReleaseWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    // Window procedure; coordinates are application coordinates (RemapMouse
    // first converts window ones).
    bool MouseMove(int x, int y);
    bool MouseDrag(int x, int y);
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp(int x, int y, int clickCount);
    bool MouseExit(int x, int y);
    bool MouseWheel(int delta);
    bool KeyChar(char ch);
    bool KeyDown(int key);
    bool KeyUp(int key);
    void RemapMouse(int& x, int& y) const;
    bool IsKeyDown(int key) const { return key >= 0 && key < kNumKeys && mKeyDown[key]; }

    // Application.
    void SetMouseRects(const Rect& appRect, const Rect& presentRect);
    void AppGotFocus();
    void AppLostFocus();
    bool UpdateFrame();
    bool UpdateFrameF(float fraction);
    // Draws the dirty top-level widgets into mDrawImage; false when nothing was.
    bool DrawScreen();
    void ReleasePressedWidget();

    // Dialogs and menus.
    void AddBaseModal(Widget* widget);
    void AddBaseModalWithFlags(Widget* widget, const FlagsMod& belowFlags);
    void RemoveBaseModal(Widget* widget);
    // Every visible top-level widget, dirty or not (pictures of the screen).
    void DrawWidgetsTo(Graphics* g);

    // From any thread (the loading thread), for an attached widget: it is
    // marked dirty on the main thread at the start of the next update or
    // draw, unless it left the tree meanwhile.
    void PostMarkDirty(Widget* widget);
    void ApplyPostedMarks();

    // Widgets.
    void RehupMouse();
    void MousePosition(int x, int y);
    void AddDeferredOverlay(Widget* widget, int priority);
    // Draws the queued overlays of priorities below maxPriority.
    void FlushDeferredOverlays(int maxPriority);
    void AddClickListener(ClickListener* listener);
    void RemoveClickListener(ClickListener* listener);
    Widget* GetWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);
    Widget* GetAnyWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);
    void InitModalFlags(ModalFlags& flags) const;

private:
    std::mutex mPostedMarksMutex;
    std::vector<Widget*> mPostedMarks;

    void SetBaseModal(Widget* widget, const FlagsMod& belowFlags);
    void MouseEnterWidget(Widget* widget);
    void MouseLeaveWidget(Widget* widget);
    // The pressed widget loses the buttons of bits without a release event.
    void SendMouseUps(Widget* widget, int bits);
    static int ButtonBit(int clickCount);
};
