#pragma once
// The whole game run in this process as a player meets it: the baked game
// folder, its own home and data folders, a fake clock that every sleep
// advances, and input posted to the main window's queue as the window would.
#include "app/MyGameApp.h"
#include "app/AppDisplay.h"
#include "app/AppWidgetManager.h"
#include "display/D3DInterface.h"
#include "display/Image.h"
#include "platform/ImageFile.h"
#include "data/ProfileManager.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/KeyCodes.h"
#include "platform/Message.h"
#include "platform/TempFolder.h"
#include "widgets/Menu.h"
#include "widgets/Widget.h"

#include "SizedDesktop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <sys/stat.h>

// The home the game sees; kept across two runs so the second finds the first's files.
class GameHome {
public:
    GameHome() {
        for (const char* sub : {"config", "data", "runtime", "Desktop"}) mkdir((mFolder / sub).c_str(), 0700);
    }
    void Enter() const {
        setenv("HOME", mFolder.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mFolder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (mFolder / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (mFolder / "runtime").c_str(), 1);
        setenv("XDG_DESKTOP_DIR", (mFolder / "Desktop").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string Profiles() const {
        std::ifstream in(std::filesystem::path(mFolder.Path()) / "data" / "Tevrin" / "Tessaline" / "profiles.xml");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TempFolder mFolder;
};

class DrivenGame : public MyGameApp {
public:
    // desktopWidth and desktopHeight > 0: the display sees a desktop of that size.
    explicit DrivenGame(std::vector<std::string> args = {}, int desktopWidth = 0, int desktopHeight = 0)
        : mDesktopWidth(desktopWidth), mDesktopHeight(desktopHeight) {
        std::vector<char*> argv;
        mArgs.insert(mArgs.begin(), std::string(TESS_GAME_DIR) + "/tessaline");
        mArgs.insert(mArgs.end(), args.begin(), args.end());
        for (std::string& a : mArgs) argv.push_back(a.data());
        SetCommandLineArgs(int(argv.size()), argv.data());
    }
    bool ChangeDirHook(const std::string&) override {
        plat::SetGameFolder(TESS_GAME_DIR);
        return true;
    }

    // What Run does before and after its main loop; the driver steps the loop.
    void BeginRun() {
        StartCursorThread();
        if (mLoadInThread) StartLoadingThread();
        ShowMainWindow(true);
        mInMainLoop = true;
        mLastInputTick = mRunStartTick = plat::CurrentClock().Ticks();
    }
    void EndRun() {
        ProcessDeferredDeletions();
        mInMainLoop = false;
        WaitForLoadingThread();
        AfterMainLoop();
        WriteSettings();
    }

    // Software drawing of every frame is most of a run's cost; a run that
    // only checks the game's state draws one frame in `mDrawEvery`.
    bool DrawDirtyWidgets() override {
        if (mDrawEvery > 1 && ++mDrawCalls % mDrawEvery != 0) {
            mHasPendingDraw = false;
            return true;
        }
        return MyGameApp::DrawDirtyWidgets();
    }

    AppDisplay* CreateDisplay() override {
        AppDisplay* display = MyGameApp::CreateDisplay();
        D3DInterface* d3d = display ? display->GetD3DInterface() : nullptr;
        if (d3d && mDesktopWidth > 0 && mDesktopHeight > 0)
            d3d->mCreateSystem = [w = mDesktopWidth, h = mDesktopHeight] { return new SizedDesktop(w, h); };
        return display;
    }

    std::vector<std::string> mArgs;
    int mDesktopWidth, mDesktopHeight;
    int mDrawEvery = 1;
    int mDrawCalls = 0;
};

// Game time moves only with the main thread: its sleeps advance the clock at
// once, while the loading and cursor threads sleep in real time and leave the
// game's time alone.
class DriverClock : public plat::Clock {
public:
    uint32_t Ticks() override { return uint32_t(mMicroseconds.load() / 1000); }
    uint64_t Microseconds() override { return mMicroseconds.load(); }
    void Sleep(uint32_t milliseconds) override {
        if (std::this_thread::get_id() == mMain)
            Advance(milliseconds);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(milliseconds, 20)));
    }
    void Advance(uint32_t milliseconds) { mMicroseconds += uint64_t(milliseconds) * 1000; }

private:
    std::atomic<uint64_t> mMicroseconds{1000000};
    std::thread::id mMain = std::this_thread::get_id();
};

class GameDriver {
public:
    explicit GameDriver(const GameHome& home, std::vector<std::string> args = {}, int desktopWidth = 0,
                        int desktopHeight = 0)
        : mClockScope(mClock) {
        home.Enter();
        SetProfilesFolder(""); // found again under this home
        mApp = std::make_unique<DrivenGame>(std::move(args), desktopWidth, desktopHeight);
        mApp->StartUp();
        mApp->BeginRun();
        // The window has the focus, as a player's window has once clicked.
        plat::Message m;
        m.kind = plat::MessageKind::Activate;
        m.active = true;
        mApp->mMessageQueue.Post(m);
    }
    ~GameDriver() {
        if (mApp) Quit();
    }

    DrivenGame& App() { return *mApp; }

    // Runs frames until `until` holds, at most `maxUpdates` updates of 10 ms.
    bool RunUntil(const std::function<bool()>& until, int maxUpdates = 6000) {
        uint32_t end = mClock.Ticks() + uint32_t(maxUpdates) * 10;
        while (!until()) {
            if (mClock.Ticks() >= end || mApp->mShutdown) return false;
            Frame();
        }
        return true;
    }
    void RunFor(int updates) {
        uint32_t end = mClock.Ticks() + uint32_t(updates) * 10;
        while (mClock.Ticks() < end && !mApp->mShutdown) Frame();
    }

    std::string MenuNames() {
        std::string names;
        for (Menu* m : mApp->mOpenMenus) names += std::string(typeid(*m).name()) + " ";
        return names;
    }
    // The menu that takes the input now.
    Menu* Active() { return mApp->mActiveMenu; }
    template <class T>
    T* Showing() {
        for (Menu* m : mApp->mOpenMenus)
            if (T* t = dynamic_cast<T*>(m)) return t;
        return nullptr;
    }

    void Click(int x, int y, int clicks = 1) {
        Post(plat::MessageKind::MouseMove, x, y);
        RunFor(2);
        Post(plat::MessageKind::MouseDown, x, y, clicks);
        RunFor(2);
        Post(plat::MessageKind::MouseUp, x, y, clicks == 3 ? 3 : (clicks < 0 ? -1 : 1));
        RunFor(2);
    }
    // The widget's centre on the screen.
    static Point CentreOf(Widget* w) {
        int x = w->mWidth / 2, y = w->mHeight / 2;
        for (WidgetContainer* c = w; c; c = c->mParent) {
            x += c->mX;
            y += c->mY;
        }
        return Point(x, y);
    }
    void ClickWidget(Widget* w) {
        Point p = CentreOf(w);
        Click(p.mX, p.mY);
    }
    void MoveTo(int x, int y) {
        Post(plat::MessageKind::MouseMove, x, y);
        RunFor(2);
    }
    void Drag(int x0, int y0, int x1, int y1, int steps = 8) {
        Post(plat::MessageKind::MouseMove, x0, y0);
        RunFor(1);
        Post(plat::MessageKind::MouseDown, x0, y0, 1);
        RunFor(1);
        for (int i = 1; i <= steps; ++i) {
            Post(plat::MessageKind::MouseMove, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            RunFor(1);
        }
        Post(plat::MessageKind::MouseUp, x1, y1, 1);
        RunFor(2);
    }
    void Type(const std::string& text) {
        for (char c : text) {
            plat::Message m;
            m.kind = plat::MessageKind::Char;
            m.ch = static_cast<unsigned char>(c);
            mApp->mMessageQueue.Post(m);
            RunFor(1);
        }
    }
    void Key(int key) {
        plat::Message m;
        m.kind = plat::MessageKind::KeyDown;
        m.key = key;
        mApp->mMessageQueue.Post(m);
        m.kind = plat::MessageKind::KeyUp;
        mApp->mMessageQueue.Post(m);
        RunFor(2);
    }
    // The shop tutorial on a new player's garden screen: its three texts
    // clicked on, the first plant of the shop bought and planted, the texts after.
    void PlayShopTutorial(const std::function<void()>& afterPlanting = nullptr) {
        for (int i = 0; i < 3; ++i) {
            Click(400, 220);
            RunFor(100);
        }
        Click(226, 540);
        RunFor(60);
        MoveTo(460, 470);
        MoveTo(470, 480);
        Click(470, 480);
        RunFor(100);
        if (afterPlanting) afterPlanting();
        for (int i = 0; i < 4; ++i) {
            Click(400, 200);
            RunFor(100);
        }
    }
    void Quit() {
        plat::Message m;
        m.kind = plat::MessageKind::Close;
        mApp->mMessageQueue.Post(m);
        RunUntil([&] { return bool(mApp->mShutdown); }, 3000);
        mApp->EndRun();
        mApp.reset();
    }

    // With TESS_PLAYTHROUGH_SHOTS naming a folder, the screen as it is now
    // is drawn whole and written there as NAME.png.
    void Shot(const std::string& name) {
        const char* folder = std::getenv("TESS_PLAYTHROUGH_SHOTS");
        if (!folder || !*folder) return;
        if (mApp->mWidgetPort) mApp->mWidgetPort->MarkAllDirty();
        mApp->MyGameApp::DrawDirtyWidgets();
        D3DInterface* display = mApp->GetDisplay();
        Image* screen = display ? display->GetScreenImage() : nullptr;
        if (!screen) return;
        plat::ImageData pixels;
        pixels.width = screen->mWidth;
        pixels.height = screen->mHeight;
        pixels.pixels.assign(screen->GetBits(), screen->GetBits() + size_t(screen->mWidth) * size_t(screen->mHeight));
        for (uint32_t& p : pixels.pixels) p |= 0xFF000000u;
        plat::WritePNG(std::string(folder) + "/" + name + ".png", pixels);
        delete screen;
    }

    DriverClock mClock;

private:
    // x, y in the game's picture; posted where the back buffer shows that
    // point (full screen: stretched), as the window would report it.
    void Post(plat::MessageKind kind, int x, int y, int clicks = 0) {
        plat::Message m;
        m.kind = kind;
        m.x = x;
        m.y = y;
        const D3DInterface* d3d = mApp->GetDisplay();
        const Rect app = d3d ? d3d->mAppRect : Rect(), shown = d3d ? d3d->mPresentRect : Rect();
        if (app.mWidth > 0 && app.mHeight > 0 && shown.mWidth > app.mWidth && shown.mHeight > app.mHeight) {
            // Rounded up, so the widgets' mapping back lands on (x, y) again.
            m.x = shown.mX + int((int64_t(x - app.mX) * shown.mWidth + app.mWidth - 1) / app.mWidth);
            m.y = shown.mY + int((int64_t(y - app.mY) * shown.mHeight + app.mHeight - 1) / app.mHeight);
        }
        m.clicks = clicks;
        mApp->mMessageQueue.Post(m);
    }
    void Frame() {
        bool updated = false;
        mApp->StepApp(updated);
        mClock.Advance(1);
    }

    plat::ScopedClock mClockScope;
    std::unique_ptr<DrivenGame> mApp;
};
