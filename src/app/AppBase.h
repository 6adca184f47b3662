#pragma once
// The application object's framework layer: start-up, the main window and its
// screen modes, the main loop and frame timing, the window messages, settings,
// volumes, cursors and message boxes.
#include "app/ButtonListener.h"
#include "app/CrashReporterApp.h"
#include "app/CursorType.h"
#include "app/CursorThread.h"
#include "app/DialogListener.h"
#include "app/LoadingThread.h"
#include "display/AppImages.h"
#include "display/DisplayHost.h"
#include "display/Ratio.h"
#include "display/Rect.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "widgets/WidgetApp.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class AppDisplay;
class AppWidgetManager;
class DebugOverlay;
class Image;
class Widget;
class Dialog;
class WidgetManager;
namespace plat {
class Cursors;
class MusicPlayer;
class SettingsStore;
class SingleInstance;
class SoundManager;
class Window;
} // namespace plat

// Value types of the settings layer.
enum RegistryType : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

// Updates and drawing pause so that the system screensaver can start.
extern std::atomic<bool> gYieldToScreensaver;
// The last presentation failed.
extern bool gRedrawFailing;
extern uint32_t gLastDisplayRetryTick;
extern uint32_t gLastScreensaverWatchTick;
extern uint32_t gScreensaverTimeoutMs;
extern bool gScreensaverActive;
extern uint32_t gLastScreensaverCheckTick;
// When the last monitor-power command came (0: none yet); the screensaver
// host ignores the mouse moves and deactivations that follow it for a second.
extern uint32_t gLastMonitorPowerTick;

