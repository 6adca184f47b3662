#pragma once
// A single element of the widget tree: identity, visibility, colours,
// focus, and the mouse and key handlers the widget manager calls.
#include <string>
#include <vector>

#include "display/Color.h"
#include "widgets/Insets.h"
#include "widgets/WidgetContainer.h"

class Image;
class WidgetApp;

// Every new widget takes the next value as its id, the first one 1.
extern int gWidgetIdCounter;

class Widget : public WidgetContainer {
public:
    int mId;
    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Insets mInsets;
    bool mShowHandCursor = false;
    bool mWantsFocus = false;
    bool mDeleteWhenRemoved = true;
    bool mCloseRequested = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;

    Widget();
    ~Widget() override = default;

    virtual void OrderChanged() {}
    virtual void SetVisible(bool visible);
    virtual void SetColorsRGBA(const int rows[][4], int count);
    virtual void SetColorsRGB(const int rows[][3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback) const;
    virtual const Color& GetColor(int index) const;
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool show);
    virtual void ResizeTo(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y) { Resize(x, y, mWidth, mHeight); }
    virtual bool WantsFocus() { return mWantsFocus; }
    virtual void DrawOverlayAt(Graphics* g, int /*priority*/) { DrawOverlay(g); }
    virtual void DrawOverlay(Graphics* /*g*/) {}
    virtual void GotFocus() { mHasFocus = true; }
    virtual void LostFocus() { mHasFocus = false; }
    virtual void KeyChar(char /*ch*/) {}
    virtual void KeyDown(int key);
    virtual void KeyUp(int /*key*/) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int /*x*/, int /*y*/) {}
    virtual void MouseDownButton(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {}
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseUpButton(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {}
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseReleased(int /*x*/, int /*y*/) {}
    virtual void MouseDrag(int /*x*/, int /*y*/) {}
    virtual void MouseWheel(int /*delta*/) {}
    virtual bool IsPointVisible(int /*x*/, int /*y*/) { return true; }
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void AddedToParent(WidgetContainer* parent);
    virtual void RemovedFromParent(WidgetContainer* parent);
    virtual void Close();
    virtual bool IsActive() const { return !IsPaused(); }
    // Text through g's font and colour; y is a baseline.
    virtual Rect WriteCenteredLineWithShadow(Graphics* g, int y, const std::string& text, const Color& color,
                                             const Color& shadowColor, const Point& shadowOffset);
    virtual Rect WriteCenteredLine(Graphics* g, int y, const std::string& text);
    virtual int WriteString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                            bool draw, int offset, int length);
    virtual int WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                                 int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing);
    // The number of decimal digits of a value; negatives count as 0.
    virtual int CountDigits(int value) const;
    // A number from a strip of ten equal digit cells 0 to 9; negatives draw 0.
    virtual void DrawDigitStripNumber(Graphics* g, int value, int x, int y, Image* strip, int spacing);
    virtual bool Contains(int x, int y) const;
    virtual Rect GetInsetRect() const;

    // Has the manager draw DrawOverlayAt after this frame's widgets.
    void DeferOverlay(int priority);
    void DetachFromManager();

    // The application: the manager's when attached, else gWidgetApp.
    WidgetApp* GetApp() const;
};
