/*
 * Lets tests drive the real AppBase code and read back what it asked of its surroundings. TestApp
 * supplies a settings store in a temporary folder, while a test hands it a FakeWidgetManager
 * through mWidgetPort and a display through mDisplay. The fakes draw nothing and route nothing:
 * calls from the app leave counts, text or arguments in public fields, and fields such as
 * mOnUpdate, mInitResults and mPresentFails decide what the app meets in return. An exit becomes a
 * thrown ExitCalled, so the code behind it is skipped as it would be in a real exit.
 */
#pragma once
// Stand-ins for the widget tree and the display, and an application object
// whose exits and error boxes are recorded instead of ending the test.
#include "app/AppBase.h"
#include "app/AppDisplay.h"
#include "app/AppWidgetManager.h"
#include "platform/FakeClock.h"
#include "platform/SettingsStore.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

// Widgets are only pointers here: the fake tree records what it deletes.
inline Widget* FakeWidget(int n) { return reinterpret_cast<Widget*>(uintptr_t(0x1000 + 16 * n)); }

class FakeWidgetManager : public AppWidgetManager {
public:
    int mUpdates = 0;
    std::vector<float> mFractions;
    // Set by MarkAllDirty or by a test and used up by the next DrawScreen, so one marking yields
    // one drawn frame.
    bool mDirty = false;
    int mDrawScreens = 0;
    int mMarkAllDirty = 0;
    Image* mDrawBuffer = nullptr;
    Rect mAppRect, mWindowRect;
    int mGotFocus = 0, mLostFocus = 0, mReleasedPressed = 0, mSysColor = 0;
    // All input calls in one list in the order they came, which lets a test check the order of
    // keys, buttons and moves together.
    std::vector<std::string> mInput;
    int mButtons = 0;
    bool mKeys[256] = {};
    bool mSwallowRightClicks = false;
    // Runs inside UpdateFrame (a modal loop stepping the application, say).
    std::function<void()> mOnUpdate;

    void UpdateFrame() override {
        // The count goes up before the callback, so a callback that steps the application again
        // already sees this update included.
        ++mUpdates;
        if (mOnUpdate) mOnUpdate();
    }
    void UpdateFrameF(float fraction) override { mFractions.push_back(fraction); }
    bool DrawScreen() override {
        ++mDrawScreens;
        bool drew = mDirty;
        mDirty = false;
        return drew;
    }
    void MarkAllDirty() override {
        ++mMarkAllDirty;
        mDirty = true;
    }
    void SetDrawBuffer(Image* image) override { mDrawBuffer = image; }
    void SetMouseRects(const Rect& appRect, const Rect& windowRect) override {
        mAppRect = appRect;
        mWindowRect = windowRect;
    }
    void AppGotFocus() override { ++mGotFocus; }
    void AppLostFocus() override { ++mLostFocus; }
    void ReleasePressedWidget() override { ++mReleasedPressed; }
    void SysColorChangedAll() override { ++mSysColor; }
    // A fixed shift that shows whether the mapping was applied, and applied once: 110,220 becomes
    // 100,200.
    void RemapMouse(int& x, int& y) override {
        x -= 10;
        y -= 20;
    }
    void MouseMove(int x, int y) override { Record("move", x, y); }
    // The click count also names the button: 3 sets bit 4, other positive counts set bit 1, and
    // zero or less sets bit 2. MouseUp must use the same rule, or a button would stay down.
    void MouseDown(int x, int y, int clicks) override {
        Record("down", x, y, clicks);
        mButtons |= clicks > 0 ? (clicks == 3 ? 4 : 1) : 2;
    }
    void MouseUp(int x, int y, int clicks) override {
        Record("up", x, y, clicks);
        mButtons &= ~(clicks > 0 ? (clicks == 3 ? 4 : 1) : 2);
    }
    void MouseWheel(int delta) override { mInput.push_back("wheel " + std::to_string(delta)); }
    void MouseExit(int x, int y) override { Record("exit", x, y); }
    int GetDownButtons() const override { return mButtons; }
    Point GetLastMousePosition() const override { return Point(); }
    void KeyDown(int key) override {
        mInput.push_back("keydown " + std::to_string(key));
        // Codes outside 1 to 255 are logged but not held, which keeps the index inside mKeys.
        if (key > 0 && key < 256) mKeys[key] = true;
    }
    void KeyUp(int key) override {
        mInput.push_back("keyup " + std::to_string(key));
        if (key > 0 && key < 256) mKeys[key] = false;
    }
    // The cast goes through uint8_t because char may be signed: byte 0xE9 is logged as 233 and not
    // as -23.
    void KeyChar(char ch) override { mInput.push_back("char " + std::to_string(int(uint8_t(ch)))); }
    bool IsKeyDown(int key) const override { return key > 0 && key < 256 && mKeys[key]; }
    void ClearKeyStates() override {
        for (bool& k : mKeys) k = false;
        mInput.push_back("clearkeys");
    }
    void SetSwallowRightClicks(bool swallow) override { mSwallowRightClicks = swallow; }
    void DeleteWidget(Widget* widget) override { mDeleted.push_back(widget); }
    std::vector<Widget*> mDeleted;

private:
    // Gives "down 5,6 1" for one click at 5,6 and "move 5,6" for a move. A count of zero is left
    // out, negative ones are kept.
    void Record(const char* what, int x, int y, int clicks = 0) {
        std::string s = std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
        if (clicks) s += " " + std::to_string(clicks);
        mInput.push_back(s);
    }
};

