/*
 * Runs the list of gardens and the single notice of a garden screen. SwitchGarden hides the old
 * garden, moves the index, shows the new one and then refreshes the toolbar. Refusals go through
 * JoinReasons into ShowNotice, which replaces the notice before it. While the screen is in a
 * widget manager it listens for clicks, and a mouse press dismisses the notice.
 */
#include "garden/InteractiveMenu.h"

#include "anim/AnimationWidget.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "garden/ActiveGarden.h"
#include "garden/ToolbarInterface.h"
#include "widgets/WidgetManager.h"

InteractiveMenu::InteractiveMenu() : Menu(nullptr, false, false) { mUseTransition = true; }

InteractiveMenu::~InteractiveMenu() {
    // Covers a screen destroyed while still in its manager, which would otherwise keep a dangling
    // listener.
    if (mWidgetManager) mWidgetManager->RemoveClickListener(this);
}

const int* InteractiveMenu::GetShownMoney() {
    ProfileState* profile = GetCurrentProfile();
    return profile ? &profile->money : nullptr;
}

Garden* InteractiveMenu::GetCurrentGarden() const {
    // The index starts at 0 even while the list is empty, so it must be checked.
    if (mCurrentIndex < 0 || mCurrentIndex >= int(mGardens.size())) return nullptr;
    return mGardens[size_t(mCurrentIndex)];
}

ActiveGarden* InteractiveMenu::GetCurrentActiveGarden() const {
    return dynamic_cast<ActiveGarden*>(GetCurrentGarden());
}

void InteractiveMenu::AddGarden(Garden* garden) {
    AddWidget(garden);
    mGardens.push_back(garden);
}

void InteractiveMenu::SwitchGarden(int index) {
    if (index < 0 || index >= int(mGardens.size())) return;
    // Must come before the index changes, because GetCurrentActiveGarden looks the garden up by
    // that index.
    if (auto* old = GetCurrentActiveGarden()) old->SetShown(false);
    mCurrentIndex = index;
    auto* shown = GetCurrentActiveGarden();
    if (shown) shown->SetShown(true);
    // Only remembered in memory here; nothing is saved.
    if (ProfileState* profile = GetCurrentProfile(); profile && shown) profile->garden = shown->mName;
    if (mToolbar) {
        mToolbar->PlayNextScriptByName("shop_top");
        mToolbar->Refresh();
    }
}

// The prefix appears only with two or more reasons: one reason gives its bare text, two give
// prefix and text twice with a blank line between.
std::string InteractiveMenu::JoinReasons(const std::vector<std::string>& reasonKeys) {
    std::string text;
    const bool prefixed = reasonKeys.size() >= 2;
    const std::string prefix = prefixed ? LookupString("notice_prefix") : std::string();
    for (size_t i = 0; i < reasonKeys.size(); ++i) {
        if (i > 0) text += "\n\n";
        text += prefix;
        text += LookupString(reasonKeys[i]);
    }
    return text;
}

void InteractiveMenu::ShowReasons(const std::vector<std::string>& reasonKeys) {
    ShowNotice(JoinReasons(reasonKeys), int(reasonKeys.size()));
}

void InteractiveMenu::DismissNotice() {
    if (!mNotice) return;
    AnimationWidget* notice = mNotice;
    // Forgotten before its removal script starts, so a further click does not start that script
    // again. The widget itself stays a child until it is removed.
    mNotice = nullptr;
    notice->StartScriptByName("remove_notice");
}

void InteractiveMenu::ShowNotice(const std::string& text, int count) {
    (void)count;
    DismissNotice();
    auto* notice = new AnimationWidget("add_notice", 0, 0);
    notice->SetStringVariable("message", text);
    notice->mZOrder = 20;
    mNotice = notice;
    AddWidget(notice);
}

void InteractiveMenu::RemoveWidget(Widget* widget) {
    // Clears the pointer when the notice goes by another way, so DismissNotice does not touch a
    // removed widget.
    if (widget == mNotice) mNotice = nullptr;
    Menu::RemoveWidget(widget);
}

void InteractiveMenu::AddedToManager(WidgetManager* manager) {
    Menu::AddedToManager(manager);
    manager->AddClickListener(this);
}

void InteractiveMenu::RemovedFromManager(WidgetManager* manager) {
    manager->RemoveClickListener(this);
    Menu::RemovedFromManager(manager);
}

void InteractiveMenu::BeforeMouseDown(int clickCount) {
    (void)clickCount;
    DismissNotice();
}
