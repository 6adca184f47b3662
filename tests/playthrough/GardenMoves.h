#pragma once
// A player's moves on the garden and puzzle screens, for the driver: toolbar
// buttons pressed, the shop's wares bought and put down, popups closed and a
// puzzle's hinted move made.
#include "GameDriver.h"

#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "garden/ScriptButton.h"
#include "garden/Toolbar.h"
#include "garden/ToolbarButton.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "puzzle/TutorialFourMatchGrid.h"
#include "puzzle/TutorialThreeMatchGrid.h"
#include "puzzle/GameMode.h"
#include "puzzle/BoardTutorialWait.h"
#include "anim/WaitState.h"
#include "screens/SelectGardenMenu.h"
#include "widgets/ButtonWidget.h"

#include <string>
#include <typeinfo>

inline Toolbar* ToolbarOf(GameDriver& game) {
    MainMenu* menu = game.Showing<MainMenu>();
    return menu ? dynamic_cast<Toolbar*>(menu->mToolbar) : nullptr;
}

// A toolbar button clicked by its script id; false when it is not there.
inline bool PressToolbarButton(GameDriver& game, const std::string& id) {
    Toolbar* toolbar = ToolbarOf(game);
    ScriptButton* button = toolbar ? toolbar->FindButton(id) : nullptr;
    if (!button || !button->widget) return false;
    game.ClickWidget(button->widget);
    game.RunFor(60);
    return true;
}

// The first button found in a widget's tree, depth first.
inline ButtonWidget* FirstButton(WidgetContainer* container) {
    for (Widget* w : container->mWidgets) {
        if (auto* b = dynamic_cast<ButtonWidget*>(w); b && b->mVisible && !b->mDisabled) return b;
        if (ButtonWidget* b = FirstButton(w)) return b;
    }
    return nullptr;
}

// Popups over the garden (a trophy, a garden unlocked) closed by their
// button, as a player reads and closes them. Returns how many were closed.
inline int ClosePopups(GameDriver& game) {
    int closed = 0;
    for (int i = 0; i < 6; ++i) {
        game.RunFor(150);
        Menu* active = game.Active();
        if (!active || dynamic_cast<MainMenu*>(active)) break;
        // The chooser a trophy's notice offers is left by its Back button.
        auto* chooser = dynamic_cast<SelectGardenMenu*>(active);
        ButtonWidget* button = chooser ? chooser->mBackButton : FirstButton(active);
        if (!button) break;
        static int popups = 0;
        game.Shot("popup-" + std::to_string(++popups) + "-" + typeid(*active).name());
        game.ClickWidget(button);
        ++closed;
    }
    game.RunFor(60);
    return closed;
}

// An item of the shop bought as a player buys it: the tab's page opened
// (until its slot sells that kind), the slot's item taken and put down on
// a spot of the garden's front, the next spot tried (the item taken again)
// where the garden refuses it. Animals walk in by themselves. True once
// the garden holds one more.
inline bool BuyItem(GameDriver& game, const std::string& kind, const std::string& slot) {
    const std::string garden = GetCurrentProfile()->garden;
    auto count = [&] { return GetCurrentProfile()->gardens[garden].items.size(); };
    const size_t before = count();
    const std::string tab = "tab-" + std::string(kind == "plant" ? "plants" : kind == "animal" ? "animals" : "decor");
    for (int y : {480, 510, 450, 540})
        for (int x = 175; x <= 700; x += 44) {
            if (game.Active() != game.Showing<MainMenu>()) return false;
            for (int tries = 0; tries < 3; ++tries) {
                ScriptButton* button = ToolbarOf(game)->FindButton(slot);
                if (button && button->action == "buy-" + kind) break;
                if (!PressToolbarButton(game, tab)) return false;
            }
            if (!PressToolbarButton(game, slot)) return false;
            game.RunFor(40);
            if (count() > before) return true;
            // The carried item follows the pointer over a few updates.
            game.MoveTo(x, y);
            game.RunFor(12);
            game.Click(x, y);
            game.RunFor(30);
            if (count() > before) return true;
            game.RunFor(120); // the refusal's notice goes
        }
    return false;
}

// What a tutorial board waits for, or -1 on a board playing freely.
inline int TutorialWait(PlayGrid* grid) {
    if (auto* t = dynamic_cast<TutorialThreeMatchGrid*>(grid)) return t->mFreePlay ? -1 : t->Wait();
    if (auto* t = dynamic_cast<TutorialFourMatchGrid*>(grid)) return t->mFreePlay ? -1 : t->Wait();
    return -1;
}

// The screen point at the centre of a cell.
inline Point CellCentre(PlayGrid* grid, const CellPos& c) {
    Point p = GameDriver::CentreOf(grid);
    return Point(p.mX - grid->mWidth / 2 + c.mX * grid->mTileSize + grid->mTileSize / 2,
                 p.mY - grid->mHeight / 2 + c.mY * grid->mTileSize + grid->mTileSize / 2);
}

// The hinted move made as a player makes it: the two cells clicked in
// 3-Match, the box dragged from corner to corner in Box Mode.
inline void MakeHintedMove(GameDriver& game, PlayPuzzleMenu* puzzle) {
    PlayGrid* grid = puzzle->mGrid;
    Point a = CellCentre(grid, grid->mHintCells[0]), b = CellCentre(grid, grid->mHintCells[1]);
    if (puzzle->mMode == BoxMode) {
        game.Drag(a.mX, a.mY, b.mX, b.mY);
    } else {
        game.Click(a.mX, a.mY);
        game.Click(b.mX, b.mY);
    }
}
