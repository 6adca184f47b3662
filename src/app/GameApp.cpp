/*
 * Ties the application shell to the game: it registers itself as the host for audio, menus and
 * profiles, starts loading, leads through the intro screens to the title, and keeps track of
 * menus, pauses and sound. StartUp makes the sound player and shows the first screen while the
 * loading thread counts its steps; DoOneUpdate and OnLoadingComplete pass that progress to the
 * title screen. Loading may end before or after the title screen exists, and mLoadingFinished
 * covers the first case. StartGame then drops the intro's assets.
 */
#include "app/GameApp.h"

#include "app/AppAssetLoader.h"
#include "app/Board.h"
#include "app/LoadingSequence.h"
#include "app/LogFile.h"
#include "app/SoundPlayer.h"
#include "app/ValueReloader.h"
#include "data/AssetLoader.h"
#include "data/Assets.h"
#include "data/Fonts.h"
#include "data/NameTables.h"
#include "display/D3DInterface.h"
#include "display/Image.h"
#include "platform/HeapUse.h"
#include "platform/MessageBox.h"
#include "platform/MusicPlayer.h"
#include "screens/DistributorScreen.h"
#include "screens/LogoScreen.h"
#include "screens/TitleScreen.h"
#include "widgets/Menu.h"
#include "widgets/NoticeMenu.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

GameApp* gGameApp = nullptr;

GameApp::GameApp(const std::string& productName, const std::string& version, int width, int height) {
    gGameApp = this;
    mProductName = productName;
    mVersion = version;
    mTitle = productName;
    mCompanyName = "Tevrin";
    mRegistryKey = mCompanyName + "\\" + mProductName;
    mWidth = width;
    mHeight = height;
    mWindowed = false;
    mCustomCursorsEnabled = true;
    mVSyncUpdates = true;
    int stored = 0;
    // The notice is due only while no CustomCursors value can be read from the registry.
    mShowCursorNotice = !RegistryReadInteger("CustomCursors", stored);
    mShowIntroScreens = !mScreensaverMode;
    SetScriptAudio(this);
    // A host or loader registered earlier is kept; the destructor takes back only what is still
    // this object's own.
    if (!gMenuHost) gMenuHost = this;
    if (!GetProfileHost()) SetProfileHost(this);
    // The :: is needed, as the member function of the same name hides the global one.
    if (!::GetAssetLoader()) {
        mAssetLoader = std::make_unique<AppAssetLoader>(this);
        SetAssetLoader(mAssetLoader.get());
    }
}

bool GameApp::ReloadModifiedValues() {
    // While loading the loading thread is still filling the tables.
    if (!mLoadingComplete) return false;
    std::vector<std::string> reloaded;
    bool ok = ValueReloader::Reload(ValueReloader::GameFiles(), &reloaded);
    // Asked apart from ok, so values that were reloaded before a failure are still redrawn.
    if (!reloaded.empty() && mWidgetManager) mWidgetManager->MarkAllDirty();
    return ok;
}

GameApp::~GameApp() {
    // Nothing is freed while the loading thread may still use it.
    WaitForLoadingThread();
    WriteLog("Stopped Game", true);
    WriteLog("", false);
    CloseLog();
    if (GetScriptAudio() == this) SetScriptAudio(nullptr);
    LoadingThread::RouteDataErrorsToMainThread(nullptr);
    delete mSoundPlayer;
    mSoundPlayer = nullptr;
    // Assets and fonts are freed while the loader is still registered; it is unregistered only
    // after that.
    if (::GetAssetLoader()) {
        FreeAllAssets();
        FreeAllFonts();
    }
    if (mAssetLoader && ::GetAssetLoader() == mAssetLoader.get()) SetAssetLoader(nullptr);
    if (GetProfileHost() == this) SetProfileHost(nullptr);
    if (gMenuHost == this) gMenuHost = nullptr;
    if (gGameApp == this) gGameApp = nullptr;
}

AssetLoader* GameApp::GetAssetLoader() { return ::GetAssetLoader(); }

void GameApp::ProfilesNotSaved(const std::string& reason) {
    ShowMessageBoxA("Your progress could not be saved (" + reason + "). The last saved copy is kept.",
                    "Profiles not saved", plat::kBoxOk | plat::kBoxIconError);
}

// Sets each volume to the value it already has, just to run the setters again.
void GameApp::ReapplyVolumes() {
    SetMusicVolume(GetMusicVolume());
    SetSfxVolume(GetSfxVolume());
}

// ------------------------------------------------------------ start-up

