/*
 * Runs the application from start-up through the main loop to shutdown. StartUp reads settings and
 * command line and builds window, display and sound; Run then repeats StepApp, which moves
 * mUpdateState from messages (0) through the update (1) and the partial update (2) to drawing or
 * sleeping (3). WindowProc mostly queues messages, and HandleDeferredMessage works them off one
 * per step. Widgets are deleted late, by nesting depth, so running code does not lose them. Other
 * threads only raise a flag to shut down, and message boxes are passed to the main thread.
 */
#include "app/AppBase.h"

#include "widgets/Dialog.h"

#include "app/AppDisplay.h"
#include "app/AppWidgetManager.h"
#include "app/CrashReporter.h"
#include "app/D3DAppDisplay.h"
#include "display/D3DInterface.h"
#include "display/QuadVertexCache.h"
#include "app/DebugOverlay.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "app/WidgetManagerPort.h"
#include "data/Parser.h"
#include "display/SysFont.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/DesktopIdle.h"
#include "platform/Cursors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/ImageFile.h"
#include "platform/KeyCodes.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/AudioMixer.h"
#include "platform/MusicPlayer.h"
#include "platform/Profiler.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/SoundInstance.h"
#include "platform/SoundManager.h"
#include "platform/StringUtil.h"
#include "platform/TextEncoding.h"
#include "platform/TextFormat.h"
#include "platform/Window.h"
#include "platform/X11Clipboard.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

AppBase* gApp = nullptr;

// While this is set, TryUpdate does nothing and nothing is drawn or presented. DrawDirtyWidgets
// still runs the watch that clears it.
std::atomic<bool> gYieldToScreensaver{false};
uint32_t gLastMonitorPowerTick = 0;

namespace {
// How long the clipboard manager may take over the clipboard at exit.
constexpr int kClipboardHandoffMs = 1000;
} // namespace
// Set when presenting fails and cleared by the next success. Meanwhile DrawDirtyWidgets skips the
// widgets and only lets Redraw try again.
bool gRedrawFailing = false;
uint32_t gLastDisplayRetryTick = 0;
uint32_t gLastScreensaverWatchTick = 0;
// Idle time after which the game stands still; WatchScreensaverTimeout replaces it with a value
// taken from the desktop.
uint32_t gScreensaverTimeoutMs = 60000;
bool gScreensaverActive = true;
uint32_t gLastScreensaverCheckTick = 0;

namespace {

uint32_t Ticks() { return plat::CurrentClock().Ticks(); }
void SleepMs(uint32_t ms) { plat::CurrentClock().Sleep(ms); }

// Debugger output: stderr when TESS_DEBUG_OUTPUT is set.
void DebugOutput(const std::string& text) {
    // The environment is asked once, at the first call, so a later change of the variable has no
    // effect.
    static const bool enabled = std::getenv("TESS_DEBUG_OUTPUT") != nullptr;
    if (enabled) std::fputs(text.c_str(), stderr);
}

std::string ProgramPath() {
    std::error_code ec;
    // The overload with an error code does not throw for a failed lookup; the path is then empty,
    // and so is the folder derived from it.
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string WideToText(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out += plat::CodePointToCp1252(char32_t(c));
    return out;
}

} // namespace

AppBase::AppBase() {
    gApp = this;
    gDisplayHost = this;
    mWidgetManager = new WidgetManager(this);
    mWidgetPort = std::make_unique<WidgetManagerPort>(mWidgetManager);
    mProgramPath = ProgramPath();
    size_t slash = mProgramPath.find_last_of('/');
    // "/opt/game/run" gives "/opt/game", without the slash at the end.
    mProgramFolder = slash == std::string::npos ? std::string() : mProgramPath.substr(0, slash);
    mVersion = GetProductVersion(mProgramPath);
    uint32_t now = Ticks();
    mLastDrawTick = now;
    mNextDrawTick = now;
    mConstructTick = now;
    mMessageQueue.SetTimeSource([] { return plat::CurrentClock().Ticks(); });
    size_t dot = mProgramPath.find_last_of('.');
    // Only a dot after the last slash starts an extension: "/a/game.scr" turns screensaver mode
    // on, "/a.scr/game" does not.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        mScreensaverMode = plat::EqualsIgnoreCase(mProgramPath.substr(dot + 1), "scr");
    gCrashReporterApp = this;
    CrashReporter::RefreshAppInfo();
}

AppBase::~AppBase() {
    // Shutdown tells the loading thread to stop, the wait lets it finish, and only then is the
    // stop request lifted; lifted earlier, the thread would read on.
    Shutdown();
    WaitForLoadingThread();
    StopReading(false);
    // Queued widgets go before the manager they may still talk to.
    for (auto& [id, dialog] : mDialogMap)
        if (mWidgetManager && dialog->mParent) mWidgetManager->RemoveWidget(dialog);
    mDialogMap.clear();
    mDialogList.clear();
    // At depth 0 no queued entry counts as belonging to an outer level, so the whole queue is
    // deleted.
    mUpdateDepth = 0;
    ProcessDeferredDeletions();
    // The manager queues the widgets still in its tree as it goes.
    delete mWidgetManager;
    mWidgetManager = nullptr;
    ProcessDeferredDeletions();
    mWidgetPort.reset();
    mOverlay.reset();
    delete mDisplay;
    mDisplay = nullptr;
    // The music player was made with the sound manager's mixer, so it goes before the sound
    // manager.
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    // The queue lets go of the window before the window is destroyed.
    mMessageQueue.SetWindow(nullptr);
    mMainWindow.reset();
    mCursors.reset();
    // A picture left on the clipboard goes to the clipboard manager, if any.
    plat::FinishClipboardOffer(kClipboardHandoffMs);
    if (gCrashReporterApp == this) {
        gCrashReporterApp = nullptr;
        CrashReporter::RefreshAppInfo();
    }
    // The globals are cleared only if they still point here, so another instance that has taken
    // over keeps its entry.
    if (gDisplayHost == this) gDisplayHost = nullptr;
    if (gApp == this) gApp = nullptr;
    mInstanceMutex.reset();
    if (plat::MainThread::IsCurrent()) plat::MainThread::Clear();
}

void AppBase::SetCommandLineArgs(int argc, char** argv) {
    mCommandLineArgs.clear();
    // Argument 0 is the program itself and is left out.
    for (int i = 1; i < argc; ++i) mCommandLineArgs.emplace_back(argv[i]);
}

// ---------------------------------------------------------------- start-up

void AppBase::StartUp() {
    // The thread that runs StartUp becomes the main thread. Shutdown compares against this id, and
    // message boxes use the MainThread record set next.
    mMainThreadId = std::this_thread::get_id();
    plat::MainThread::Set();
    if (mShutdown) return;

    // Sound check: without a usable audio driver the game runs silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        std::fprintf(stderr, "No sound output: %s\n", SDL_GetError());
    else
        SDL_QuitSubSystem(SDL_INIT_AUDIO);

    BeforeStartUp();
    // ReadSettings reads nothing while mRegistryKey is empty, so the key has to be set by the end
    // of BeforeStartUp.
    ReadSettings();

    std::string dataHome = plat::DataHomeFolder();
    if (!dataHome.empty()) {
        std::string folder = plat::RemoveTrailingSlash(dataHome) + "/" + mCompanyName + "/" + mProductName + "/";
        // Private to the player, as the profiles in it are.
        plat::MakeDirectories(folder, 0700);
        plat::SetDataFolder(folder);
    }

    if (!mCommandLineRead) ReadCommandLine();

    // A preview runs in a window with plain cursors, a real screensaver in full screen. Either may
    // start beside a running copy. This follows the command line, which can switch the mode on.
    if (mScreensaverMode) {
        mSingleInstance = false;
        if (mShutdown) return;
        if (mPreviewParent) {
            mForceFullScreen = false;
            mWindowed = true;
            mCustomCursorsEnabled = false;
        } else {
            mForceFullScreen = true;
            mWindowed = false;
        }
    }

    // The folder is changed here only if the hook has not done it. This comes before the pak is
    // mounted, because the pak has a relative name.
    if (!ChangeDirHook(mProgramFolder) && !mProgramFolder.empty()) {
        if (chdir(mProgramFolder.c_str()) != 0)
            std::fprintf(stderr, "Cannot change to the folder %s\n", mProgramFolder.c_str());
    }
    plat::MountPak("main.pak");

    mInstanceMutex = std::make_unique<plat::SingleInstance>(mProductName);
    if (mInstanceMutex->Acquire() == plat::SingleInstance::Result::AlreadyRunning) HandleAlreadyRunning();

    // The seed is kept in mRandSeed, so the value the shared generator started from stays known.
    mRandSeed = Ticks();
    plat::SharedRandom().Seed(mRandSeed);
    std::srand(Ticks());

    mCursors = std::make_unique<plat::Cursors>();
    BeforeCreateWindow();
    if (mWidgetPort) mWidgetPort->SetMouseRects(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));

    if (mWindowed) {
        int fullWidth = 0, fullHeight = 0;
        GetFullScreenClientSize(fullWidth, fullHeight);
        // A window as large as the work area in either direction becomes full screen: 1024 x 768
        // in an area of 1024 x 740 does, as 768 >= 740. Forcing it also keeps SwitchScreenMode
        // from going back.
        if (fullWidth > 0 && fullHeight > 0 && (mWidth >= fullWidth || mHeight >= fullHeight)) {
            mWindowed = false;
            mForceFullScreen = true;
        }
    }
    CreateMainWindow();

    // The sound manager comes first because the music player takes its mixer. The volumes read
    // from the settings are then applied again, since neither object existed when they were read.
    if (!mSoundManager) mSoundManager = new plat::SoundManager(plat::AudioOutputKind::Device);
    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicInterface();
    SetMusicVolume(mMusicVolume);

