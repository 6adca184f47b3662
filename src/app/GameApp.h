#pragma once
// The game layer of the application object: menus, pause, sound player,
// loading steps and the factories each game fills in.
#include "anim/ScriptAudio.h"
#include "app/AppBase.h"
#include "app/LoadingHost.h"
#include "app/SoundPlayerHost.h"
#include "data/ProfileHost.h"
#include "widgets/MenuHost.h"

#include <list>
#include <memory>
#include <string>

class AppAssetLoader;
class Board;
class ButtonWidget;
class Image;
class Menu;
class SoundPlayer;
class TitleScreen;

class GameApp : public AppBase,
                public SoundPlayerHost,
                public LoadingHost,
                public ScriptAudio,
                public ProfileHost,
                public MenuHost {
public:
    SoundPlayer* mSoundPlayer = nullptr;
    bool mShowIntroScreens = false;
    int mPauseCount = 0;
    Board* mBoard = nullptr;
    int mIntroStep = 0;
    TitleScreen* mTitleScreen = nullptr;
    bool mLoadingFinished = false;
    std::list<Menu*> mOpenMenus;
    std::list<Menu*> mMenusToClose;
    bool mShowCursorNotice = false;
    Menu* mActiveMenu = nullptr;
    // The loading count the main thread last reacted to.
    int mSeenLoadingDone = 0;
    // The selected player's name, set when the profiles are read.
    std::string mPlayerName;

    GameApp(const std::string& productName, const std::string& version, int width, int height);
    ~GameApp() override;

    // Start-up of the game layer after the framework's.
    void StartUp() override;
    void LoadResources() override;
    void OnLoadingComplete() override;
    void DoOneUpdate() override;
    // Live tuning: the tunable data files that changed are read again once
    // loading is over (ValueReloader).
    bool ReloadModifiedValues() override;
    // Loading thread: one step done.
    virtual void AdvanceLoadingProgress();

    // The open menus (not owned: menus belong to the widget tree) and the
    // one menu taking input.
    void AddMenu(Menu* menu) override;
    void RemoveMenu(Menu* menu) override;
    void SetActiveMenu(Menu* menu) override;
    // A screen change: mark, show the new screen, close what was marked.
    void MarkMenusForClosing() override;
    void CloseMarkedMenus() override;

    // The intro chain: logo, "splash", "splash2", then the title screen.
    void ShowNextSplash();
    // The notice about custom cursors, once, on a machine that never chose.
    void ShowCursorNotice();

    // Pause by focus: a count that never drops below 0.
    void OnLostFocus() override;
    void OnGotFocus() override;
    void SetPausedByFocus(bool pause);

    // Every pixel, in memory order: the hue shifted (wrapping), saturation,
    // lightness and alpha scaled and offset, each clamped to 0..255. The
    // bits are worked on as stored; in a premultiplied image no colour
    // channel is left above its alpha.
    void AdjustImageHsl(Image* image, int hueShift, int saturationOffset, double saturationScale,
                        int lightnessOffset, double lightnessScale, int alphaOffset, double alphaScale);

    // Sounds and music. PlaySoundEx skips an id played within the last n
    // updates.
    void PlaySoundEx(int id, int n) override;
    virtual void PlaySoundByName(const std::string& name);
    virtual void PlayMusicTrack(int id);
    void StartSoundLoop(int id) override;
    void StopSoundLoop(int id) override;
    void StopAllSoundLoops() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    virtual int LookupSound(const std::string& name);
    virtual int LookupInt(const std::string& name);
    virtual double LookupDouble(const std::string& name);

    // Factories.
    virtual int GetExtraLoadingSteps() { return 0; }
    virtual void StartGame();
    ButtonWidget* CreateButton(int /*x*/, int /*y*/, const std::string& /*label*/) override { return nullptr; }
    virtual ButtonWidget* CreateDialogButton(int /*x*/, int /*y*/, const std::string& /*label*/) { return nullptr; }
    Menu* WrapInTransition(Menu* menu) override { return menu; }
    void HandleCheatCode(const std::string& /*text*/) override {}
    virtual TitleScreen* CreateTitleScreen() = 0;

    // SoundPlayerHost and LoadingHost.
    plat::SoundManager* GetSoundManager() override { return mSoundManager; }
    AssetLoader* GetAssetLoader() override;
    void ReapplyVolumes() override;
    std::string GetProductName() override { return mProductName; }

    // ProfileHost.
    bool IsScreensaverMode() override { return mScreensaverMode; }
    bool ReadScreensaverProfile(int& slot) override { return RegistryReadInteger("ScreenSaverProfile", slot); }
    void SetPlayerName(const std::string& name) override { mPlayerName = name; }
    void ProfilesNotSaved(const std::string& reason) override;

    // MenuHost.
    bool IsAppPaused() const override { return mPauseCount > 0; }
    bool IsScreensaverPreview() const override { return mScreensaverMode && mPreviewParent; }
    void AddDialog(Dialog* dialog) override { AppBase::AddDialog(dialog); }
    bool KillDialog(Dialog* dialog) override { return AppBase::KillDialog(dialog); }
    bool GetCustomCursorsEnabled() const override { return mCustomCursorsEnabled; }
    void SetCustomCursorsEnabled(bool enabled) override { AppBase::SetCustomCursorsEnabled(enabled); }
    Image* CopyScreenImage() override;
    void Shutdown() override { AppBase::Shutdown(); }
    void ShowMainScreen() override;
    void ShowPuzzleScreen() override;

private:
    // The data readers' loader, unless another was set before.
    std::unique_ptr<AppAssetLoader> mAssetLoader;
};

extern GameApp* gGameApp;