void GameApp::StartUp() {
    AppBase::StartUp();
    // If the base start-up has already asked to shut down, neither the sound player nor a screen
    // is made.
    if (mShutdown) return;
    // Data-file errors of the loading thread are shown by the main thread.
    LoadingThread::RouteDataErrorsToMainThread([this](const std::string& text) { ShowErrorBoxA(text); });
    mSoundPlayer = new SoundPlayer(this);
    // Songs play at their own full volume under the player's music volume
    // (and mute), which start-up has already applied.
    ReapplyVolumes();
    // Pictures made and freed while loading give their memory back at once;
    // the loading thread switches this off when it ends.
    plat::KeepLargeBlocksMapped(true);
    Assets first(true, GetAssetLoader());
    static const char* const kCursorImages[] = {"custom_pointer", "custom_hand", "custom_dragging", "custom_text"};
    for (int kind = 0; kind < 4; ++kind) SetCursorImage(kind, gImages.Get(kCursorImages[kind]));
    // The steps already done by the first asset group are passed in as first.mCount.
    mLoadingTotal = LoadingSequence::CountLoadingTotal(this, GetExtraLoadingSteps(), first.mCount);
    mLoadingFinished = false;
    if (mShowIntroScreens) {
        AddDialog(new LogoScreen());
    } else {
        // ShowNextSplash raises this to 101, which is beyond the two splash steps, so the title
        // screen comes at once.
        mIntroStep = 100;
        ShowNextSplash();
    }
}

void GameApp::ShowNextSplash() {
    ++mIntroStep;
    if (mIntroStep > 2) {
        mTitleScreen = CreateTitleScreen();
        if (!mTitleScreen) return;
        AddDialog(mTitleScreen);
        // Loading ended before there was a title screen to tell, so it is told now.
        if (mLoadingFinished) mTitleScreen->NotifyLoadingComplete();
        return;
    }
    // A missing picture ends its screen inside the constructor, which has
    // then already shown the next one: that screen is never added.
    auto* splash = new DistributorScreen(mIntroStep == 1 ? "splash" : "splash2");
    if (splash->mCloseRequested)
        delete splash;
    else
        AddDialog(splash);
}

void GameApp::LoadResources() { LoadingSequence::GameSteps(this).Run(); }

void GameApp::AdvanceLoadingProgress() { ++mLoadingDone; }

void GameApp::OnLoadingComplete() {
    AppBase::OnLoadingComplete();
    if (!mShutdownRequested && mTitleScreen) {
        mTitleScreen->NotifyLoadingComplete();
        mTitleScreen->MarkDirty();
    }
    // Set even when there is no title screen yet; ShowNextSplash reads it when it makes one.
    mLoadingFinished = true;
}

void GameApp::DoOneUpdate() {
    if (mSoundPlayer) mSoundPlayer->Update();
    // The loading thread only counts its steps; the bar is redrawn from here.
    int done = mLoadingDone;
    // The count is compared through the copy in done, so a step added meanwhile shows up at the
    // next update and isn't lost.
    if (done != mSeenLoadingDone) {
        mSeenLoadingDone = done;
        if (mTitleScreen) mTitleScreen->MarkDirty();
    }
    AppBase::DoOneUpdate();
}

void GameApp::StartGame() {
    mTitleScreen = nullptr;
    // Cursor images of the intro group would be left pointing at freed images.
    for (int kind = 0; kind < NUM_CURSORS; ++kind) {
        Image* image = mCursorImages[kind];
        if (!image) continue;
        for (const std::string& name : gIntroImages) {
            Image* intro = nullptr;
            // Images are matched by pointer, since a cursor keeps no name. This has to happen
            // before FreeIntroAssets.
            if (gImages.Find(name, intro) && intro == image) {
                SetCursorImage(kind, nullptr);
                break;
            }
        }
    }
    FreeIntroAssets(GetAssetLoader());
}

// --------------------------------------------------------------- menus

void GameApp::AddMenu(Menu* menu) {
 mOpenMenus.push_back(menu); }

void GameApp::RemoveMenu(Menu* menu) {
    auto it = std::find(mOpenMenus.begin(), mOpenMenus.end(), menu);
    if (it == mOpenMenus.end()) return;
    mOpenMenus.erase(it);
    // Removing a menu that isn't active leaves the focus alone. When the active one goes, the
    // focus passes to the menu added last among those still open.
    if (menu != mActiveMenu) return;
    if (mOpenMenus.empty())
        mActiveMenu = nullptr;
    else
        mWidgetManager->SetFocus(mOpenMenus.back());
}

// The old menu is told before the new one, so setting the same menu again leaves it active.
void GameApp::SetActiveMenu(Menu* menu) {
    if (mActiveMenu) mActiveMenu->SetIsActiveMenu(false);
    mActiveMenu = menu;
    if (mActiveMenu) mActiveMenu->SetIsActiveMenu(true);
}

// Marking and closing are separate steps, so a menu opened between them isn't in the list and
// stays open.
void GameApp::MarkMenusForClosing() { mMenusToClose = mOpenMenus; }

void GameApp::CloseMarkedMenus() {
    // Each kill may change the open menus; the marked list is a copy.
    std::list<Menu*> marked;
    marked.swap(mMenusToClose);
    for (Menu* menu : marked) KillDialogById(menu->mId);
}

Image* GameApp::CopyScreenImage() {
    D3DInterface* display = GetDisplay();
    // The screen image is owned here and freed on return; the caller gets the copy made by
    // mAppImages, or null without a display or a screen image.
    std::unique_ptr<Image> screen(display ? display->GetScreenImage() : nullptr);
    return screen ? mAppImages.CopyImage(screen.get()) : nullptr;
}

