/*
 * Runs the widget layer without a window and turns what happens into data a test can compare.
 * ManagerFixture ties a fake application to a manager; widgets made through it share one log,
 * which a test empties with TakeLog between steps. Widgets the manager gives up for deletion go to
 * the application's deferred list and are freed when the application is destroyed. The fixture's
 * own widgets are owned by the fixture, so the two kinds must not be mixed.
 */
#pragma once
// A small application for the widget layer and a widget that logs what it
// is told.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DialogListener.h"
#include "display/RecordingImage.h"
#include "widgets/Widget.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

class FakeApp : public WidgetApp, public DialogListener {
public:
    // Owned from the moment DeferDelete is called. A widget must be on the heap and be queued
    // once, since DeleteDeferred deletes each entry.
    std::vector<Widget*> mDeferred;
    std::vector<int> mSounds;
    std::string mClipboard;
    int mCursor = 0;
    bool mHighChars = true;
    int mSteps = 0;
    // Limits loops that run on StepApp: calls 1 to 1000 return true, call 1001 returns false
    // without running mOnStep, so a loop that waits for a false result ends.
    int mMaxSteps = 1000;
    std::vector<int> mKilledDialogs;
    std::vector<std::pair<int, int>> mDialogPresses;
    std::vector<std::pair<int, int>> mDialogDepresses;
    std::function<void()> mOnStep;
    std::vector<std::string> mFontsMade;

    ~FakeApp() override { DeleteDeferred(); }

    void DeferDelete(Widget* widget) override { mDeferred.push_back(widget); }
    void PlaySound(int soundId) override { mSounds.push_back(soundId); }
    void CopyToClipboard(const std::string& text) override { mClipboard = text; }
    std::string GetClipboardText() override { return mClipboard; }
    void SetCursorType(int kind) override { mCursor = kind; }
    int GetCursorType() const override { return mCursor; }
    bool AllowHighChars() const override { return mHighChars; }
    int GetAppWidth() const override { return 800; }
    int GetAppHeight() const override { return 600; }
    bool StepApp() override {
        if (++mSteps > mMaxSteps)
            return false;
        if (mOnStep)
            mOnStep();
        return true;
    }
    void KillDialogById(int dialogId) override { mKilledDialogs.push_back(dialogId); }
    DialogListener* GetDialogListener() override { return this; }
    // System fonts are fixed-width: 6 per character, ascent 9, height 12.
    Font* CreateSysFont(const std::string& face, int pointSize, bool bold) override {
        // Logs the request as face, size and an optional " bold", for instance "Sans 10 bold". The
        // font is not kept here, so freeing it is up to the caller.
        mFontsMade.push_back(face + " " + std::to_string(pointSize) + (bold ? " bold" : ""));
        return new FixedFont(6, 9, 12, 1);
    }
    void DialogButtonPress(int dialogId, int buttonId) override { mDialogPresses.emplace_back(dialogId, buttonId); }
    void DialogButtonDepress(int dialogId, int buttonId) override {
        mDialogDepresses.emplace_back(dialogId, buttonId);
    }

    void DeleteDeferred() {
        for (Widget* w : mDeferred)
            delete w;
        // Emptying the list lets the destructor run this again after a test has called it.
        mDeferred.clear();
    }
};

// Records every event as a line of text.
class LogWidget : public Widget {
public:
    // Borrowed, and may be null: the widget then works as usual but records nothing.
    std::vector<std::string>* mLog;
    std::string mName;
    std::function<void()> mOnUpdate;
    bool mPointVisible = true;
    int mUpdates = 0;

    LogWidget(std::vector<std::string>* log, std::string name, int x = 0, int y = 0, int w = 0, int h = 0)
        : mLog(log), mName(std::move(name)) {
        mX = x;
        mY = y;
        mWidth = w;
        mHeight = h;
        // These widgets belong to a fixture or to the stack. Left true, removal would pass them to
        // DeferDelete and they would be destroyed twice.
        mDeleteWhenRemoved = false;
    }
    void Say(const std::string& s) {
        if (mLog != nullptr)
            mLog->push_back(mName + " " + s);
    }
    static std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void UpdateActive() override {
        // Counted before the hook runs, so an update in which the widget removes itself still
        // counts.
        mUpdates++;
        if (mOnUpdate)
            mOnUpdate();
    }
    void GotFocus() override {
        Widget::GotFocus();
        Say("focus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Say("unfocus");
    }
    void KeyDown(int key) override {
        // Logged before the base class acts, so the key line comes ahead of anything the base
        // handling logs.
        Say("keydown " + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Say("keyup " + std::to_string(key)); }
    // The cast keeps characters above 127 positive: byte 0xE9 is written as 233 even where char is
    // signed.
    void KeyChar(char ch) override { Say("char " + std::to_string(int((unsigned char)ch))); }
    void MouseEnter() override { Say("enter"); }
    void MouseLeave() override { Say("leave"); }
    void MouseMove(int x, int y) override { Say("move " + Pt(x, y)); }
    void MouseDownButton(int x, int y, int button, int count) override {
        Say("down " + Pt(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
    }
    void MouseUpButton(int x, int y, int button, int count) override {
        // The suffix shows mIsOver at the moment of release, which tells a click from a press
        // dragged off the widget.
        Say("up " + Pt(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count) +
            (mIsOver ? " over" : ""));
    }
    void MouseReleased(int x, int y) override { Say("released " + Pt(x, y)); }
    void MouseDrag(int x, int y) override { Say("drag " + Pt(x, y)); }
    void MouseWheel(int delta) override { Say("wheel " + std::to_string(delta)); }
    bool IsPointVisible(int, int) override { return mPointVisible; }
};

// A manager over an 800 x 600 application shown 1:1.
struct ManagerFixture {
    // Declared first and so destroyed last: the manager holds a pointer to it.
    FakeApp mApp;
    WidgetManager mManager{&mApp};
    std::vector<std::string> mLog;
    std::vector<std::unique_ptr<LogWidget>> mOwned;

    ManagerFixture() { mManager.SetMouseRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }
    // Detaches the whole tree before mOwned frees the widgets, so the manager is not left with
    // pointers to dead ones. False as the first argument leaves them out of the deferred list.
    ~ManagerFixture() { mManager.RemoveAllWidgets(false, true); }

    LogWidget* Make(const std::string& name, int x, int y, int w, int h, WidgetContainer* parent = nullptr) {
        mOwned.push_back(std::make_unique<LogWidget>(&mLog, name, x, y, w, h));
        // The vector may move its unique_ptrs as it grows, but the widgets stay put, so pointers
        // returned earlier remain valid.
        LogWidget* widget = mOwned.back().get();
        (parent != nullptr ? parent : &mManager)->AddWidget(widget);
        return widget;
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        log.swap(mLog);
        return log;
    }
};
