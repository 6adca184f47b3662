#include "app/MyGameApp.h"

#include "app/AppWidgetManager.h"
#include "app/LoadingSequence.h"
#include "app/MyBoard.h"
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "widgets/WidgetManager.h"

MyGameApp::MyGameApp() : GameApp("Tessaline", "v1.1", 800, 600) {
    if (mWidgetManager) mWidgetManager->SetSwallowRightClicks(true);
}

MyGameApp::~MyGameApp() {
    // Nothing of the profiles is touched while the loading thread reads them.
    WaitForLoadingThread();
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
    WidgetManager* tree = GetWidgetTree();
    if (!tree) return;
    MyBoard* board = new MyBoard();
    mBoard = board;
    tree->AddWidget(board);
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