void GameApp::ShowMainScreen() {
    if (mBoard) mBoard->ShowMainScreen();
}

void GameApp::ShowPuzzleScreen() {
    if (mBoard) mBoard->ShowPuzzleScreen();
}

void GameApp::ShowCursorNotice() {
    if (!mShowCursorNotice) return;
    // Cleared before the menu is shown, so the notice comes up at most once per run.
    mShowCursorNotice = false;
    ShowMenu(new NoticeMenu("cursor_notice", mActiveMenu));
}

// --------------------------------------------------------------- pause

void GameApp::OnLostFocus() { SetPausedByFocus(true); }

void GameApp::OnGotFocus() { SetPausedByFocus(false); }

void GameApp::SetPausedByFocus(bool pause) {
    // A screensaver preview inside another window takes no notice of focus.
    if (mScreensaverMode && mPreviewParent) return;
    if (pause) {
        ++mPauseCount;
        SetCursorType(CURSOR_POINTER);
    } else if (mPauseCount > 0) {
        // Pauses are counted: after two losses and one gain the count is 1 and the game stays
        // paused. A gain without a loss is ignored, so the count never goes below 0.
        --mPauseCount;
    }
    if (mBoard) mBoard->SetPaused(mPauseCount > 0);
    if (mActiveMenu) mActiveMenu->SetIsActiveMenu(mPauseCount == 0);
}

// ------------------------------------------------------------- colours

void GameApp::AdjustImageHsl(Image* image, int hueShift, int saturationOffset, double saturationScale,
                             int lightnessOffset, double lightnessScale, int alphaOffset, double alphaScale) {
    if (!image) return;
    uint32_t* bits = image->GetBits();
    if (!bits) return;
    // Scales first, then adds the offset: 100 with scale 1.5 and offset -20 gives 130, and 200
    // with scale 1.5 and no offset is held at 255.
    auto scaled = [](int value, double scale, int offset) {
        return int(std::clamp(value * scale + offset, 0.0, 255.0));
    };
    const size_t count = size_t(image->mWidth) * size_t(image->mHeight);
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = bits[i];
        // The packed result has hue in the low byte, then saturation, then lightness.
        uint32_t hsl = RgbToHsl(int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF));
        // Hue is a circle and wraps instead of being held at the ends: 250 + 10 gives 4, and 3 -
        // 10 gives 249.
        int hue = (int(hsl & 0xFF) + hueShift) & 0xFF;
        int saturation = scaled(int(hsl >> 8 & 0xFF), saturationScale, saturationOffset);
        int lightness = scaled(int(hsl >> 16 & 0xFF), lightnessScale, lightnessOffset);
        int alpha = scaled(int(pixel >> 24), alphaScale, alphaOffset);
        uint32_t rgb = HslToRgb(hue, saturation, lightness) & 0xFFFFFF;
        if (image->mPremultiplied) {
            // A premultiplied colour never exceeds its alpha.
            auto clampTo = [alpha](uint32_t c) { return std::min<uint32_t>(c, uint32_t(alpha)); };
            rgb = clampTo(rgb >> 16 & 0xFF) << 16 | clampTo(rgb >> 8 & 0xFF) << 8 | clampTo(rgb & 0xFF);
        }
        bits[i] = uint32_t(alpha) << 24 | rgb;
    }
    // The pixels were changed in place through bits, so the image has to be told.
    image->BitsChanged();
}

// ------------------------------------------------------ sounds and music

void GameApp::PlaySoundEx(int id, int n) {
    // There is no sound player until StartUp has made one; sound calls before that do nothing.
    if (mSoundPlayer) mSoundPlayer->Play(id, n);
}

void GameApp::PlaySoundByName(const std::string& name) { PlaySoundEx(gSounds.Get(name), 0); }

void GameApp::PlayMusicTrack(int id) {
    if (!mMusicInterface) return;
    // The fade-out of all music comes first; after the fade-in it would take in the new song as
    // well.
    mMusicInterface->FadeOutAllMusic(0.004);
    mMusicInterface->FadeInMusic(id, -1, 0.002, true);
}

void GameApp::StartSoundLoop(int id) {
    if (mSoundPlayer) mSoundPlayer->StartLoop(id);
}

void GameApp::StopSoundLoop(int id) {
    if (mSoundPlayer) mSoundPlayer->StopLoop(id);
}

void GameApp::StopAllSoundLoops() {
    if (mSoundPlayer) mSoundPlayer->StopAllLoops();
}

void GameApp::PauseAllMusic() {
    if (mMusicInterface) mMusicInterface->PauseAllMusic();
}

void GameApp::ResumeAllMusic() {
    if (mMusicInterface) mMusicInterface->ResumeAllMusic();
}

int GameApp::LookupSound(const std::string& name) { return gSounds.Get(name); }
int GameApp::LookupInt(const std::string& name) { return gInts.Get(name); }
double GameApp::LookupDouble(const std::string& name) { return gDoubles.Get(name); }