class AppBase : public ButtonListener,
                public DialogListener,
                public DisplayHost,
                public CrashReporterApp,
                public WidgetApp {
public:
    // Company, product and version.
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::string mTitle = "AppBase";
    std::string mRegistryRoot = "SOFTWARE\\";
    std::string mRegistryKey;
    std::string mVersion;
    std::string mProgramPath;
    std::string mProgramFolder;

    // Size, mode and position.
    int mWidth = 640;
    int mHeight = 480;
    int mPreferredX = -1;
    int mPreferredY = -1;
    bool mWindowed = true;
    bool mPhysicallyWindowed = true;
    bool mForceFullScreen = false;
    bool mFullScreenFailed = false;
    bool mScreensaverMode = false;
    intptr_t mPreviewParent = 0;
    bool mSingleInstance = true;
    bool mCommandLineRead = false;
    bool mStartedUp = false;

    // Volumes (0..1) and mute requests.
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;

    // The platform objects.
    std::unique_ptr<plat::Window> mMainWindow;
    plat::MessageQueue mMessageQueue;
    std::unique_ptr<plat::SingleInstance> mInstanceMutex;
    std::unique_ptr<plat::Cursors> mCursors;
    AppDisplay* mDisplay = nullptr;
    plat::MusicPlayer* mMusicInterface = nullptr;
    plat::SoundManager* mSoundManager = nullptr;
    WidgetManager* mWidgetManager = nullptr;
    // The shell's calls into the widget tree (over mWidgetManager).
    std::unique_ptr<AppWidgetManager> mWidgetPort;
    uint32_t mRandSeed = 0;
    Ratio mWindowAspect{4, 3};
    // The application's own set of live images.
    AppImages mAppImages;

    bool mMuteOnLostFocus = true;
    Image* mCursorImages[NUM_CURSORS] = {};
    int mCursorType = CURSOR_POINTER;
    bool mCustomCursorsEnabled = false;

    // Threads and shutdown.
    std::thread::id mMainThreadId;
    std::atomic<bool> mShutdown{false};
    std::atomic<bool> mExitUpdateLoop{false};
    std::atomic<bool> mShutdownRequested{false};

    // Focus.
    bool mActive = true;
    bool mMinimized = false;
    bool mHasFocus = true;
    bool mInMainLoop = false;

    // Frame timing.
    int mFrameTime = 10;
    double mUpdateMultiplier = 1.0;
    int mSyncRefreshRate = 100;
    bool mVSyncUpdates = false;
    bool mWaitForVSync = false;
    int mUpdateState = 0;
    int mUpdateDepth = 0;
    int mNonDrawCount = 0;
    int mUpdateCount = 0;
    int mDrawCount = 0;
    int mSleepCount = 0;
    double mUpdateTimeAcc = 0.0;
    double mPendingUpdatesAcc = 0.0;
    uint32_t mLastTimeCheck = 0;
    int mStepMode = 0;
    int mDrawTime = 0;
    uint32_t mLastDrawTick = 0;
    uint32_t mNextDrawTick = 0;
    bool mHasPendingDraw = true;
    bool mLastDrawWasEmpty = false;
    bool mDrawing = false;
    bool mForceDraw = false;
    bool mVSyncBroken = false;
    int mVSyncBrokenCount = 0;
    uint32_t mVSyncTestStart = 0;
    int mVSyncTestUpdates = 0;
    bool mShowOverlay = false;
    int mOverlayMode = 0;
    std::unique_ptr<DebugOverlay> mOverlay;
    int mScreenBltTime = 0;

    // Loading.
    bool mLoadInThread = true;
    std::atomic<bool> mLoadingStarted{false};
    std::atomic<bool> mLoadingThreadDone{false};
    bool mLoadingComplete = false;
    bool mYieldToLoading = false;
    std::atomic<bool> mCursorThreadRunning{false};
    std::atomic<int> mLoadingTotal{0};
    std::atomic<int> mLoadingDone{0};

    std::list<std::pair<int, Widget*>> mDeferredDeletes;
    bool mSettingsRead = false;
    uint32_t mLastInputTick = 0;
    uint32_t mRunStartTick = 0;
    uint32_t mConstructTick = 0;
    bool mTabletPC = false;
    bool mAllowHighChars = true;

    // Window messages.
    std::list<plat::Message> mDeferredMessages;
    std::atomic<bool> mPopupOpen{false};
    // Set by OnFatalException, from the crash handler.
    std::atomic<bool> mCrashed{false};
    // The main thread has silenced and hidden everything after the crash.
    bool mCrashHandled = false;
    bool mSizeMinimized = false;
    bool mWindowDisabled = false;
    bool mMouseInWindow = false;
    bool mDebugKeysEnabled = false;
    uint32_t mTimerRunStartTick = 0;
    int mConfirmSoundId = 0;
    uint32_t mLastCrashInfoTick = 0;

    // A URL or file being opened by the desktop.
    bool mOpeningUrl = false;
    std::string mOpeningUrlText;
    uint32_t mOpenUrlTick = 0;
    bool mShutdownAfterUrl = false;

    // The settings store (null: the user's own).
    plat::SettingsStore* mSettingsStore = nullptr;
    // The last WriteSettings could not store everything.
    bool mSettingsWriteFailed = false;

    AppBase();
    ~AppBase() override;
    AppBase(const AppBase&) = delete;
    AppBase& operator=(const AppBase&) = delete;

    // The program's arguments, read by ReadCommandLine.
    void SetCommandLineArgs(int argc, char** argv);

    // Frame timing and the main loop.
    virtual bool ProcessFrame(bool allowSleep);
    virtual void DoOneUpdate();
    virtual bool TryUpdate();
    virtual void DoPartialUpdate(float fraction);
    // Main window and display.
    virtual void CreateMainWindow();
    virtual void ApplyCursor();
    virtual void OnLoadingComplete();
    virtual plat::MusicPlayer* CreateMusicInterface();
    virtual void AfterStartUp() {}
    virtual void BeforeShutdown() {}
    virtual void AfterMainLoop() {}
    virtual void LoadResources() {}
    virtual void WriteSettings();
    virtual void ReadSettings();
    virtual void BeforeCreateWindow() {}
    virtual void BeginPopup(int& cursorType, bool& customCursors);
    virtual void EndPopup(int cursorType, bool customCursors);
    virtual int ShowMessageBoxW(const std::wstring& text, const std::wstring& caption, unsigned flags);
    virtual int ShowMessageBoxA(const std::string& text, const std::string& caption, unsigned flags);
    virtual void ShowErrorBoxW(const std::wstring& text);
    virtual void ShowErrorBoxA(const std::string& text);
    virtual void LogScreensaverError(const std::string& text);
    // Screensaver mode: true when the message is taken away from the game.
    bool FilterScreensaverMessage(const plat::Message& message);
    void OnScreensaverWindowCreated();
    void DeferDelete(Widget* widget) override;
    virtual void Shutdown();
    virtual void ReadCommandLine();
    virtual void ParseCommandLine(const std::string& text);
    virtual void HandleCommandLineParam(const std::string& name, const std::string& value);
    virtual void OnInstanceNotify(intptr_t param1, intptr_t param2);
    virtual void HandleAlreadyRunning();
    virtual void Run();
    virtual void StartUp();
    virtual void BeforeDisplayInit() {}
    virtual void AfterDisplayInit() {}
    virtual bool ChangeDirHook(const std::string& /*folder*/) { return false; }
    // Volumes and sounds.
    // A sound at a pan (-10000 left .. 10000 right).
    virtual void PlaySoundPan(int id, int pan);
    void PlaySound(int id) override;
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual double GetLoadingProgress();
    virtual void SwitchScreenMode(bool windowed, bool force);
    virtual void ReapplyScreenMode();
    virtual void OnGotFocus() {}
    virtual void OnLostFocus() {}
    virtual bool IsHandledSysChar(int ch);
    // Debug keys are handed here once switched on; true when taken.
    virtual bool HandleDebugKey(int key);
    virtual void OnCloseRequested() {}
    virtual bool HandleUnusedHook(int, int) { return false; }
    virtual bool DrawDirtyWidgets();
    virtual void Redraw();
    virtual void BeforeStartUp() {}
    virtual void RunMainLoop();
    virtual bool StepApp(bool& updated);
    virtual bool UpdateUntilDone();
    virtual bool IsMainWindowEnabled();

    // The loading thread: started once by Run; the main loop yields to it
    // and learns its end in TryUpdate.
    virtual void StartLoadingThread();
    void LoadingThreadEntry();
    void WaitForLoadingThread();
    // The cursor thread: hands the pointer's position to the display every
    // 10 ms until shutdown.
    virtual void StartCursorThread();

    // Colour conversions of the packed forms 0xFF000000 | l << 16 | s << 8 | h
    // and 0xFFRRGGBB, each part 0..255, in integer arithmetic.
    static uint32_t RgbToHsl(int red, int green, int blue);
    static uint32_t HslToRgb(int hue, int saturation, int lightness);

    // The open dialogs by id and in order of registration.
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    virtual Dialog* GetDialog(int id);
    virtual void AddDialog(Dialog* dialog);
    // Registers and shows the dialog; one already under the id is deleted first.
    virtual void AddDialogWithId(int id, Dialog* dialog);
    virtual bool KillDialog(Dialog* dialog);
    virtual int GetDialogCount();
    // Forgets the dialog; false when no dialog has the id.
    virtual bool KillDialogByIdEx(int id, bool removeFromWidgets, bool deleteDialog);
    virtual void OnDialogAdded() {}
    virtual void OnDialogRemoved() {}

    // WidgetApp.
    void KillDialogById(int id) override;
    void CopyToClipboard(const std::string& text) override;
    std::string GetClipboardText() override;
    bool AllowHighChars() const override { return mAllowHighChars; }
    bool StepApp() override {
        bool updated = false;
        return StepApp(updated);
    }
    DialogListener* GetDialogListener() override { return this; }
    Font* CreateSysFont(const std::string& face, int pointSize, bool bold) override;

    // DialogListener: the first two dialog buttons become application buttons.
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonDepress(int dialogId, int buttonId) override;

    // DisplayHost.
    D3DInterface* GetDisplay() override;
    AppImages* GetAppImages() override { return &mAppImages; }
    int GetAppWidth() const override { return mWidth; }
    int GetAppHeight() const override { return mHeight; }
    Ratio GetWindowAspect() const override { return mWindowAspect; }
    bool IsPopupOpen() const override { return mPopupOpen; }
    bool IsSizeMinimized() const override { return mSizeMinimized; }

    // CrashReporterApp. OnFatalException sets mCrashed and silences the
    // music at once; the main thread, where it still runs, then hides the
    // window and shows the system arrow (HandleCrash).
    void OnFatalException() override;
    void HandleCrash();
    std::string GetCrashInfoText() override;
    std::string GetCrashProductName() override { return mProductName; }
    std::string GetCrashVersion() override { return mVersion; }

    // Developer services.
    virtual bool ReloadModifiedValues() { return false; }
    void TakeScreenshot();
    void DumpImageList();
    void ShowVideoStats();
    // The number of the last "image<N>.png" in the folder; 0 for none.
    static int LastScreenshotNumber(const std::string& folder);
    // Reads a whole file (game-relative, or an absolute path); false when it
    // cannot be opened or read.
    bool ReadFileToBuffer(const std::string& path, std::vector<uint8_t>& buffer);
    // Opens a URL or a file in the desktop's handler; the outcome is learnt
    // from the window's activation (WatchUrlOpening).
    virtual bool OpenUrl(const std::string& url, bool shutdownAfter);
    virtual void OnUrlOpened(const std::string& url);
    virtual void OnUrlOpenFailed(const std::string& url);
    void WatchUrlOpening(uint32_t now);
    // The version of the program's own file; empty for any other file.
    virtual std::string GetProductVersion(const std::string& path);

    // Ends the process at once (the object is not deleted).
    virtual void ExitWithCode(int code);
    void UpdateTimeAccumulator();
    void ProcessDeferredDeletions();
    int InitDisplay();
    void UpdateFocusState();
    void WatchScreensaverTimeout(uint32_t now);

    // Window messages: every message of the queue passes WindowProc, which
    // answers some at once and defers the rest; the loop processes the
    // deferred ones between frames.
    void WindowProc(const plat::Message& message);
    bool ProcessDeferredMessages(bool one);
    void ResetFrameTiming();
    void ClearKeyStates();
    // The system's screensaver settings, read by the screensaver watch.
    virtual bool ReadScreensaverSettings(int& timeoutSeconds, bool& enabled);
    virtual bool IsSystemScreensaverRunning();

    // Cursors.
    void SetCursorImage(int kind, Image* image);
    void SetCursorType(int kind) override;
    int GetCursorType() const override { return mCursorType; }
    void ShowHiddenCursor();
    void SetCustomCursorsEnabled(bool enabled);

    // Settings under mRegistryRoot + mRegistryKey in the user's settings store.
    bool RegistryWrite(const std::string& name, uint32_t type, const uint8_t* data, uint32_t size);
    bool RegistryWriteString(const std::string& name, const std::string& value);
    bool RegistryWriteInteger(const std::string& name, int value);
    bool RegistryWriteBoolean(const std::string& name, bool value);
    // Only the current user's root (0) exists here.
    bool RegistryReadFromKey(const std::string& name, uint32_t& type, uint8_t* data, uint32_t& size, int root);
    bool RegistryRead(const std::string& name, uint32_t& type, uint8_t* data, uint32_t& size);
    bool RegistryReadString(const std::string& name, std::string& value);
    bool RegistryReadInteger(const std::string& name, int& value);
    bool RegistryReadBoolean(const std::string& name, bool& value);

    // Framed placement on a work area (left, top, right, bottom): centred at
    // 0.382 of the free height with no stored position (x -1), otherwise
    // kept 4 pixels inside.
    static void PlaceFramedWindow(int areaLeft, int areaTop, int areaRight, int areaBottom, int outerWidth,
                                  int outerHeight, int preferredX, int preferredY, int& x, int& y);

protected:
    // The display for the main window, made on first use.
    virtual AppDisplay* CreateDisplay();
    // The client size a full-screen window gets; 0 when unknown.
    virtual void GetFullScreenClientSize(int& width, int& height);
    // Makes the main window for the current mode; false when it cannot be made.
    virtual bool MakeWindow(std::string& error);
    // Shows the main window; a framed one is then placed on the work area.
    void ShowMainWindow(bool activate);
    plat::SettingsStore& Settings();
    std::string KeyPath(const std::string& name, std::string& valueName) const;
    void ReleaseMouseCapture();
    void UpdateScreenSaverPermission();
    void PlayConfirmSound();
    // Starts the desktop's opener; false when it could not be started.
    virtual bool StartUrlOpener(const std::string& url);
    void HandleDeferredMessage(const plat::Message& message);
    // The desktop's system commands after the screensaver host passed them.
    void HandleSysCommand(const plat::Message& message);
    static plat::Message CloseCommand();
    // Window coordinates of the pointer, for the cursor thread.
    void PublishPointer(int x, int y);

    std::vector<std::string> mCommandLineArgs;
    LoadingThread mLoadingThread{mLoadingStarted, mLoadingThreadDone};
    CursorThread mCursorThread{mCursorThreadRunning};
    // The pointer in back-buffer coordinates as the window messages last
    // gave it (x in the high half), for the cursor thread.
    std::atomic<uint64_t> mPointerPosition{0};
    std::atomic<bool> mPointerKnown{false};
};

extern AppBase* gApp;
