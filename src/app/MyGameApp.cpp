#include "app/MyGameApp.h"

#include "app/LoadingSequence.h"
#include "app/MyBoard.h"
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "widgets/WidgetManager.h"

MyGameApp::MyGameApp() : GameApp("Tessaline", "v1.1", 800, 600) {
    mWidgetManager->mSwallowRightClicks = true;
}

MyGameApp::~MyGameApp() {
    // Nothing of the profiles is touched while the loading thread reads them.
    WaitForLoadingThread();
    mWidgetManager->RemoveAllWidgets(false, false);
    // Saves only profiles that were read cleanly.
    SaveProfiles();
    ClearProfiles();
}

void MyGameApp::LoadResources() {
    GameApp::LoadResources();
    LoadingSequence::MyGameSteps(this).Run();
}

void MyGameApp::StartGame() {
    GameApp::StartGame();
    MyBoard* board = new MyBoard();
    mBoard = board;
    mWidgetManager->AddWidget(board);
}

void MyGameApp::HandleCheatCode(const std::string& text) {
    ProfileState* profile = GetCurrentProfile();
    if (!profile) return;
    if (text == "plomerak" || text == "plomerib") {
        profile->unlockMode = true;
        if (text == "plomerak")
            for (const std::string& garden : gPlayableGardens) profile->gardens[garden].unlocked = true;
        SaveProfiles();
    } else if (text == "wextanor") {
        profile->MarkTutorialsSeen(-1, AnimationExists);
    }
}
