#include "app/GameApp.h"

#include "app/LogFile.h"
#include "app/SoundPlayer.h"

#include "data/AssetLoader.h"
#include "data/Assets.h"
#include "data/Fonts.h"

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
    mShowCursorNotice = !RegistryReadInteger("CustomCursors", stored);
    mShowIntroScreens = !mScreensaverMode;
}

GameApp::~GameApp() {
    if (GetAssetLoader()) {
        FreeAllAssets();
        FreeAllFonts();
    }
    WriteLog("Stopped Game", true);
    WriteLog("", false);
    CloseLog();
    delete mSoundPlayer;
    mSoundPlayer = nullptr;
    if (gGameApp == this) gGameApp = nullptr;
}

void GameApp::DoOneUpdate() {
    if (mSoundPlayer) mSoundPlayer->Update();
    AppBase::DoOneUpdate();
}
