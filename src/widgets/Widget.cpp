/*
 * Supplies the default behaviour of a widget: state changes mark it for redraw, and those that
 * affect what lies under the pointer also notify the manager. Attachment runs down the tree,
 * handing each child the manager before its callback; detachment clears the children first. Mouse
 * presses and releases are split into button and count for the finer handlers. Removal ends in
 * RemovedFromParent, which queues the widget for deletion instead of destroying it on the spot.
 */
#include "widgets/Widget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/CursorType.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "platform/KeyCodes.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

int gWidgetIdCounter = 0;

namespace {
// GetColor returns a reference, so its fallback must outlive the call.
const Color kSharedBlack(0, 0, 0, 255);
} // namespace

Widget::Widget() : mId(++gWidgetIdCounter) {}

WidgetApp* Widget::GetApp() const {
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        return mWidgetManager->mApp;
    return gWidgetApp;
}

void Widget::SetVisible(bool visible) {
    if (mVisible == visible)
        return;
    mVisible = visible;
    // Showing a widget affects it and what lies over it; hiding it also uncovers what lies below,
    // which needs the full marking.
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    if (mWidgetManager != nullptr)
        mWidgetManager->RehupMouse();
}

void Widget::SetColorsRGBA(const int rows[][4], int count) {
    mColors.clear();
    for (int i = 0; i < count; i++)
        SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2], rows[i][3]));
    MarkDirty();
}

void Widget::SetColorsRGB(const int rows[][3], int count) {
    mColors.clear();
    for (int i = 0; i < count; i++)
        SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0)
        return;
    // Skipped indexes are filled with default colours: setting index 3 in an empty list creates
    // four entries.
    if (size_t(index) >= mColors.size())
        mColors.resize(size_t(index) + 1, Color());
    mColors[size_t(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback) const {
    if (index >= 0 && size_t(index) < mColors.size())
        return mColors[size_t(index)];
    return fallback;
}

const Color& Widget::GetColor(int index) const {
    if (index >= 0 && size_t(index) < mColors.size())
        return mColors[size_t(index)];
    return kSharedBlack;
}

void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mWidgetManager != nullptr)
        mWidgetManager->ReleaseWidget(this);
    MarkDirty();
    if (!disabled && mWidgetManager != nullptr &&
        Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
        mWidgetManager->MousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::ShowHandCursor(bool show) {
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursorType(show ? CURSOR_HAND : CURSOR_POINTER);
}

void Widget::Resize(int x, int y, int width, int height) {
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // The old area must be marked before the fields change, because marking compares siblings with
    // the current rectangle.
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mWidgetManager != nullptr)
        mWidgetManager->RehupMouse();
}

void Widget::KeyDown(int key) {
    if (key != plat::kKeyTab || mWidgetManager == nullptr)
        return;
    Widget* target = mWidgetManager->IsKeyDown(plat::kKeyShift) ? mTabPrev : mTabNext;
    if (target != nullptr)
        mWidgetManager->SetFocus(target);
}

namespace {
// Click count to (button, count): 3 is the middle button, negatives the right.
void SplitClickCount(int clickCount, int& button, int& count) {
    // A value of -2 becomes button 1 with count 2. As 3 means the middle button, a left count of 3
    // cannot be expressed.
    if (clickCount == 3) {
        button = 2;
        count = 1;
    } else if (clickCount < 0) {
        button = 1;
        count = -clickCount;
    } else {
        button = 0;
        count = clickCount;
    }
}
} // namespace

void Widget::MouseDown(int x, int y, int clickCount) {
    int button, count;
    SplitClickCount(clickCount, button, count);
    MouseDownButton(x, y, button, count);
}

void Widget::MouseUp(int x, int y, int clickCount) {
    // The plain release handler runs first and for every button; the button handler follows with
    // the details.
    MouseReleased(x, y);
    int button, count;
    SplitClickCount(clickCount, button, count);
    MouseUpButton(x, y, button, count);
}

void Widget::AddedToManager(WidgetManager* manager) {
    for (Widget* child : mWidgets) {
        // Set before the callback, so an override can already use the manager.
        child->mWidgetManager = manager;
        child->AddedToManager(manager);
    }
    MarkDirty();
}

void Widget::RemovedFromManager(WidgetManager* manager) {
    for (Widget* child : mWidgets) {
        // Children that DetachFromManager has already dealt with have no manager and are skipped,
        // so they are not released twice.
        if (child->mWidgetManager == nullptr)
            continue;
        manager->ReleaseWidget(child);
        child->RemovedFromManager(manager);
        child->mWidgetManager = nullptr;
    }
}

