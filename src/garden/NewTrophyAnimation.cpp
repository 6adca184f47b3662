/*
 * Takes the toolbar's panels off the screen, gives the script its names and target coordinates,
 * and undoes this when the script sends its "done" tag. A null toolbar or garden is tolerated: the
 * toolbar steps are skipped and the garden name is empty. The popup passes on at most once, and an
 * animation destroyed before "done" deletes it.
 */
#include "garden/NewTrophyAnimation.h"

#include "garden/Garden.h"
#include "garden/Toolbar.h"
#include "garden/ToolbarInterface.h"
#include "widgets/Menu.h"
#include "widgets/MenuHost.h"

NewTrophyAnimation::NewTrophyAnimation(ToolbarInterface* toolbar, Garden* garden, int trophyLevel, Menu* menu)
    : OverlayAnimation("introduce_new_trophy"), mToolbar(toolbar), mMenu(menu) {
    if (mToolbar) {
        mToolbar->PlayNextScriptByName("new_trophy");
        mToolbar->HidePanels(true);
    }
    SetStringVariable("garden-name", garden ? garden->mName : std::string());
    SetIntVariable("trophy-level", trophyLevel);
    // The target is the widget's centre from its unscaled size, so mX 100 and mWidth 40 give 120,
    // while the height does include the scale.
    if (DynamicWidget* trophy = mToolbar ? mToolbar->FindScriptWidget("trophy") : nullptr) {
        SetIntVariable("trophy-center-x", trophy->mX + trophy->mWidth / 2);
        SetIntVariable("trophy-center-y", trophy->mY + trophy->mHeight / 2);
        SetIntVariable("trophy-height", int(trophy->mHeight * trophy->GetScaleY()));
    }
}

NewTrophyAnimation::~NewTrophyAnimation() { delete mMenu; }

bool NewTrophyAnimation::HandleCustomTag(std::string& tag) {
    if (tag != "done") return OverlayAnimation::HandleCustomTag(tag);
    tag.clear();
    if (mToolbar) {
        mToolbar->PlayNextScriptByName("show_new_trophy");
        if (auto* toolbar = dynamic_cast<Toolbar*>(mToolbar)) toolbar->mPanelsHeld = false;
    }
    if (Menu* menu = mMenu) {
        // Cleared before the menu is handed on, so the destructor cannot delete it a second time.
        mMenu = nullptr;
        if (gMenuHost) ShowMenu(menu);
        else delete menu; // nothing can show it
    }
    return false;
}