    if (mScreensaverMode && !mPreviewParent) SetCursorType(CURSOR_NONE);
    AfterStartUp();
    mStartedUp = true;
}

plat::MusicPlayer* AppBase::CreateMusicInterface() {
    return new plat::MusicPlayer(mSoundManager ? mSoundManager->GetMixer() : nullptr);
}

void AppBase::ReadCommandLine() {
    // The arguments joined into one command line; those holding blanks are
    // quoted so that each stays one parameter.
    std::string text;
    for (const std::string& arg : mCommandLineArgs) {
        if (!text.empty()) text += ' ';
        std::string clean;
        for (char c : arg)
            if (c != '"') clean += c;
        if (clean.find(' ') != std::string::npos)
            text += '"' + clean + '"';
        else
            text += clean;
    }
    // Marks the arguments as read, so StartUp does not parse them again if this was called
    // earlier.
    mCommandLineRead = true;
    if (!text.empty()) ParseCommandLine(text);
}

// Splits the text into name and value pairs in one pass and hands each over as soon as it ends.
// The argument "-changedir=/opt/my game" arrives in quotes as a whole: the name is "-changedir",
// the blank inside the quotes stays in the value, and the closing quote ends the pair.
void AppBase::ParseCommandLine(const std::string& text) {
    std::string name, value;
    bool inQuote = false, inValue = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The last character also ends a pair; it is still added below before the pair is handed
        // over.
        bool endPair = i + 1 == text.size();
        if (c == '"') {
            inQuote = !inQuote;
            if (!inQuote) endPair = true;
        } else if (c == '=' || c == ':') {
            // Every separator is dropped, also inside quotes and values.
            inValue = true;
        } else if (c == ' ' && !inQuote && !inValue && mScreensaverMode && plat::EqualsIgnoreCase(name, "/p")) {
            // In screensaver mode the window number follows "/p" after a blank, so that blank
            // starts the value: "/p 1234" gives the name "/p" and the value "1234".
            inValue = true;
        } else if (c == ' ' && !inQuote) {
            endPair = true;
        } else if (inValue) {
            value += c;
        } else {
            name += c;
        }
        // A blank after a closing quote ends a pair whose name is already empty; nothing is handed
        // over then.
        if (endPair && !name.empty()) {
            HandleCommandLineParam(name, value);
            name.clear();
            value.clear();
            inValue = false;
        }
    }
}

void AppBase::HandleCommandLineParam(const std::string& name, const std::string& value) {
    // The order of arguments counts: without the "scr" extension, "-screensaver" has to stand
    // before "/p" and "/c", or these are refused as invalid and the program exits.
    if (name == "-screensaver") {
        mScreensaverMode = true;
    } else if (mScreensaverMode) {
        if (plat::EqualsIgnoreCase(name, "/p")) {
            // Text that is no decimal number gives 0, which means no preview window.
            mPreviewParent = std::strtoll(value.c_str(), nullptr, 10);
        } else if (plat::EqualsIgnoreCase(name, "/c")) {
            plat::ShowMessageBox("This screen saver has no options that you can set.", "No Options",
                                 plat::kBoxIconInformation, nullptr);
            // StartUp sees the shutdown right after the command line and returns before it makes a
            // window.
            Shutdown();
        }
    } else if (name == "-changedir") {
        mProgramFolder = value;
    } else {
        ShowErrorBoxA("Invalid command line parameter: " + name);
        ExitWithCode(0);
    }
}

void AppBase::HandleAlreadyRunning() {
    if (!mSingleInstance) return;
    // The running copy finds the notice in StepApp, posts it to itself as InstanceNotify and
    // raises its window, while this copy exits with code 0.
    mInstanceMutex->NotifyFirst();
    ExitWithCode(0);
}

void AppBase::ExitWithCode(int code) { std::exit(code); }

void AppBase::GetFullScreenClientSize(int& width, int& height) {
    // A window object that was never created is asked, since this is also needed before the main
    // window exists.
    plat::ScreenArea area = plat::Window().GetWorkArea();
    width = area.right - area.left;
    height = area.bottom - area.top;
}

// ------------------------------------------------------ window and display

void AppBase::PlaceFramedWindow(int areaLeft, int areaTop, int areaRight, int areaBottom, int outerWidth,
                                int outerHeight, int preferredX, int preferredY, int& x, int& y) {
    // A preferred x of -1 means that no position is stored: the window is centred across and has
    // 0.382 of the free height above it. An area of 1000 and a window of 500 give y = 191.
    if (preferredX == -1) {
        x = areaLeft + (areaRight - areaLeft - outerWidth) / 2;
        y = areaTop + int((areaBottom - areaTop - outerHeight) * 0.382);
        return;
    }
    x = preferredX;
    y = preferredY;
    // Keeps a margin of 4 to the area's edges. With an area of 0 to 1000, a width of 300 and a
    // wanted x of 900, the right edge would be at 1200, so x becomes 696. Right and bottom are
    // tested last, so they win for a window that is too large.
    if (x < areaLeft + 4) x = areaLeft + 4;
    if (y < areaTop + 4) y = areaTop + 4;
    if (x + outerWidth >= areaRight - 4) x = areaRight - outerWidth - 4;
    if (y + outerHeight >= areaBottom - 4) y = areaBottom - outerHeight - 4;
}

bool AppBase::MakeWindow(std::string& error) {
    // A screensaver preview draws into the window it was given; where that
    // window cannot be taken it runs in a framed window of its own.
    auto window = std::make_unique<plat::Window>();
    bool embedded = false;
    if (mScreensaverMode && mPreviewParent) {
        std::string why;
        embedded = window->CreateFrom(uint64_t(mPreviewParent), &why);
        if (!embedded) {
            std::string text = "Screensaver preview in a window of its own: " + why;
            std::fprintf(stderr, "%s\n", text.c_str());
            LogScreensaverError(text);
        }
    }
    if (!embedded && !window->Create(mTitle, mWidth, mHeight, !mWindowed, &error)) return false;
    // The program's icon, from the game folder; without it the window keeps
    // the system's.
    plat::ImageData icon;
    if (plat::ReadImage("images/icon", icon, false)) window->SetIcon(icon);
    // Records how this window was really made. mWindowed is the wanted mode and can change before
    // the next window exists, so code that depends on the present window asks mPhysicallyWindowed.
    mPhysicallyWindowed = mWindowed;
    mMainWindow = std::move(window);
    return true;
}

void AppBase::ShowMainWindow(bool activate) {
    if (!mMainWindow) return;
    mMainWindow->Show(activate);
    // Placed once shown: the frame is known then, and SDL places a hidden
    // window again when it maps it.
    if (!mPhysicallyWindowed) return;
    int left, top, right, bottom;
    mMainWindow->GetFrame(left, top, right, bottom);
    plat::ScreenArea area = mMainWindow->GetWorkArea();
    int x, y;
    // The frame is added to the client size, because the placement works with outer sizes.
    PlaceFramedWindow(area.left, area.top, area.right, area.bottom, mWidth + left + right, mHeight + top + bottom,
                      mPreferredX, mPreferredY, x, y);
    mMainWindow->SetOuterPosition(x, y);
}

void AppBase::CreateMainWindow() {
    // Builds the window and its display, also when the screen mode changes. The old display
    // resources go while their window still exists; then queue and widgets are cut off from the
    // old window and its draw buffer before the new one is made.
    if (mDisplay) mDisplay->ReleaseResources();
    if (mMainWindow) {
        mMessageQueue.SetWindow(nullptr);
        DebugOutput(plat::FormatString("DESTROYED HWND: %d\r\n", int(mMainWindow->GetId())));
        mMainWindow.reset();
        if (mWidgetPort) mWidgetPort->SetDrawBuffer(nullptr);
    }
    std::string error;
    if (!MakeWindow(error)) {
        ShowErrorBoxA("Failed to create the main window: " + error);
        ExitWithCode(1);
        return;
    }
    mMessageQueue.SetWindow(mMainWindow.get());
    mMessageQueue.SetCoordinateMapper([this](int& x, int& y) {
        if (mDisplay) mDisplay->MapMouse(x, y);
    });

    // The display object outlives the window; only its resources are made again by InitDisplay.
    if (!mDisplay) mDisplay = CreateDisplay();
    int result = InitDisplay();
    if (mWindowed && result == AppDisplay::kInvalidColorDepth) {
        // Windowed mode has failed here. If full screen failed before as well, no mode is left and
        // the program ends; otherwise full screen is forced.
        if (mFullScreenFailed) {
            ShowErrorBoxA("Please set your desktop color depth to 16 bit.");
            ExitWithCode(1);
            return;
        }
        mForceFullScreen = true;
        SwitchScreenMode(false, false);
        // The nested CreateMainWindow has already done the remaining steps for the new window.
        return;
    }
    if (!mWindowed && (result == AppDisplay::kExclusiveFail || result == AppDisplay::kDisplayChangeFail)) {
        // Remembered so that the windowed attempt, should it fail on colour depth too, does not
        // switch back and forth without end.
        mFullScreenFailed = true;
        SwitchScreenMode(true, false);
    } else if (result != AppDisplay::kOk) {
        ShowErrorBoxA("Failed to initialize Direct3D: " + AppDisplay::ResultName(result) + " ");
        ExitWithCode(1);
        return;
    }

    bool wasActive = mActive;
    mActive = mMainWindow && mMainWindow->HasFocus();
    mSizeMinimized = false;
    // A new window is not minimised. The Size message that minimised the old one muted the sound
    // once, apart from the mute for lost focus, and this takes that one back.
    if (mMinimized) {
        if (mMuteOnLostFocus) Unmute(true);
        mMinimized = false;
        UpdateFocusState();
    }
    if (mActive != wasActive) UpdateFocusState();

    if (mWidgetPort) {
        mWidgetPort->SetDrawBuffer(mDisplay ? mDisplay->GetDrawBuffer() : nullptr);
        mWidgetPort->MarkAllDirty();
    }
    // The Timer messages move mRunStartTick on, and input handling copies that tick as the time of
    // the last input.
    mMessageQueue.SetTimer(100, uint32_t(mFrameTime));
    UpdateScreenSaverPermission();
    if (mScreensaverMode) {
        // The host learns of the desktop's screensaver and monitor power.
        mMessageQueue.SetDesktopWatch(true);
        OnScreensaverWindowCreated();
    }
}

