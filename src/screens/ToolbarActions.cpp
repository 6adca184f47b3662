/*
 * Turns a toolbar action word into a new screen, a popup or a change to the garden. DoAction
 * parses the word first, then either stacks a menu over the open ones, swaps all open menus for a
 * new screen through ReplaceScreen, or adds a shop widget to the garden menu. Words that need a
 * garden menu, a garden or an object do nothing when it is null.
 */
#include "screens/ToolbarActions.h"

#include "data/ProfileManager.h"
#include "garden/ActionWord.h"
#include "garden/BuyAnimal.h"
#include "garden/BuyDecor.h"
#include "garden/BuyPlant.h"
#include "garden/Garden.h"
#include "garden/InteractiveMenu.h"
#include "garden/Screensaver.h"
#include "garden/SellAnimal.h"
#include "screens/BoxmodeDisabledMenu.h"
#include "screens/ConfirmQuitWithScreensaverMenu.h"
#include "screens/CreditsMenu.h"
#include "screens/HelpMenu.h"
#include "screens/OptionsMenu.h"
#include "screens/PlayerSelectMenu.h"
#include "screens/SelectGardenMenu.h"
#include "screens/SetScreensaverMenu.h"
#include "screens/SetWallpaperMenu.h"
#include "screens/TimerMenu.h"
#include "widgets/MenuHost.h"
#include "widgets/NoticeMenu.h"

namespace {

// Every open menu closes once the new screen is up.
void ReplaceScreen(Menu* screen) {
    // This function owns the screen it is given, so without a host to show it the screen is
    // deleted here.
    if (!gMenuHost) {
        delete screen;
        return;
    }
    // Marking comes before showing: a screen shown first would be marked too and closed with the
    // old ones.
    gMenuHost->MarkMenusForClosing();
    ShowMenu(screen);
    gMenuHost->CloseMarkedMenus();
}

} // namespace

void ToolbarActions::DoAction(Toolbar& /*toolbar*/, InteractiveMenu* menu, const std::string& action,
                              const std::string& parameter, Widget* object) {
    ActionWord word;
    if (!ParseActionWord(action, word)) return;
    Garden* garden = menu ? menu->GetCurrentGarden() : nullptr;
    switch (word) {
    case ActionWord::SelectPlayer: ReplaceScreen(new PlayerSelectMenu()); break;
    case ActionWord::Play: {
        ProfileState* profile = GetCurrentProfile();
        if (!profile) break;
        // The mode is stored before the timer question, so it is already set when the answer opens
        // the puzzle.
        profile->mode = parameter == "3match" ? 1 : 0;
        // A negative value means the timer question has not been answered yet. Then TimerMenu asks
        // it, and the open menus stay until it is answered.
        if (profile->timed >= 0) {
            if (gMenuHost) {
                gMenuHost->MarkMenusForClosing();
                gMenuHost->ShowPuzzleScreen();
                gMenuHost->CloseMarkedMenus();
            }
        } else {
            ShowMenu(new TimerMenu(true));
        }
        break;
    }
    case ActionWord::BoxmodeDisabled: ShowMenu(new BoxmodeDisabledMenu()); break;
    case ActionWord::ChooseGarden: ShowMenu(new SelectGardenMenu(menu)); break;
    case ActionWord::SetWallpaper: ShowMenu(new SetWallpaperMenu(menu)); break;
    case ActionWord::SetScreensaver: ShowMenu(new SetScreensaverMenu(menu)); break;
    case ActionWord::TimerMode: ShowMenu(new TimerMenu(false)); break;
    case ActionWord::Credits: ReplaceScreen(new CreditsMenu()); break;
    case ActionWord::Options: ShowMenu(new OptionsMenu(false)); break;
    case ActionWord::Quit: ShowMenu(new ConfirmQuitWithScreensaverMenu()); break;
    case ActionWord::Help: ShowMenu(new HelpMenu(parameter)); break;
    case ActionWord::Notice: ShowMenu(new NoticeMenu(parameter, nullptr)); break;
    case ActionWord::BuyPlant:
        // The shop actions are widgets inside the garden menu, not menus of their own, so they
        // need that menu as their parent.
        if (menu) menu->AddWidget(new BuyPlant(parameter, menu));
        break;
    case ActionWord::BuyAnimal:
        if (menu) menu->AddWidget(new BuyAnimal(parameter, menu));
        break;
    case ActionWord::BuyDecor:
        if (menu) menu->AddWidget(new BuyDecor(parameter, menu));
        break;
    case ActionWord::SellAnimal:
        if (menu) menu->AddWidget(new SellAnimal(parameter, menu));
        break;
    case ActionWord::Screensaver:
        if (menu) menu->AddWidget(new Screensaver(menu));
        break;
    case ActionWord::StartMoving:
        if (garden) garden->EnterMoveMode();
        break;
    case ActionWord::StopMoving:
        if (garden) garden->LeaveMoveMode();
        break;
    case ActionWord::Remove:
        if (object) object->Close();
        break;
    }
}
