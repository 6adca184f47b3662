/*
 * Puts this game's parts on top of the shared GameApp. The constructor registers two file-wide
 * handler objects and the app itself with the screens' code, and the destructor withdraws them
 * before it takes down the widgets and the profiles. LoadResources and StartGame each run the base
 * version first and then add this game's share. The two button makers are layered: the dialog
 * button is a standard button that is then stripped and resized.
 */
#include "app/MyGameApp.h"

#include "app/BuildVersion.h"
#include "app/LoadingSequence.h"
#include "app/MyBoard.h"
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "display/Font.h"
#include "screens/GardenNotices.h"
#include "screens/MyTitleScreen.h"
#include "screens/ScreenTransition.h"
#include "screens/ToolbarActions.h"
#include "widgets/ButtonWidget.h"
#include "data/ProfileManager.h"
#include "widgets/WidgetManager.h"

namespace {
// The toolbar's action words and the garden notices of the front-end screens.
ToolbarActions gToolbarActions;
GardenNotices gGardenNotices;
} // namespace

MyGameApp::MyGameApp() : GameApp("Tessaline", BuildVersion(), 800, 600) {
    mWidgetManager->mSwallowRightClicks = true;
    SetToolbarActionHandler(&gToolbarActions);
    SetGoalPopupFactory(&gGardenNotices);
    SetGardenHost(this);
}

// The order matters: the three registrations go first, so none is left pointing at a
// half-destroyed app, and the profiles go last.
MyGameApp::~MyGameApp() {
    SetToolbarActionHandler(nullptr);
    SetGoalPopupFactory(nullptr);
    SetGardenHost(nullptr);
    // Nothing of the profiles is touched while the loading thread reads them.
    WaitForLoadingThread();
    mWidgetManager->RemoveAllWidgets(false, false);
    // Saves only profiles that were read cleanly.
    SaveProfiles();
    // Must follow the save, which needs the profiles still in memory.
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

// Without a current player every code is ignored.
void MyGameApp::HandleCheatCode(const std::string& text) {
    ProfileState* profile = GetCurrentProfile();
    if (!profile) return;
    if (text == "plomerak" || text == "plomerib") {
        profile->unlockMode = true;
        // Both words set unlockMode and save; only this one also unlocks the gardens.
        if (text == "plomerak")
            for (const std::string& garden : gPlayableGardens) profile->gardens[garden].unlocked = true;
        SaveProfiles();
    } else if (text == "wextanor") {
        profile->MarkTutorialsSeen(-1, AnimationExists);
    }
}

ButtonWidget* MyGameApp::CreateButton(int x, int y, const std::string& label) {
    ButtonWidget* button = new ButtonWidget(x, y, "Button", label, true);
    button->SetFont(gFonts.Get("large"));
    button->SetStateFont(gFonts.Get("large_over"), 1);
    button->SetStateFont(gFonts.Get("large_down"), 2);
    button->SetStateFont(gFonts.Get("large_disabled"), 3);
    button->mClip = false;
    button->mLabelOffsetY = gInts.Get("button-text-offset");
    // Trims the size the button has after construction: 100 by 40 becomes 93 by 31.
    button->Resize(button->mX, button->mY, button->mWidth - 7, button->mHeight - 9);
    return button;
}

// Here x is the centre of the button and y its top edge. A label 60 wide at x = 400 starts at 370.
// Without a font the button ends up 0 by 0.
ButtonWidget* MyGameApp::CreateDialogButton(int x, int y, const std::string& label) {
    ButtonWidget* button = CreateButton(x, y, label);
    button->mUpImage = button->mOverImage = button->mDownImage = nullptr;
    button->mLabelWidth = -1;
    button->mLabelOffsetY = 0;
    // Sized to the label as given (not its localized text), as the game did.
    Font* font = button->mFont;
    int w = font ? font->StringWidth(label) : 0;
    int h = font ? font->GetHeight() : 0;
    button->Resize(x - w / 2, y, w, h);
    return button;
}

Menu* MyGameApp::WrapInTransition(Menu* menu) { return new ScreenTransition(menu); }

TitleScreen* MyGameApp::CreateTitleScreen() { return new MyTitleScreen(); }