class FakeDisplay : public AppDisplay {
public:
    std::vector<int> mInitResults;  // one per Init, the last one repeats
    std::vector<bool> mInitWindowed;
    int mReleases = 0;
    int mPresents = 0;
    bool mPresentFails = false;
    std::vector<uint32_t> mPresentTicks;
    plat::FakeClock* mClock = nullptr;
    uint32_t mPresentMs = 0;  // time a presentation takes
    Image* mCursorImage = nullptr;
    bool mHasSystem = true;

    int Init(plat::Window*, bool windowed) override {
        mInitWindowed.push_back(windowed);
        // Without any planned results each Init succeeds.
        if (mInitResults.empty()) return kOk;
        int r = mInitResults.front();
        if (mInitResults.size() > 1) mInitResults.erase(mInitResults.begin());
        return r;
    }
    void ReleaseResources() override { ++mReleases; }
    bool Redraw() override {
        ++mPresents;
        if (mClock) {
            // The tick is taken before the clock moves, so it marks the start of the presentation.
            // With mPresentMs at 5 and the clock at 1000, 1000 is recorded and the caller goes on
            // at 1005. A failing presentation is counted and takes its time too.
            mPresentTicks.push_back(mClock->Ticks());
            mClock->Advance(mPresentMs);
        }
        return !mPresentFails;
    }
    int GetRefreshRate() const override { return 60; }
    bool SetCursorImage(Image* image) override {
        // True is returned only when the image differs from the last one, so setting the same
        // cursor twice reports no change.
        bool changed = image != mCursorImage;
        mCursorImage = image;
        return changed;
    }
    D3DInterface* GetD3DInterface() override { return nullptr; }
    bool HasDeviceSystem() const override { return mHasSystem; }
    // A non-null marker, not an image: it may be compared and passed on but never dereferenced.
    Image* GetDrawBuffer() override { return reinterpret_cast<Image*>(this); }
    Rect GetAppRect() const override { return Rect(0, 0, 800, 600); }
    // The 800x600 picture centred on TestApp's default full screen of 1024x768: (1024 - 800) / 2 =
    // 112 and (768 - 600) / 2 = 84.
    Rect GetPresentRect() const override { return Rect(112, 84, 800, 600); }
    void MapMouse(int&, int&) const override {}
};

// Carries the exit code up to the test, which can catch it by type.
struct ExitCalled : std::runtime_error {
    int code;
    explicit ExitCalled(int c) : std::runtime_error("exit"), code(c) {}
};

class TestApp : public AppBase {
public:
    std::vector<std::string> mErrorBoxes;
    std::vector<std::pair<std::string, std::string>> mParams;
    // When set, parameters are only recorded and the base class doesn't act on them.
    bool mRecordParams = false;
    int mFullWidth = 1024, mFullHeight = 768;

    TestApp() {
        mRegistryKey = "Tevrin\\ShellTest";
        // mStore is already built here, since member initialisers run before the constructor's
        // body.
        mSettingsStore = mStore.get();
        mMainThreadId = std::this_thread::get_id();
    }

    // The store goes before the base part, which would write to it.
    ~TestApp() override {
        // Shutdown is called while this object is still whole. From the base destructor, virtual
        // calls would no longer reach the overrides below.
        Shutdown();
        mSettingsStore = nullptr;
    }

    void ExitWithCode(int code) override { throw ExitCalled(code); }
    void ShowErrorBoxA(const std::string& text) override {
        mErrorBoxes.push_back(text);
        // The base version still runs after the text is recorded, so its own effects stay under
        // test.
        AppBase::ShowErrorBoxA(text);
    }
    void HandleCommandLineParam(const std::string& name, const std::string& value) override {
        if (mRecordParams)
            mParams.emplace_back(name, value);
        else
            AppBase::HandleCommandLineParam(name, value);
    }
    void GetFullScreenClientSize(int& w, int& h) override {
        w = mFullWidth;
        h = mFullHeight;
    }

    // The folder must be declared before the store, whose path is made from it.
    TempFolder mFolder;
    std::unique_ptr<plat::SettingsStore> mStore =
        std::make_unique<plat::SettingsStore>(mFolder.Path() + "/settings");
};