void Widget::DetachFromManager() {
    if (mWidgetManager == nullptr)
        return;
    // Walks a copy, so a callback that changes the child list cannot invalidate the loop.
    WidgetList children = mWidgets;
    for (Widget* child : children)
        child->DetachFromManager();
    WidgetManager* manager = mWidgetManager;
    manager->ReleaseWidget(this);
    // The modal stack may have saved this widget as something to return to. Clearing those
    // pointers keeps it from going back to a widget that has left and may be deleted.
    for (PreModalInfo& info : manager->mPreModalInfos) {
        if (info.mPrevBaseModalWidget == this)
            info.mPrevBaseModalWidget = nullptr;
        if (info.mPrevFocusWidget == this)
            info.mPrevFocusWidget = nullptr;
    }
    RemovedFromManager(manager);
    MarkDirtyFull(this);
    mWidgetManager = nullptr;
}

void Widget::AddedToParent(WidgetContainer* parent) {
    // Honours a Close made before the widget had a parent.
    if (mCloseRequested)
        parent->RemoveWidget(this);
}

void Widget::RemovedFromParent(WidgetContainer* parent) {
    if (!mDeleteWhenRemoved)
        return;
    // The parent's manager is used because RemoveWidget has already cleared the widget's own.
    // Deletion is deferred since the widget may still be inside one of its own methods, such as
    // Close.
    WidgetManager* manager = parent->mWidgetManager;
    WidgetApp* app = manager != nullptr && manager->mApp != nullptr ? manager->mApp : gWidgetApp;
    if (app != nullptr)
        app->DeferDelete(this);
}

void Widget::Close() {
    mCloseRequested = true;
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
}

int Widget::CountDigits(int value) const {
    int digits = 1;
    // Each division drops one digit: 305 goes to 30 and then 3, giving 3. Zero skips the loop and
    // counts as one digit.
    for (int v = value; v >= 10; v /= 10)
        digits++;
    return digits;
}

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::string& text) {
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    int width = font->StringWidth(text);
    int x = (mWidth - width) / 2;
    g->DrawString(text, x, y);
    // The text hangs from a baseline, so the covered area starts one ascent above y.
    return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

Rect Widget::WriteCenteredLineWithShadow(Graphics* g, int y, const std::string& text, const Color& color,
                                         const Color& shadowColor, const Point& shadowOffset) {
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect();
    int width = font->StringWidth(text);
    int x = (mWidth - width) / 2;
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowOffset.mX, y + shadowOffset.mY);
    g->SetColor(color);
    g->DrawString(text, x, y);
    // The area covers text and shadow together. With an offset of (-2, 3) the left edge moves 2
    // left and the width grows by 2, while the top stays and the height grows by 3.
    return Rect(x + std::min(shadowOffset.mX, 0), y + std::min(shadowOffset.mY, 0) - font->GetAscent(),
                width + std::abs(shadowOffset.mX), font->GetHeight() + std::abs(shadowOffset.mY));
}

int Widget::WriteString(Graphics* g, const std::string& text, int x, int y, int width, int justification, bool draw,
                        int offset, int length) {
    return g->WriteString(text, x, y, width, justification, draw, offset, length);
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                             int justification) {
    return g->WriteWordWrapped(rect, text, lineSpacing, justification);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing) {
    return g->GetWordWrappedHeight(width, text, lineSpacing);
}

void Widget::DrawDigitStripNumber(Graphics* g, int value, int x, int y, Image* strip, int spacing) {
    if (strip == nullptr)
        return;
    std::string digits = std::to_string(std::max(value, 0));
    int cellWidth = strip->mWidth / 10;
    for (size_t k = 0; k < digits.size(); k++) {
        int dx = x + int(k) * (cellWidth + spacing);
        // Each digit clips a fresh clone; clips added to one shared context would narrow each
        // other until later digits vanished.
        std::unique_ptr<Graphics> clip(g->Clone());
        clip->ClipRect(dx, y, cellWidth, strip->mHeight);
        // The whole strip is shifted so the wanted cell lands in the clip. With cells 12 wide, a 7
        // draws the strip 84 to the left of dx.
        clip->DrawImage(strip, dx - (digits[k] - '0') * cellWidth, y);
    }
}

bool Widget::Contains(int x, int y) const {
    // The point is in the parent's coordinates. Right and bottom edges are excluded: x 10 with
    // width 5 covers 10 to 14, so adjoining widgets never both claim a point.
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

Rect Widget::GetInsetRect() const {
    return Rect(mX + mInsets.mLeft, mY + mInsets.mTop, mWidth - mInsets.mLeft - mInsets.mRight,
                mHeight - mInsets.mTop - mInsets.mBottom);
}

void Widget::DeferOverlay(int priority) {
    if (mWidgetManager != nullptr)
        mWidgetManager->AddDeferredOverlay(this, priority);
}