void AppBase::UpdateScreenSaverPermission() {
    // The system screensaver may start over a window once loading is done,
    // never over the full-screen game.
    plat::Window::AllowScreenSaver(mLoadingComplete && mPhysicallyWindowed);
}

AppDisplay* AppBase::CreateDisplay() { return new D3DAppDisplay(this, mCursors.get()); }

D3DInterface* AppBase::GetDisplay() { return mDisplay ? mDisplay->GetD3DInterface() : nullptr; }

void AppBase::OnFatalException() {
    // Only notes the crash and silences the music at the mixer. HandleCrash does the rest when
    // StepApp next runs.
    mCrashed = true;
    if (mSoundManager && mSoundManager->GetMixer()) mSoundManager->GetMixer()->SilenceGroup(plat::MixGroup::Music);
}

void AppBase::HandleCrash() {
    // StepApp calls this each time, so the second flag makes sure the work is done once.
    if (!mCrashed || mCrashHandled) return;
    mCrashHandled = true;
    // The player's music volume stays as stored; only the player is silenced.
    if (mMusicInterface) mMusicInterface->SetMusicVolume(0.0);
    if (mMainWindow) mMainWindow->Hide();
    ApplyCursor();
}

std::string AppBase::GetCrashInfoText() {
    // Seconds since construction, shown as hours, minutes and seconds: 3725 becomes 01:02:05.
    uint32_t s = (Ticks() - mConstructTick) / 1000;
    std::ostringstream thread;
    thread << std::hex << std::uppercase << mMainThreadId;
    return "Product: " + mProductName + "\r\nVersion: " + mVersion + "\r\nTime Loaded: " +
           plat::FormatString("%02u:%02u:%02u", s / 3600, s / 60 % 60, s % 60) +
           "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") + "\r\nPrimary ThreadId: " + thread.str() + "\r\n";
}

int AppBase::InitDisplay() {
    BeforeDisplayInit();
    // Without a display object there is nothing to set up, and that counts as success.
    if (!mDisplay) return AppDisplay::kOk;
    int result = mDisplay->Init(mMainWindow.get(), mPhysicallyWindowed);
    mSyncRefreshRate = mDisplay->GetRefreshRate();
    if (result == AppDisplay::kOk) {
        // The mouse rectangles come from the finished display, so they are set only after Init has
        // succeeded, and before the hook runs.
        if (mWidgetPort) mWidgetPort->SetMouseRects(mDisplay->GetAppRect(), mDisplay->GetPresentRect());
        AfterDisplayInit();
    }
    return result;
}

void AppBase::SwitchScreenMode(bool windowed, bool force) {
    // A forced full screen overrides the request, so asking for a window then changes nothing
    // unless force is set.
    if (mForceFullScreen) windowed = false;
    if (windowed == mWindowed && !force) return;
    mWindowed = windowed;
    // The window is destroyed and made again; pointers to the old window are invalid after this
    // call.
    CreateMainWindow();
    ShowMainWindow(true);
}

void AppBase::ReapplyScreenMode() { SwitchScreenMode(mWindowed, true); }

void AppBase::UpdateFocusState() {
    // Focus here means active and not minimised. Only a change gets past the next test, which
    // keeps each automatic Mute paired with one Unmute however often this is called.
    bool focused = mActive && !mMinimized;
    if (focused == mHasFocus) return;
    mHasFocus = focused;
    if (focused) {
        if (mMuteOnLostFocus) Unmute(true);
        if (mWidgetPort) mWidgetPort->AppGotFocus();
        OnGotFocus();
    } else {
        if (mMuteOnLostFocus) Mute(true);
        if (mWidgetPort) mWidgetPort->AppLostFocus();
        OnLostFocus();
        // The release of a held button may go to another window, so capture and pressed widget are
        // given up now.
        ReleaseMouseCapture();
        if (mWidgetPort) mWidgetPort->ReleasePressedWidget();
    }
}

void AppBase::ReleaseMouseCapture() {
    if (mMainWindow) mMainWindow->SetMouseCapture(false);
}

// --------------------------------------------------------------- main loop

void AppBase::Run() {
    if (mShutdown) return;
    // Runs the main loop to its end. The cursor thread and, if wanted, the loading thread start
    // before the window is shown, so loading is under way when the first frame appears.
    StartCursorThread();
    if (mLoadInThread) StartLoadingThread();
    ShowMainWindow(true);
    uint32_t start = Ticks();
    mInMainLoop = true;
    // Both ticks start at the same value, so idle time is counted from here.
    mLastInputTick = mRunStartTick = start;
    RunMainLoop();
    ProcessDeferredDeletions();
    mInMainLoop = false;
    // The loop can end while loading is still going on; nothing below may run beside that thread.
    WaitForLoadingThread();

    DebugOutput(plat::FormatString("Seconds       = %g\r\n", int32_t(Ticks() - start) / 1000.0));
    DebugOutput(plat::FormatString("Sleep Count   = %d\r\n", mSleepCount));
    DebugOutput(plat::FormatString("Update Count  = %d\r\n", mUpdateCount));
    DebugOutput(plat::FormatString("Draw Count    = %d\r\n", mDrawCount));
    DebugOutput(plat::FormatString("Draw Time     = %d\r\n", mDrawTime));
    DebugOutput(plat::FormatString("Screen Blt    = %d\r\n", mScreenBltTime));
    if (mDrawTime + mScreenBltTime > 0)
        DebugOutput(plat::FormatString("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mDrawTime + mScreenBltTime)));

    AfterMainLoop();
    // Shutdown has usually stored the settings already; this second write takes in what
    // AfterMainLoop changed.
    WriteSettings();
}

void AppBase::RunMainLoop() {
    while (!mShutdown) {
        // The flag only breaks off UpdateUntilDone. Unless mShutdown is set too, it is cleared and
        // the loop goes on.
        if (mExitUpdateLoop) mExitUpdateLoop = false;
        UpdateUntilDone();
    }
}

bool AppBase::UpdateUntilDone() {
    bool updated = false;
    for (;;) {
        // Steps until one update has run and returns true; false means that the loop was told to
        // stop first.
        if (!StepApp(updated)) return false;
        if (updated) return true;
    }
}

bool AppBase::StepApp(bool& updated) {
    updated = false;
    if (mExitUpdateLoop) return false;
    HandleCrash();
    // State 3 marks the end of a cycle, so the next one starts with the messages.
    if (mUpdateState == 3) mUpdateState = 0;
    // A loop run from inside an update or a message handler comes through here again one level
    // deeper. ProcessDeferredDeletions uses the depth to leave alone what the outer levels may
    // still be using.
    ++mUpdateDepth;
    if (mUpdateState == 0) {
        // The signed difference stays right when the tick counter wraps around.
        if (int32_t(Ticks() - mLastCrashInfoTick) >= 1000) {
            mLastCrashInfoTick = Ticks();
            CrashReporter::RefreshAppInfo();
        }
        if (mInstanceMutex && mInstanceMutex->PollNotified()) {
            plat::Message notice;
            notice.kind = plat::MessageKind::InstanceNotify;
            mMessageQueue.Post(notice);
        }
        mMessageQueue.Pump();
        plat::Message message;
        while (!mShutdown && mMessageQueue.Poll(message)) WindowProc(message);
        // One queued message is handled per step, and the state stays 0 until the queue is empty,
        // so an update never runs ahead of waiting input.
        if (mDeferredMessages.empty())
            mUpdateState = 1;
        else
            ProcessDeferredMessages(true);
    } else if (mStepMode == 0) {
        // ProcessFrame's result only tells about sleeping, so the counter shows whether an update
        // ran.
        int before = mUpdateCount;
        ProcessFrame(true);
        updated = mUpdateCount != before;
    } else if (mStepMode == 1) {
        // Step mode 1 runs exactly one update and one draw and then becomes 2.
        mStepMode = 2;
        TryUpdate();
        DoPartialUpdate(1.0f);
        DrawDirtyWidgets();
    } else {
        // While stepping is halted, the loop only sleeps; state 3 brings the next step back to the
        // messages, so a key can still ask for another step.
        SleepMs(uint32_t(mFrameTime));
        mUpdateState = 3;
    }
    --mUpdateDepth;
    return true;
}

bool AppBase::ProcessFrame(bool allowSleep) {
    // Does one phase per call: the update in state 1, the partial update in state 2, otherwise a
    // draw or a sleep. Returns false instead of sleeping if allowSleep is false. A shutdown asked
    // for by another thread is carried out here, on the main thread.
    if (mShutdownRequested) Shutdown();
    // Paced means that the display's refresh sets the speed and not the clock. It needs full
    // screen, a last draw that showed something, and a vertical sync that was not found broken.
    bool paced = mVSyncUpdates && !mLastDrawWasEmpty && !mVSyncBroken && !mPhysicallyWindowed;
    double stepMs, updatesPerStep;
    if (mVSyncUpdates) {
        // At 60 Hz with a multiplier of 1 a step lasts 16.67 ms; with a frame time of 10 it stands
        // for 1.67 updates.
        stepMs = 1000.0 / mSyncRefreshRate / mUpdateMultiplier;
        updatesPerStep = float(1000.0 / (mFrameTime * mSyncRefreshRate));
    } else {
        stepMs = mFrameTime / mUpdateMultiplier;
        updatesPerStep = 1.0;
    }
    if (mUpdateMultiplier > 0) {
        uint32_t now = Ticks();
        int slept = 0;
        if (!paced) UpdateTimeAccumulator();
        bool done = false;
        if (mUpdateState == 1) {
            ++mNonDrawCount;
            // Once loading is complete, updates cannot crowd out drawing: with a multiplier of 1,
            // the step in which the count reaches 10 draws instead and starts the count again.
            bool capped = mNonDrawCount >= int(std::ceil(10 * mUpdateMultiplier)) && mLoadingComplete;
            if (!capped) {
                // A paced update runs at once if no draw is pending, otherwise after three
                // quarters of a step. By the clock, a whole step has to have gathered.
                bool due = paced ? (!mHasPendingDraw || int(stepMs * 0.75) <= mUpdateTimeAcc)
                                 : stepMs <= mUpdateTimeAcc;
                if (due) {
                    // Times about one second's worth of updates, some 100 for a frame time of 10.
                    // If they take 800 ms or less three times running, the display is not holding
                    // the loop back, and pacing goes over to the clock. One slower round resets
                    // the count.
                    if (mUpdateMultiplier == 1.0 && ++mVSyncTestUpdates >= (mFrameTime + 999) / mFrameTime) {
                        if (int32_t(now - mVSyncTestStart) > 800)
                            mVSyncBrokenCount = 0;
                        else if (++mVSyncBrokenCount >= 3)
                            mVSyncBroken = true;
                        mVSyncTestStart = now;
                        mVSyncTestUpdates = 0;
                    }
                    // A refused update leaves the state at 1, so no partial update follows it.
                    if (TryUpdate()) mUpdateState = 2;
                    mHasPendingDraw = true;
                    done = true;
                }
            }
        } else if (mUpdateState == 2) {
            mUpdateState = 3;
            // Gathers the fractions of updates. With 1.67 per step, the first cycle leaves 0.67;
            // the second reaches 1.33, runs one extra update and keeps 0.33.
            mPendingUpdatesAcc += updatesPerStep - 1.0;
            ProcessDeferredDeletions();
            while (mPendingUpdatesAcc >= 1.0) {
                ++mNonDrawCount;
                if (!TryUpdate()) break;
                ProcessDeferredDeletions();
                mPendingUpdatesAcc -= 1.0;
            }
            DoPartialUpdate(float(updatesPerStep));
            ProcessDeferredDeletions();
            // A paced step takes 0.2 ms more off the time and stops at 0. By the clock the exact
            // step is taken off, so the remainder counts towards the next update.
            if (paced)
                mUpdateTimeAcc = std::max(mUpdateTimeAcc - stepMs - double(0.2f), 0.0);
            else
                mUpdateTimeAcc -= stepMs;
            done = true;
        }
        // No update was due, so this cycle ends with the pending draw or, if there is none, with a
        // sleep until the next step.
        if (!done) {
            mUpdateState = 3;
            mNonDrawCount = 0;
            if (mHasPendingDraw) {
                DrawDirtyWidgets();
            } else {
                // A step of 16.67 ms leaves fractions: what is left of the
                // last millisecond is slept, not spun through.
                int ms = int(std::ceil(stepMs - mUpdateTimeAcc));
                if (ms > 0) {
                    if (!allowSleep) return false;
                    ++mSleepCount;
                    SleepMs(uint32_t(ms));
                    slept += ms;
                }
            }
        }
        // During loading the main thread leaves time to the loader: after 20 ms of work without
        // sleep it sleeps 40 ms more, and at most 250 ms.
        if (mYieldToLoading) {
            int spent = int32_t(Ticks() - now) - slept;
            int extra = std::min(2 * spent - slept, 250);
            if (extra >= 0) {
                if (!allowSleep) return false;
                SleepMs(uint32_t(extra));
            }
        }
    }
    ProcessDeferredDeletions();
    return true;
}

void AppBase::UpdateTimeAccumulator() {
    uint32_t t = Ticks();
    // The first call only sets the starting point, since there is no earlier tick to measure from.
    if (mLastTimeCheck != 0) {
        int32_t elapsed = int32_t(t - mLastTimeCheck);
        // The cap limits catching up after a stall: at 10 ms per step, a pause of several seconds
        // causes at most 20 updates.
        mUpdateTimeAcc = std::min(mUpdateTimeAcc + elapsed, 200.0);
    }
    mLastTimeCheck = t;
}

bool AppBase::TryUpdate() {
    if (gYieldToScreensaver) return false;
    // The loader only sets its done flag; completion is handled here, on the updating thread, once
    // and before the first update that follows.
    if (mLoadingThreadDone && !mLoadingComplete) {
        mLoadingComplete = true;
        mYieldToLoading = false;
        UpdateScreenSaverPermission();
        OnLoadingComplete();
    }
    DoOneUpdate();
    return true;
}

void AppBase::DoOneUpdate() {
    plat::ProfileScope profile("Update");
    ++mUpdateCount;
    // A minimised game stops its widgets, but the music goes on being updated.
    if (!mMinimized && mWidgetPort) mWidgetPort->UpdateFrame();
    if (mMusicInterface) mMusicInterface->UpdateMusic();
}

void AppBase::DoPartialUpdate(float fraction) {
    // Fractional updates are used only in vertical sync mode, where a step is not a whole number
    // of updates.
    if (mVSyncUpdates && !mMinimized && mWidgetPort) mWidgetPort->UpdateFrameF(fraction);
}

// The depth at the time of the request is stored with the widget and decides when it may be
// deleted.
void AppBase::DeferDelete(Widget* widget) { mDeferredDeletes.emplace_back(mUpdateDepth, widget); }

void AppBase::ProcessDeferredDeletions() {
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        // A widget queued at depth 1 is kept while a nested loop runs at depth 2, because the code
        // at depth 1 may still use it. It goes once the depth is back at 1 or lower.
        if (mUpdateDepth > it->first) {
            ++it;
            continue;
        }
        // Deleted before its entry goes: children it queues as it dies are
        // appended behind the entry and so still reached by this walk.
        if (mWidgetPort) mWidgetPort->DeleteWidget(it->second);
        it = mDeferredDeletes.erase(it);
    }
}

void AppBase::Shutdown() {
    // Another thread only leaves a request, which ProcessFrame picks up. Before StartUp no main
    // thread is known, and any thread may shut down.
    if (mMainThreadId != std::thread::id() && std::this_thread::get_id() != mMainThreadId) {
        mShutdownRequested = true;
        return;
    }
    // The exchange lets only the first call through, so window close, error paths and destructor
    // may all call this.
    if (mShutdown.exchange(true)) return;
    mExitUpdateLoop = true;
    // The loading thread stops at the next item of the file it reads.
    StopReading(true);
    BeforeShutdown();
    while (mCursorThreadRunning) SleepMs(10);
    if (mMusicInterface) mMusicInterface->StopAllMusic();
    if (mMainWindow) mMainWindow->Hide();
    // Only settings that were read are written; otherwise the defaults would replace the stored
    // values.
    if (mSettingsRead) WriteSettings();
}

// ----------------------------------------------------- drawing and display

bool AppBase::DrawDirtyWidgets() {
    // After a failed present, drawing widgets would be wasted; Redraw tries to bring the display
    // back instead.
    if (gRedrawFailing) {
        Redraw();
        mHasPendingDraw = false;
        mLastDrawWasEmpty = true;
        return false;
    }
    if (mShowOverlay) {
        if (!mOverlay) mOverlay = std::make_unique<DebugOverlay>(this);
        Point mouse = mWidgetPort ? mWidgetPort->GetLastMousePosition() : Point();
        mOverlay->Update(mOverlayMode, mouse.mX, mouse.mY);
    }
    uint32_t now = Ticks();
    // Checked about once a second and ahead of the yield test, because this watch is also what
    // ends the yielding.
    if (int32_t(now - gLastScreensaverWatchTick) > 1000) {
        gLastScreensaverWatchTick = now;
        WatchScreensaverTimeout(now);
    }
    if (gYieldToScreensaver) {
        mHasPendingDraw = false;
        mLastDrawWasEmpty = true;
        return false;
    }
    // If nothing was shown for a second, everything is drawn anew.
    if (int32_t(now - mLastDrawTick) >= 1000 && mWidgetPort) mWidgetPort->MarkAllDirty();

    // Keeps Redraw from presenting a half-drawn frame if a paint message comes in meanwhile.
    mDrawing = true;
    bool drew = false;
    {
        plat::ProfileScope profile("Draw");
        drew = (mWidgetPort && mWidgetPort->DrawScreen()) || mForceDraw;
    }
    mDrawing = false;

    // A frame drawn before mNextDrawTick is not presented and counts as an empty draw.
    if (drew && int32_t(now - mNextDrawTick) >= 0) {
        mLastDrawWasEmpty = false;
        ++mDrawCount;
        mDrawTime += int32_t(Ticks() - now);
        Image* drawBuffer = mDisplay ? mDisplay->GetDrawBuffer() : nullptr;
        if (mShowOverlay && mOverlay && drawBuffer) {
            Image* overlay = mOverlay->GetImage();
            Graphics g(drawBuffer);
            g.DrawImage(overlay, mWidth - overlay->mWidth - 10, mHeight - overlay->mHeight - 10);
        }
        // In a window the refresh is imitated by sleeping out the interval: at 60 Hz that is 16 ms
        // since the last draw.
        if (mWaitForVSync && mPhysicallyWindowed && mDisplay) {
            int interval = 1000 / std::max(1, mDisplay->GetRefreshRate());
            int since = int32_t(Ticks() - mLastDrawTick);
            if (since < interval) SleepMs(uint32_t(interval - since));
        }
        mLastDrawTick = Ticks();
        Redraw();
        UpdateTimeAccumulator();
        uint32_t after = Ticks();
        mScreenBltTime = int32_t(after - mLastDrawTick);
        if (mLoadingStarted && !mLoadingThreadDone) {
            // Frames are spaced out while loading: a draw of 20 ms puts the next one 55 ms after
            // the previous target, and a quick one counts as 15 ms, giving 50. A target that has
            // already passed becomes the present tick.
            int d = std::max(int32_t(after - now), 15);
            mNextDrawTick += uint32_t(d + 35);
            if (int32_t(mNextDrawTick - after) <= 0) mNextDrawTick = after;
        } else {
            mNextDrawTick = after;
        }
        mHasPendingDraw = false;
        mForceDraw = false;
        return true;
    }
    mHasPendingDraw = false;
    mLastDrawWasEmpty = true;
    return false;
}

void AppBase::Redraw() {
    // Presents the draw buffer and, if that fails, tries to rebuild the display. A successful
    // present ends the failing state.
    if (mDrawing || mShutdown || gYieldToScreensaver) return;
    if (!mDisplay) return;
    plat::ProfileScope profile("Present");
    if (mDisplay->Redraw()) {
        if (gRedrawFailing) {
            gRedrawFailing = false;
            gLastDisplayRetryTick = 0;
        }
        return;
    }
    gRedrawFailing = true;
    uint32_t t = Ticks();
    bool shownMinimized = mMainWindow && mMainWindow->IsMinimized();
    // An active window tries again at each call; an inactive one waits over a second between
    // attempts, and only if it is framed. A minimised window does not try at all.
    bool retry = mActive || (int32_t(t - gLastDisplayRetryTick) > 1000 && mPhysicallyWindowed);
    if (!retry || shownMinimized || mMinimized) return;
    gLastDisplayRetryTick = t;
    // The widgets must not draw into a buffer that is about to be released.
    if (mWidgetPort) mWidgetPort->SetDrawBuffer(nullptr);
    if (mWindowed) {
        int fullWidth = 0, fullHeight = 0;
        GetFullScreenClientSize(fullWidth, fullHeight);
        // The desktop may have shrunk since start-up. A window that no longer fits goes to full
        // screen, or the program ends if full screen has already failed.
        if (fullWidth > 0 && fullHeight > 0 && (mWidth >= fullWidth || mHeight >= fullHeight)) {
            if (mFullScreenFailed) {
                ShowErrorBoxA("Please set your desktop color depth to 16 bit.");
                Shutdown();
            } else {
                mForceFullScreen = true;
                SwitchScreenMode(false, false);
            }
            return;
        }
    }
    mDisplay->ReleaseResources();
    if (InitDisplay() != AppDisplay::kOk) return;
    if (mWidgetPort) {
        mWidgetPort->SetDrawBuffer(mDisplay->GetDrawBuffer());
        mWidgetPort->MarkAllDirty();
    }
}

bool AppBase::ReadScreensaverSettings(int& timeoutSeconds, bool& enabled) {
    // The X server's screensaver timeout; with no X server the watch stays off.
    plat::DesktopScreensaver saver;
    plat::ReadDesktopScreensaver(saver);
    timeoutSeconds = saver.timeoutSeconds;
    enabled = saver.timeoutSeconds > 0;
    return true;
}

bool AppBase::IsSystemScreensaverRunning() {
    plat::DesktopScreensaver saver;
    return plat::ReadDesktopScreensaver(saver) && saver.running;
}

void AppBase::WatchScreensaverTimeout(uint32_t now) {
    // Used only for a framed window, since the full-screen game does not allow the desktop's
    // screensaver.
    if (!mPhysicallyWindowed || mScreensaverMode) return;
    if (int32_t(now - gLastScreensaverCheckTick) > 10000 || gLastScreensaverCheckTick == 0) {
        gLastScreensaverCheckTick = now;
        int timeout = 0;
        bool enabled = false;
        if (ReadScreensaverSettings(timeout, enabled)) {
            // Stops two seconds ahead of the desktop's timeout, but not before one second: 600 s
            // gives 598000 ms.
            gScreensaverTimeoutMs = uint32_t(std::max(timeout - 2, 1)) * 1000;
            gScreensaverActive = enabled;
            // With the desktop's screensaver switched off, a game that stands still has to go on
            // at once.
            if (!enabled) gYieldToScreensaver = false;
        }
    }
    if (!gScreensaverActive) return;
    int32_t idle = int32_t(now - mLastInputTick);
    if (gYieldToScreensaver) {
        // The game resumes only when the screensaver is gone and there has been input again; then
        // the whole window is drawn anew.
        if (IsSystemScreensaverRunning()) return;
        if (idle < int32_t(gScreensaverTimeoutMs)) {
            gYieldToScreensaver = false;
            if (mWidgetPort) mWidgetPort->MarkAllDirty();
        }
    } else if (idle > int32_t(gScreensaverTimeoutMs)) {
        gYieldToScreensaver = true;
    }
}

// --------------------------------------------------------- window messages

void AppBase::WindowProc(const plat::Message& message) {
    using plat::MessageKind;
    // Sorts incoming messages: paint, instance notice and system commands are handled at once,
    // nearly all others are queued for HandleDeferredMessage. In screensaver mode a filter may
    // take a message first.
    if (mScreensaverMode && FilterScreensaverMessage(message)) return;
    switch (message.kind) {
    case MessageKind::Paint:
        if (mStartedUp && !mCrashed && mInMainLoop) Redraw();
        return;
    case MessageKind::InstanceNotify:
        OnInstanceNotify(message.param1, message.param2);
        return;
    case MessageKind::Activate:
        // The flag changes at once, but the message is queued as well, so focus handling keeps its
        // place among the other messages.
        mActive = message.active;
        break;
    case MessageKind::SysCommand:
        HandleSysCommand(message);
        return;
    default:
        break;
    }
    // While a popup is open over the full-screen game, messages are dropped here, so clicks and
    // keys do not reach the widgets later.
    if (mPopupOpen) return;
    // Alt+F4 goes on to the window's close command.
    bool altF4 = message.kind == MessageKind::SysKeyDown && message.key == plat::kKeyF4;
    bool keep = true;
    if (!mDeferredMessages.empty()) {
        // Nothing is queued behind a Close, and a Timer directly behind another Timer adds
        // nothing. Without this, a slow frame would pile up timer messages.
        MessageKind newest = mDeferredMessages.back().kind;
        if (newest == MessageKind::Close) keep = false;
        if (message.kind == MessageKind::Timer && newest == MessageKind::Timer) keep = false;
    }
    // One waiting display change is enough, wherever it stands in the queue.
    if (keep && message.kind == MessageKind::DisplayChange) {
        for (const plat::Message& queued : mDeferredMessages)
            if (queued.kind == MessageKind::DisplayChange) keep = false;
    }
    if (keep) mDeferredMessages.push_back(message);
    if (message.kind == MessageKind::Size) mSizeMinimized = message.size == plat::SizeState::Minimized;
    if (message.kind == MessageKind::Close) OnCloseRequested();
    if (altF4) HandleSysCommand(CloseCommand());
}

plat::Message AppBase::CloseCommand() {
    plat::Message close;
    close.kind = plat::MessageKind::SysCommand;
    close.command = plat::SysCommandKind::Close;
    return close;
}

void AppBase::HandleSysCommand(const plat::Message& message) {
    switch (message.command) {
    case plat::SysCommandKind::MonitorPower:
        // At least 1, so a recorded tick differs from the initial 0 even if the clock stands at 0.
        gLastMonitorPowerTick = std::max<uint32_t>(Ticks(), 1);
        break;
    case plat::SysCommandKind::Close: {
        // The close command becomes the window's close, as on any desktop.
        plat::Message close;
        close.kind = plat::MessageKind::Close;
        // Goes back through WindowProc, so a close command is queued like a click on the window's
        // close button.
        WindowProc(close);
        break;
    }
    default:
        // Window switching and the desktop's screensaver are the desktop's
        // own; whether the screensaver may start over the window is told to
        // the desktop beforehand (UpdateScreenSaverPermission).
        break;
    }
}

bool AppBase::ProcessDeferredMessages(bool one) {
    plat::ProfileScope profile("Messages");
    while (!mDeferredMessages.empty()) {
        // Copied and removed before it is handled, since the handler may add messages or run a
        // loop that works on the same queue.
        plat::Message message = mDeferredMessages.front();
        mDeferredMessages.pop_front();
        HandleDeferredMessage(message);
        // The shutdown comes after the handler, and Close is the last message that was queued.
        if (message.kind == plat::MessageKind::Close) Shutdown();
        if (one) break;
    }
    return !mDeferredMessages.empty();
}

void AppBase::HandleDeferredMessage(const plat::Message& m) {
    using plat::MessageKind;
    AppWidgetManager* wm = mWidgetPort.get();
    switch (m.kind) {
    case MessageKind::Move:
        // Only the place of a framed window that is not minimised is worth storing; it becomes the
        // preferred position in the settings.
        if (mWindowed && mPhysicallyWindowed && mMainWindow && !mMainWindow->IsMinimized()) {
            mPreferredX = m.x;
            mPreferredY = m.y;
        }
        break;
    case MessageKind::Size: {
        bool minimised = m.size == plat::SizeState::Minimized;
        // Acts only on a change, so the mute for minimising is counted once and taken back once.
        if (!mShutdown && minimised != mMinimized) {
            mMinimized = minimised;
            if (minimised) {
                if (mMuteOnLostFocus) Mute(true);
            } else {
                if (mMuteOnLostFocus) Unmute(true);
                if (wm) wm->MarkAllDirty();
            }
        }
        UpdateFocusState();
        // Maximising the window is taken as the wish for full screen.
        if (m.size == plat::SizeState::Maximized) SwitchScreenMode(false, false);
        break;
    }
    case MessageKind::DisplayChange:
        if (wm) {
            wm->SysColorChangedAll();
            wm->MarkAllDirty();
        }
        break;
    case MessageKind::Activate:
        if (mCrashed || mShutdown) break;
        UpdateFocusState();
        if (mActive && !mWindowed && wm) wm->MarkAllDirty();
        // Losing the activation while an address is being opened is taken as the sign that the
        // browser has come up.
        if (mOpeningUrl && !mActive) OnUrlOpened(mOpeningUrlText);
        break;
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
        // Input is stamped with the tick of the last Timer message, not with the clock.
        mLastInputTick = mRunStartTick;
        // Alt+Enter changes the screen mode, unless full screen is forced or has failed. The
        // window is replaced, so the held keys are forgotten; their release may have gone to the
        // old window.
        if (m.kind == MessageKind::SysKeyDown && m.key == plat::kKeyEnter && !mForceFullScreen &&
            !mFullScreenFailed) {
            SwitchScreenMode(!mWindowed, false);
            ClearKeyStates();
            break;
        }
        // Ctrl+Alt+D switches the debug keys on and off. While they are on, a key that
        // HandleDebugKey accepts does not reach the widgets.
        if (m.key == 'D' && wm && wm->IsKeyDown(plat::kKeyControl) && wm->IsKeyDown(plat::kKeyAlt)) {
            PlayConfirmSound();
            mDebugKeysEnabled = !mDebugKeysEnabled;
        }
        if (mDebugKeysEnabled && HandleDebugKey(m.key)) break;
        if (wm) wm->KeyDown(m.key);
        break;
    case MessageKind::KeyUp:
    case MessageKind::SysKeyUp:
        mLastInputTick = mRunStartTick;
        if (wm) wm->KeyUp(m.key);
        break;
    case MessageKind::Char:
        mLastInputTick = mRunStartTick;
        if (wm) wm->KeyChar(char(m.ch));
        break;
    case MessageKind::Timer: {
        if (mCrashed || !mInMainLoop) break;
        uint32_t now = Ticks();
        // A gap of more than 500 ms between timers starts a new stretch, so mTimerRunStartTick
        // holds the start of the latest run without a long pause.
        if (int32_t(now - mRunStartTick) > 500) mTimerRunStartTick = now;
        mRunStartTick = now;
        WatchUrlOpening(now);
        break;
    }
    case MessageKind::MouseLeave:
        if (mCrashed || !mMouseInWindow) break;
        if (wm) {
            int x = m.x, y = m.y;
            wm->RemapMouse(x, y);
            wm->MouseExit(x, y);
        }
        mMouseInWindow = false;
        ApplyCursor();
        break;
    case MessageKind::MouseMove:
    case MessageKind::MouseDown:
    case MessageKind::MouseUp: {
        if (mCrashed) break;
        int x = m.x, y = m.y;
        // The pointer is published with the message's own coordinates, before they are remapped
        // for the widgets.
        PublishPointer(x, y);
        if (wm) wm->RemapMouse(x, y);
        mLastInputTick = mRunStartTick;
        // A move goes ahead of each press and release, so the widget under the pointer is up to
        // date when the button event arrives.
        if (wm) wm->MouseMove(x, y);
        if (!mMouseInWindow) {
            mMouseInWindow = true;
            ApplyCursor();
        }
        if (m.kind == MessageKind::MouseDown) {
            if (mMainWindow) {
                // Without a window manager nothing else gives the window the keyboard.
                if (!mMainWindow->HasFocus()) mMainWindow->TakeFocus();
                mMainWindow->SetMouseCapture(true);
            }
            if (wm) wm->MouseDown(x, y, m.clicks);
        } else if (m.kind == MessageKind::MouseUp) {
            // Turns the click code into the bit of its button: 1 gives 1, -1 gives 2, others give
            // 4.
            int bit = m.clicks == 1 ? 1 : m.clicks == -1 ? 2 : 4;
            int held = wm ? wm->GetDownButtons() : 0;
            // Capture lasts until the last button is up: with buttons 1 and 2 held (3), releasing
            // 1 leaves 2 and keeps it.
            if ((held & ~bit) == 0) ReleaseMouseCapture();
            if (wm) wm->MouseUp(x, y, m.clicks);
        }
        break;
    }
    case MessageKind::MouseWheel:
        // One notch of the wheel is 120, so 240 reaches the widgets as 2; less than a notch
        // becomes 0.
        if (wm) wm->MouseWheel(int(int8_t(m.wheel / 120)));
        break;
    default:
        break;
    }
}

void AppBase::PlayConfirmSound() {
    if (!mSoundManager) return;
    // The sound is loaded at its first use. An id of 0 means not yet tried and -1 means failed, so
    // a missing file is not looked for again.
    if (mConfirmSoundId == 0) {
        int id = mSoundManager->GetFreeSoundId();
        if (id <= 0 || !mSoundManager->LoadSoundAt(id, "sounds/confirm")) {
            mConfirmSoundId = -1;
            return;
        }
        mConfirmSoundId = id;
    }
    if (mConfirmSoundId > 0) PlaySound(mConfirmSoundId);
}

void AppBase::ResetFrameTiming() {
    // Called after a pause such as a message box, so the time spent there is not made up with a
    // burst of updates.
    mLastTimeCheck = Ticks();
    mUpdateTimeAcc = 0;
}

void AppBase::ClearKeyStates() {
    if (mWidgetPort) mWidgetPort->ClearKeyStates();
}

bool AppBase::IsHandledSysChar(int ch) { return ch == '\r' || ch == 'r' || ch == 'R'; }

bool AppBase::IsMainWindowEnabled() { return !mWindowDisabled; }

void AppBase::OnInstanceNotify(intptr_t param1, intptr_t /*param2*/) {
    // Only a notice with a first parameter of 0 brings the window to the front.
    if (param1 != 0 || !mMainWindow) return;
    if (mMainWindow->IsMinimized()) mMainWindow->Restore();
    mMainWindow->Raise();
}

// ----------------------------------------------------------------- cursors

void AppBase::SetCursorImage(int kind, Image* image) {
    if (kind < 0 || kind >= NUM_CURSORS) return;
    mCursorImages[kind] = image;
    ApplyCursor();
}

void AppBase::SetCursorType(int kind) {
    // A screensaver ignores the wanted kind: the preview shows the pointer, full screen shows
    // none.
    if (mScreensaverMode) kind = mPreviewParent ? CURSOR_POINTER : CURSOR_NONE;
    mCursorType = kind;
    ApplyCursor();
}

void AppBase::ShowHiddenCursor() {
    if (mCursorType == CURSOR_NONE) SetCursorType(CURSOR_POINTER);
}

void AppBase::SetCustomCursorsEnabled(bool enabled) {
    mCustomCursorsEnabled = enabled;
    ApplyCursor();
}

void AppBase::ApplyCursor() {
    if (!mDisplay) return;
    Image* overlay = nullptr;
    plat::CursorShape shape = plat::CursorShape::Arrow;
    // After a crash, or with the pointer outside the window, the plain arrow is used and no image.
    if (!mCrashed && mMouseInWindow) {
        Image* image = mCursorType >= 0 && mCursorType < NUM_CURSORS ? mCursorImages[mCursorType] : nullptr;
        // CURSOR_CUSTOM shows its image even with custom cursors switched off. With an image, the
        // system shape is hidden so that there are not two pointers.
        if (image && (mCustomCursorsEnabled || mCursorType == CURSOR_CUSTOM)) {
            overlay = image;
            shape = plat::CursorShape::None;
        } else {
            shape = plat::Cursors::ShapeForKind(mCursorType);
        }
    }
    // Where the presenter shows images as the system pointer, the image
    // wins over the shape set here.
    bool changed = mDisplay->SetCursorImage(overlay);
    if (mCursors) mCursors->SetShape(shape);
    // A changed cursor image makes the next draw count as drawn even if no widget is dirty.
    if (changed) mForceDraw = true;
}

// --------------------------------------------------------- message boxes

void AppBase::BeginPopup(int& cursorType, bool& customCursors) {
    // Only a full-screen display needs preparing. Otherwise the caller's values stay as they are,
    // so callers fill them with the current state first.
    if (mPhysicallyWindowed || !mDisplay || !mDisplay->HasDeviceSystem()) return;
    mPopupOpen = true;
    cursorType = GetCursorType();
    ShowHiddenCursor();
    customCursors = mCustomCursorsEnabled;
    SetCustomCursorsEnabled(false);
}

void AppBase::EndPopup(int cursorType, bool customCursors) {
    // The same test as in BeginPopup, so cursor type and custom cursors are restored only where
    // they were changed.
    if (!mPhysicallyWindowed && mDisplay && mDisplay->HasDeviceSystem()) {
        mPopupOpen = false;
        SetCursorType(cursorType);
        SetCustomCursorsEnabled(customCursors);
    }
    ResetFrameTiming();
    // Input that came in while the box was open is thrown away, and keys and pressed widgets are
    // reset, since their release may have gone to the box.
    mMessageQueue.DiscardInput();
    ClearKeyStates();
    if (mWidgetPort && mWidgetPort->GetDownButtons() != 0) {
        mWidgetPort->ReleasePressedWidget();
        ReleaseMouseCapture();
    }
}

int AppBase::ShowMessageBoxA(const std::string& text, const std::string& caption, unsigned flags) {
    // A screensaver must not wait for an answer, so the text is logged and the answer is OK.
    if (mScreensaverMode) {
        LogScreensaverError(text);
        return plat::kAnswerOk;
    }
    if (!plat::MainThread::IsCurrent()) {
        // The box and the cursor handling around it belong to the main thread.
        int answer = plat::DefaultMessageBoxAnswer(flags);
        if (!plat::MainThread::Call([&] { answer = ShowMessageBoxA(text, caption, flags); }))
            std::fprintf(stderr, "%s: %s\n", plat::Cp1252ToUtf8(caption).c_str(), plat::Cp1252ToUtf8(text).c_str());
        return answer;
    }
    int cursor = mCursorType;
    bool custom = mCustomCursorsEnabled;
    BeginPopup(cursor, custom);
    int answer = plat::ShowMessageBox(text, caption, flags, mMainWindow.get());
    EndPopup(cursor, custom);
    return answer;
}

int AppBase::ShowMessageBoxW(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    return ShowMessageBoxA(WideToText(text), WideToText(caption), flags);
}

void AppBase::ShowErrorBoxA(const std::string& text) {
    if (mScreensaverMode) {
        LogScreensaverError(text);
        return;
    }
    if (!plat::MainThread::IsCurrent()) {
        if (!plat::MainThread::Call([&] { ShowErrorBoxA(text); }))
            std::fprintf(stderr, "FATAL ERROR: %s\n", plat::Cp1252ToUtf8(text).c_str());
        return;
    }
    int cursor = mCursorType;
    bool custom = mCustomCursorsEnabled;
    BeginPopup(cursor, custom);
    // No box is shown after shutdown, but BeginPopup and EndPopup still run as a pair.
    if (!mShutdown) plat::ShowMessageBox(text, "FATAL ERROR", plat::kBoxIconError, mMainWindow.get());
    EndPopup(cursor, custom);
}

void AppBase::ShowErrorBoxW(const std::wstring& text) { ShowErrorBoxA(WideToText(text)); }

int AppBase::GetDialogCount() { return int(mDialogMap.size()); }

Dialog* AppBase::GetDialog(int id) {
    auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void AppBase::AddDialog(Dialog* dialog) { AddDialogWithId(dialog->mId, dialog); }

void AppBase::AddDialogWithId(int id, Dialog* dialog) {
    // An id belongs to one dialog at a time; an earlier one with the same id is closed first.
    KillDialogById(id);
    // A dialog without a width gets half the screen, centred, with its top a fifth of the way
    // down: on 800 x 600 it is 400 wide at 200, 120.
    if (dialog->mWidth == 0) {
        int w = mWidth / 2;
        int h = dialog->GetPreferredHeight(w);
        dialog->Resize((mWidth - w) / 2, mHeight / 5, w, h);
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    if (!mWidgetManager) return;
    mWidgetManager->AddWidget(dialog);
    // Adding the widget may already have led to its removal, so it becomes modal only if it is
    // still attached.
    if (dialog->IsModal() && dialog->mWidgetManager == mWidgetManager) {
        mWidgetManager->AddBaseModal(dialog);
        OnDialogAdded();
    }
}

bool AppBase::KillDialog(Dialog* dialog) { return KillDialogByIdEx(dialog->mId, true, true); }

bool AppBase::KillDialogByIdEx(int id, bool removeFromWidgets, bool deleteDialog) {
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end()) return false;
    Dialog* dialog = it->second;
    auto listed = std::find(mDialogList.begin(), mDialogList.end(), dialog);
    // Taken off both lists before the widget is removed, so code called by the removal no longer
    // finds the dialog.
    if (listed != mDialogList.end()) mDialogList.erase(listed);
    mDialogMap.erase(it);
    // Set before RemoveWidget. The dialog is still used below, so its deletion has to be a
    // deferred one.
    if (deleteDialog) dialog->mDeleteWhenRemoved = true;
    if ((removeFromWidgets || deleteDialog) && mWidgetManager) mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        OnDialogRemoved();
        if (mWidgetManager) mWidgetManager->RemoveBaseModal(dialog);
    }
    return true;
}

void AppBase::KillDialogById(int id) { KillDialogByIdEx(id, true, true); }

Font* AppBase::CreateSysFont(const std::string& face, int pointSize, bool bold) {
    return new SysFont(this, face, pointSize, 0, bold, false, false);
}

void AppBase::CopyToClipboard(const std::string& text) { plat::SetClipboardText(text); }

std::string AppBase::GetClipboardText() { return plat::GetClipboardText(); }

void AppBase::DialogButtonPress(int dialogId, int buttonId) {
    // The dialog's two standard buttons are reported under ids made from the dialog's own: for
    // dialog 5, button 1000 becomes 2005 and button 1001 becomes 3005. Other buttons are not
    // passed on.
    if (buttonId == 1000)
        ButtonPress(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonPress(dialogId + 3000);
}

void AppBase::DialogButtonDepress(int dialogId, int buttonId) {
    if (buttonId == 1000)
        ButtonDepress(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonDepress(dialogId + 3000);
}

// ------------------------------------------------------------ volumes

void AppBase::PlaySound(int id) {
    if (!mSoundManager) return;
    if (plat::SoundInstance* instance = mSoundManager->GetSoundInstance(id)) instance->Play(false, true);
}

void AppBase::PlaySoundPan(int id, int pan) {
    if (!mSoundManager) return;
    if (plat::SoundInstance* instance = mSoundManager->GetSoundInstance(id)) {
        // The pan stays set on the instance, so it has to be set before playing.
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

bool AppBase::IsMuted() { return mMuteCount > 0; }

void AppBase::Mute(bool automatic) {
    // Mutes are counted, so the sound returns only when each one has been taken back. Automatic
    // ones, from focus and minimising, are also counted apart, so WriteSettings can leave them
    // out.
    ++mMuteCount;
    if (automatic) ++mAutoMuteCount;
    // Setting the stored volume again makes the setter apply 0 or the real value, as the count now
    // demands.
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void AppBase::Unmute(bool automatic) {
    if (mMuteCount <= 0) return;
    --mMuteCount;
    if (automatic) --mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

double AppBase::GetMusicVolume() { return mMusicVolume; }
double AppBase::GetSfxVolume() { return mSfxVolume; }

void AppBase::SetMusicVolume(double volume) {
    // The wanted volume is kept even while muted; only the player gets 0.
    mMusicVolume = volume;
    if (mMusicInterface) mMusicInterface->SetMusicVolume(IsMuted() ? 0.0 : volume);
}

void AppBase::SetSfxVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager) mSoundManager->SetVolume(IsMuted() ? 0.0 : volume);
}

double AppBase::GetMasterVolume() { return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0; }

void AppBase::SetMasterVolume(double volume) {
    if (mSoundManager) mSoundManager->SetMasterVolume(volume);
}

double AppBase::GetLoadingProgress() {
    if (mLoadingComplete) return 1.0;
    // Read once, so the test for 0 and the division use the same number. 3 of 12 items give 0.25.
    int total = mLoadingTotal;
    if (!mLoadingStarted || total == 0) return 0.0;
    return std::min(double(mLoadingDone) / total, 1.0);
}

// ------------------------------------------------------------ settings

plat::SettingsStore& AppBase::Settings() { return mSettingsStore ? *mSettingsStore : plat::SettingsStore::User(); }

std::string AppBase::KeyPath(const std::string& name, std::string& valueName) const {
    std::string path = plat::RemoveTrailingSlash(mRegistryRoot + mRegistryKey);
    // Splits off a subkey: "Slots\First" adds "\Slots" to the path and leaves "First" as the
    // value's name.
    size_t split = name.find_last_of('\\');
    if (split == std::string::npos) {
        valueName = name;
    } else {
        path += "\\" + name.substr(0, split);
        valueName = name.substr(split + 1);
    }
    return path;
}

bool AppBase::RegistryWrite(const std::string& name, uint32_t type, const uint8_t* data, uint32_t size) {
    // Without a key nothing is stored and false is returned.
    if (mRegistryKey.empty()) return false;
    std::string valueName;
    std::string key = KeyPath(name, valueName);
    plat::SettingsStore& store = Settings();
    // An integer type with a size other than 4 is not read as an integer; it falls through and is
    // stored as plain bytes.
    if (type == REG_DWORD && size == 4) {
        int32_t value = 0;
        std::memcpy(&value, data, 4);
        return store.WriteInteger(key, valueName, value);
    }
    if (type == REG_SZ) return store.WriteString(key, valueName, std::string(reinterpret_cast<const char*>(data), size));
    return store.WriteBytes(key, valueName, std::vector<uint8_t>(data, data + size));
}

bool AppBase::RegistryWriteString(const std::string& name, const std::string& value) {
    return RegistryWrite(name, REG_SZ, reinterpret_cast<const uint8_t*>(value.data()), uint32_t(value.size()));
}

bool AppBase::RegistryWriteInteger(const std::string& name, int value) {
    uint8_t data[4];
    std::memcpy(data, &value, 4);
    return RegistryWrite(name, REG_DWORD, data, 4);
}

bool AppBase::RegistryWriteBoolean(const std::string& name, bool value) {
    return RegistryWriteInteger(name, value ? 1 : 0);
}

bool AppBase::RegistryReadFromKey(const std::string& name, uint32_t& type, uint8_t* data, uint32_t& size, int root) {
    // Looks for the value as integer, string and bytes in turn and sets the type to match. On
    // entry size is the buffer's capacity, on success the length stored. Roots other than 0 are
    // not supported and give false.
    if (mRegistryKey.empty() || root != 0) return false;
    std::string valueName;
    std::string key = KeyPath(name, valueName);
    plat::SettingsStore& store = Settings();
    int integer = 0;
    std::string text;
    std::vector<uint8_t> bytes;
    if (store.ReadInteger(key, valueName, integer)) {
        type = REG_DWORD;
        bytes.resize(4);
        std::memcpy(bytes.data(), &integer, 4);
    } else if (store.ReadString(key, valueName, text)) {
        type = REG_SZ;
        bytes.assign(text.begin(), text.end());
    } else if (store.ReadBytes(key, valueName, bytes)) {
        type = REG_BINARY;
    } else {
        return false;
    }
    // A value that does not fit is refused as a whole, with buffer and size unchanged.
    if (bytes.size() > size) return false;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    size = uint32_t(bytes.size());
    return true;
}

bool AppBase::RegistryRead(const std::string& name, uint32_t& type, uint8_t* data, uint32_t& size) {
    return RegistryReadFromKey(name, type, data, size, 0);
}

bool AppBase::RegistryReadString(const std::string& name, std::string& value) {
    uint8_t buffer[1024] = {};
    // Strings of up to 1023 bytes can be read; longer ones fail and are not cut short.
    uint32_t size = 1023;
    uint32_t type = REG_NONE;
    if (!RegistryRead(name, type, buffer, size) || type != REG_SZ) return false;
    std::string text(reinterpret_cast<const char*>(buffer), size);
    // The text ends at its first zero byte, so a stored terminator does not become part of the
    // string.
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    value = text;
    return true;
}

bool AppBase::RegistryReadInteger(const std::string& name, int& value) {
    uint8_t buffer[4];
    uint32_t size = 4;
    uint32_t type = REG_NONE;
    // A value stored as another type fails, and the caller's variable keeps what it had;
    // ReadSettings relies on that for its defaults.
    if (!RegistryRead(name, type, buffer, size) || type != REG_DWORD || size != 4) return false;
    std::memcpy(&value, buffer, 4);
    return true;
}

bool AppBase::RegistryReadBoolean(const std::string& name, bool& value) {
    int integer = 0;
    if (!RegistryReadInteger(name, integer)) return false;
    value = integer != 0;
    return true;
}

void AppBase::ReadSettings() {
    // Allows Shutdown to write the settings back. It is set even without a key, in which case the
    // writes fail.
    mSettingsRead = true;
    if (mRegistryKey.empty()) return;
    // The stored file is outside input: volumes and mute are kept in range.
    int value = 0;
    // Volumes are stored in hundredths: 85 becomes 0.85, and 250 is limited to 1.
    if (RegistryReadInteger("MusicVolume", value)) mMusicVolume = std::clamp(value / 100.0, 0.0, 1.0);
    if (RegistryReadInteger("SfxVolume", value)) mSfxVolume = std::clamp(value / 100.0, 0.0, 1.0);
    if (RegistryReadInteger("Muted", value)) mMuteCount = std::clamp(value, 0, 1);
    // The stored number is 0 for a window and 1 for full screen, the reverse of the flag.
    if (RegistryReadInteger("ScreenMode", value)) mWindowed = value == 0;
    RegistryReadInteger("PreferredX", mPreferredX);
    RegistryReadInteger("PreferredY", mPreferredY);
    if (RegistryReadInteger("CustomCursors", value)) SetCustomCursorsEnabled(value != 0);
    RegistryReadBoolean("WaitForVSync", mWaitForVSync);
    // Stays 1 until WriteSettings puts it back to 0, so a run that ended without storing its
    // settings leaves a trace.
    if (!mScreensaverMode) RegistryWriteInteger("InProgress", 1);
}

void AppBase::WriteSettings() {
    if (mScreensaverMode) return;
    bool ok = true;
    // Truncated, but a volume read as n / 100 is written as n again.
    auto hundredths = [](double v) { return int(v * 100.0 + 1e-9); };
    // Collected without short-circuiting, so one failed write does not keep the others from being
    // tried.
    ok &= RegistryWriteInteger("MusicVolume", hundredths(mMusicVolume));
    ok &= RegistryWriteInteger("SfxVolume", hundredths(mSfxVolume));
    // Only a mute beyond the automatic ones is stored: a count of 2 with 1 automatic gives 1, a
    // count of 1 that is automatic gives 0. Otherwise quitting from the background would start the
    // next run silent.
    ok &= RegistryWriteInteger("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    ok &= RegistryWriteInteger("ScreenMode", mWindowed ? 0 : 1);
    ok &= RegistryWriteInteger("PreferredX", mPreferredX);
    ok &= RegistryWriteInteger("PreferredY", mPreferredY);
    ok &= RegistryWriteInteger("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
    ok &= RegistryWriteInteger("InProgress", 0);
    ok &= RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
    // Without a key the failure is expected and not printed, but the flag below is still set.
    if (!ok && !mRegistryKey.empty()) std::fprintf(stderr, "The settings could not be saved in %s\n", Settings().FilePath().c_str());
    mSettingsWriteFailed = !ok;
}

// ------------------------------------------------------- loading thread

void AppBase::StartLoadingThread() {
    if (mLoadingStarted) return;
    // Makes ProcessFrame sleep more for the loader's sake until TryUpdate notices that loading is
    // done.
    mYieldToLoading = true;
    mLoadingThread.Start([this] { LoadingThreadEntry(); });
}

void AppBase::LoadingThreadEntry() {
    // Runs on the loading thread.
    LoadResources();
    DebugOutput(plat::FormatString("Resource Loading Time: %d\r\n", int32_t(Ticks() - mConstructTick)));
}

void AppBase::WaitForLoadingThread() { mLoadingThread.Wait(); }

// ------------------------------------------------------- cursor thread

void AppBase::PublishPointer(int x, int y) {
    if (mDisplay) mDisplay->MapMouse(x, y);
    // Both coordinates are packed into one 64-bit value, so the cursor thread never sees an x and
    // a y from different moves. The casts to 32 bits keep a negative y from spilling into the half
    // that holds x.
    mPointerPosition = uint64_t(uint32_t(x)) << 32 | uint32_t(y);
    // Set after the position, so the cursor thread does not use a position that was never filled
    // in.
    mPointerKnown = true;
}

void AppBase::StartCursorThread() {
    if (mCursorThreadRunning) return;
    // SDL may not be called from another thread: the thread reads the
    // position the window messages published.
    mCursorThread.Start(
        mShutdown,
        [this](int& x, int& y) {
            uint64_t p = mPointerPosition;
            x = int32_t(uint32_t(p >> 32));
            y = int32_t(uint32_t(p));
            // False until a position was published and a display exists.
            return mPointerKnown && GetDisplay() != nullptr;
        },
        [this](int& x, int& y) {
            D3DInterface* display = GetDisplay();
            x = display ? display->CursorX() : 0;
            y = display ? display->CursorY() : 0;
        },
        [this](int x, int y) {
            if (D3DInterface* display = GetDisplay()) display->SetCursorPos(x, y);
        });
}

// The loading thread filled the quad cache with its own images' quads.
void AppBase::OnLoadingComplete() { FlushQuadVertexCache(); }

// ------------------------------------------------------------- colours

uint32_t AppBase::RgbToHsl(int r, int g, int b) {
    // Packs the result as 0xFF, lightness, saturation and hue, one byte each. Pure red has max 255
    // and min 0: lightness 127, saturation 255, h6 = 1280 + 255 = 1535 and hue 1535 / 6 = 255, so
    // the result is 0xFF7FFFFF.
    int max = std::max({r, g, b}), min = std::min({r, g, b});
    int l = (max + min) / 2, delta = max - min;
    int h = 0, s = 0;
    // For greys max equals min; hue and saturation stay 0, and the divisions by delta are avoided.
    if (delta != 0) {
        s = l <= 128 ? delta * 255 / (max + min) : delta * 255 / (512 - max - min);
        // The hue is first worked out on a circle of six parts of 256 and then divided by 6. Pure
        // green gives 256 + 255 = 511, so a hue of 85.
        int h6;
        if (r == max)
            h6 = g == min ? 1280 + (max - b) * 255 / delta : 256 - (max - g) * 255 / delta;
        else if (g == max)
            h6 = b == min ? 256 + (max - r) * 255 / delta : 768 - (max - b) * 255 / delta;
        else
            h6 = r == min ? 768 + (max - g) * 255 / delta : 1280 - (max - r) * 255 / delta;
        h = h6 / 6;
    }
    return 0xFF000000u | uint32_t(l) << 16 | uint32_t(s) << 8 | uint32_t(h);
}

uint32_t AppBase::HslToRgb(int h, int s, int l) {
    // Works out the largest channel v and the smallest m from lightness and saturation; the hue
    // then picks the order of the channels. For hue 255, saturation 255 and lightness 127, v is
    // 510 * 127 / 255 = 254 and m is 0.
    int v = l < 128 ? (s + 255) * l / 255 : l + s - l * s / 255;
    double V = v;
    int m = int(2 * l - V);
    // The hue circle of 256 is cut into six parts, and f is the place within the part. Hue 255
    // lies in part 5, which starts at 213, so f = 42 * 6 = 252.
    int sextant = h * 6 / 256;
    int f = (h - sextant * 256 / 6) * 6;
    // The middle channel rises from m to v in even parts and falls from v to m in odd ones. In the
    // example above it falls to 2, so red comes back as 254, 0, 2: integer rounding makes the way
    // there and back slightly inexact.
    int up = std::min(int(m + (V - m) * f / 255.0), 255);
    int down = std::max(int(V - (V - m) * f / 255.0), 0);
    int vi = int(V), r, g, b;
    switch (sextant) {
    case 1: r = down, g = vi, b = m; break;
    case 2: r = m, g = vi, b = up; break;
    case 3: r = m, g = down, b = vi; break;
    case 4: r = up, g = m, b = vi; break;
    case 5: r = vi, g = m, b = down; break;
    default: r = vi, g = up, b = m; break;
    }
    return 0xFF000000u | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}
