/*
 * Runs the garden screen's toolbar from scripts: steps arrive at HandleCustomTag, which builds
 * buttons, meters and shop pages or publishes values back as script variables. A scripted button
 * is recorded twice, by its id for script words and by its widget id for mouse events, which lead
 * through RunButton to another script or to an action word. A press can rebuild the very page its
 * button sits on, so ClearLayer holds the active button back and StartScript then puts it in the
 * place of its rebuilt twin. When a button's widget goes, both records have to go with it.
 */
#include "garden/Toolbar.h"

#include "anim/AnimationStats.h"
#include "anim/LiveIntegerTable.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Image.h"
#include "garden/ActiveGarden.h"
#include "garden/InteractiveMenu.h"
#include "garden/Meter.h"
#include "garden/ItemKind.h"
#include "garden/ShopPage.h"
#include "garden/ShopPurchaseProblems.h"
#include "garden/StepAttribute.h"
#include "garden/ToolbarActionHandler.h"
#include "garden/ToolbarButton.h"
#include "platform/TextFormat.h"
#include "widgets/PassiveWidget.h"

#include <vector>

std::string FormatMoney(double amount) {
    static const std::string integerTemplate = LookupString("money_template_integer");
    static const std::string decimalTemplate = LookupString("money_template_decimal");
    long long whole = static_cast<long long>(amount);
    // An amount that survives the round trip through a whole number uses the integer template: 5.0
    // does, while 2.5 becomes 2, differs and takes the decimal one.
    if (double(whole) == amount) return plat::FormatTemplate(integerTemplate, {whole});
    return plat::FormatTemplate(decimalTemplate, {amount});
}

Toolbar::Toolbar(InteractiveMenu* menu) : mMenu(menu) { mZOrder = 1; }

Toolbar::~Toolbar() {
    // The map owns the grey copies, not the icons they were made from, so only the second of each
    // pair is deleted.
    for (auto& [icon, grey] : mGreyIcons) delete grey;
    mGreyIcons.clear();
    // Button widgets can still be around when this destructor runs, and their removal would call
    // back into a toolbar that is already gone. The comparison leaves alone a listener that is not
    // this toolbar.
    for (auto& [widgetId, button] : mButtonsByWidgetId)
        if (button.widget && button.widget->mRemovalListener == static_cast<RemovalListener*>(this))
            button.widget->mRemovalListener = nullptr;
    if (mCarriedButton.widget && mCarriedButton.widget->mRemovalListener == static_cast<RemovalListener*>(this))
        mCarriedButton.widget->mRemovalListener = nullptr;
    // Ends the publication made by "get-cash"; handle 0 means nothing was ever published.
    if (mCashHandle) gLiveIntegers.Withdraw(mCashHandle);
}

ActiveGarden* Toolbar::GetCurrentGarden() const { return mMenu ? mMenu->GetCurrentActiveGarden() : nullptr; }

ScriptButton* Toolbar::FindButton(const std::string& id) {
    auto it = mButtonsById.find(id);
    return it == mButtonsById.end() ? nullptr : &it->second;
}

// ---- Scripts

void Toolbar::AddedToManager(WidgetManager* manager) {
    ToolbarInterface::AddedToManager(manager);
    StartScriptByName("main_menu");
}

void Toolbar::StartScriptByName(const std::string& name) { StartScript(FindScript(name)); }

void Toolbar::StartScript(Script& script) {
    // Cleared first, so that a button found here after the base call was put there by a
    // "clear-layer" step of this run and not by an earlier one.
    mCarriedButton = ScriptButton();
    ToolbarInterface::StartScript(script);
    if (!mCarriedButton.widget) return;
    // Works on a copy with the member already emptied, because adopting closes a widget and may
    // queue a script, and both can come back into this class.
    ScriptButton carried = mCarriedButton;
    mCarriedButton = ScriptButton();
    AdoptTwin(carried);
}

// Puts the button kept from the old page where the new page made the same one. The twin must match
// in action, position, disabled state, up image and parent; the kept widget then takes over its z
// order, its place in the parent and its id.
void Toolbar::AdoptTwin(ScriptButton carried) {
    ToolbarButton* widget = carried.widget;
    const ScriptButton* twin = nullptr;
    for (const auto& [widgetId, button] : mButtonsByWidgetId) {
        ToolbarButton* other = button.widget;
        if (!other || other == widget) continue;
        if (button.action == carried.action && other->mX == widget->mX && other->mY == widget->mY &&
            other->mDisabled == widget->mDisabled && other->mUpImage == widget->mUpImage &&
            other->mParent == widget->mParent) {
            twin = &button;
            break;
        }
    }
    // The new page has no such button, so the kept one has no place there and is closed.
    if (!twin) {
        widget->Close();
        return;
    }
    ToolbarButton* twinWidget = twin->widget;
    // twin points into mButtonsByWidgetId, and closing its widget can reach WidgetRemoved, which
    // hands that map to ForgetScriptButton. The id is therefore copied before the Close below.
    const std::string twinId = twin->id;
    widget->mZOrder = twinWidget->mZOrder;
    if (twinWidget->mParent) twinWidget->mParent->PutInFront(widget, twinWidget);
    twinWidget->Close();
    // Registered only after the twin is closed, so that the twin's removal cannot take the new
    // entry under the same id with it.
    mButtonsById[twinId] = carried;
    mButtonsByWidgetId[widget->mId] = carried;
    SetIntVariable("refresh", 1);
    SetStringVariable("button-id", carried.id);
    if (!carried.hover.empty()) QueueScriptByName(carried.hover);
    SetIntVariable("refresh", 0);
}

// Starts again the script last remembered by a "save-animation-name" step; before any such step it
// does nothing.
void Toolbar::Refresh() {
    if (!mRefreshScript.empty()) StartScriptByName(mRefreshScript);
}

// ---- Panels

void Toolbar::MovePanel(const std::string& variable, double x, double y, double speed) {
    // The argument is the name of a script variable, and that variable holds the id of the panel's
    // widget. A page that sets no such variable, or names a widget that is gone, simply has no
    // panel to move.
    if (!HasVariable(variable)) return;
    auto it = mWidgetsById.find(GetVariable(variable));
    if (it == mWidgetsById.end()) return;
    DynamicWidget* panel = it->second;
    bool atRest = panel->mVelX == 0 && panel->mVelY == 0;
    // A coordinate of kNotGiven counts as reached, whatever the panel's position is.
    bool there = (x == kNotGiven || panel->GetPosX() == x) && (y == kNotGiven || panel->GetPosY() == y);
    // Both conditions are needed: a panel that is just passing through the target still has speed
    // and must get the new move.
    if (atRest && there) return;
    panel->MoveTo(x, y, 0, 0, false, speed, 0, 0, 1, 1, false);
}

void Toolbar::HidePanels(bool hold) {
    // With hold set, ShowPanels(false) is ignored until ShowPanels(true) comes or a later
    // HidePanels(false) lifts the hold.
    mPanelsHeld = hold;
    MovePanel("current-bottom", 0, 400, 5);
    MovePanel("current-left", -400, 0, 5);
    // The right panel goes further and faster in the same proportion as the others: 600 / 7.5 and
    // 400 / 5 both give 80.
    MovePanel("current-right", 600, 0, 7.5);
}

void Toolbar::ShowPanels(bool force) {
    if (mPanelsHeld && !force) return;
    mPanelsHeld = false;
    MovePanel("current-bottom", 0, 0, 5);
    MovePanel("current-left", 0, 0, 5);
    MovePanel("current-right", 0, 0, 7.5);
}

void Toolbar::HideTop() { MovePanel("current-top", 0, -400, 5); }

void Toolbar::ShowTop() { MovePanel("current-top", 0, 0, 5); }

// ---- Buttons

void Toolbar::OnButtonAdded(const ScriptButton& button) { (void)button; }

// For a launch button the action is the name of a script to start; otherwise it is an action word
// for the handler.
void Toolbar::RunButton(const ScriptButton& button) {
    if (button.launch) StartScriptByName(button.action);
    else DoAction(button.action, button.parameter, button.object);
}

void Toolbar::DoAction(const std::string& action, const std::string& parameter, Widget* object) {
    if (ToolbarActionHandler* handler = GetToolbarActionHandler())
        handler->DoAction(*this, mMenu, action, parameter, object);
}

void Toolbar::ButtonPress(int id) {
    // Noted before the button runs, because a "clear-layer" step started by this press uses it to
    // tell which button to keep.
    mLastButtonId = id;
    auto it = mButtonsByWidgetId.find(id);
    if (it == mButtonsByWidgetId.end()) return;
    // A copy, since the action may rebuild the page and erase the record while its strings are
    // still in use.
    ScriptButton button = it->second;
    RunButton(button);
}

void Toolbar::ButtonMouseEnter(int id) {
    // Hovering marks the button as the active one too, so a page rebuilt by a hover script can
    // keep it.
    mLastButtonId = id;
    PlayButtonHover(*this, mButtonsByWidgetId, id);
}

void Toolbar::ButtonMouseLeave(int id) { PlayButtonLeave(*this, mButtonsByWidgetId, id); }

// Reached from ToolbarButton::RemovedFromParent while the button leaves its parent. The carried
// button is passed along with both maps, so that none of the three need keep a pointer to the lost
// widget.
void Toolbar::WidgetRemoved(int widgetId) {
    ToolbarInterface::WidgetRemoved(widgetId);
    ForgetScriptButton(widgetId, mButtonsById, mButtonsByWidgetId, mCarriedButton);
}

void Toolbar::AddScriptButton() {
    // Steps with the action "editor" make no button at all.
    if (GetAttribute("action") == "editor") return;
    const std::string text = GetAttribute("text");
    // The text attribute is a key of the string table, so it is looked up only when there is one.
    ScriptButton record = MakeScriptButton(*this, this, text.empty() ? std::string() : LookupString(text));
    ToolbarButton* button = record.widget;

    if (HasAttribute("requires")) {
        // Without a current garden the requirement cannot be tested and the button stays enabled.
        ActiveGarden* garden = GetCurrentGarden();
        if (garden && !garden->MeetsRequirement(GetAttribute("requires"))) {
            button->SetDisabled(true);
            button->ShowUnavailable(mGreyIcons);
            Image* locked = gImages.Get("locked");
            int lockedWidth = locked ? locked->mWidth : 0;
            int lockedHeight = locked ? locked->mHeight : 0;
            // Centres the lock on the button: 80 wide with a lock 20 wide gives x 30. A missing
            // image counts as size 0.
            button->AddWidget(new PassiveWidget((button->mWidth - lockedWidth) / 2,
                                                (button->mHeight - lockedHeight) / 2, locked, false));
        }
    }

    // The two maps hold separate copies of the record that share one widget, so a later change to
    // a record's fields has to be made in both.
    mButtonsById[record.id] = record;
    mButtonsByWidgetId[button->mId] = record;
    if (mCurrentLayer) mCurrentLayer->AddWidget(button);
    OnButtonAdded(record);
}

// ---- Meters and pages

Meter* Toolbar::FindMeter(const std::string& value) {
    auto it = mMeters.find(value);
    // Entries of vanished meters stay in the map until AddMeter reuses their value name, so the
    // flag is tested before the pointer is given out.
    if (it == mMeters.end() || !it->second.alive || !*it->second.alive) return nullptr;
    return it->second.meter;
}

void Toolbar::AddMeter() {
    const std::string value = GetAttribute("value");
    // The value attribute does two jobs: ReadInt turns it into the meter's starting amount, and it
    // is the key by which "highlight-meter" finds the meter.
    auto* meter = new Meter(GetIntAttribute("x"), GetIntAttribute("y"), GetImageAttribute("bronze-image"),
                            GetImageAttribute("silver-image"), GetImageAttribute("gold-image"), ReadInt(value),
                            GetIntAttribute("bronze"), GetIntAttribute("silver"), GetIntAttribute("gold"));
    mMeters[value] = MeterRef{meter, meter->mAlive};
    if (mCurrentLayer) mCurrentLayer->AddWidget(meter);
}

// Publishes one page of the garden's item list as the variables item1, item2 and so on, plus the
// data for the page links. A kind other than plant or animal means decor, and without a garden the
// list is empty.
void Toolbar::BuildShopPage(int kind) {
    ActiveGarden* garden = GetCurrentGarden();
    const GardenDef* def = garden ? garden->mDef : nullptr;
    static const std::vector<std::string> kNone;
    const std::vector<std::string>& list = !def                   ? kNone
                                           : kind == int(ItemKind::plant)  ? def->mPlants
                                           : kind == int(ItemKind::animal) ? def->mAnimals
                                                                           : def->mDecor;
    ShopPage page = ShopPage::Compute(int(list.size()), GetIntAttribute("page"), GetIntAttribute("page-size"));
    for (int k = 1; k <= page.pageSize; ++k) {
        // k counts slots from 1 while the list counts from 0: with page.first 6, slot 2 shows
        // entry 7.
        const int i = page.first + k - 1;
        const std::string slot = "item" + std::to_string(k);
        const std::string name = i >= 0 && i < int(list.size()) ? list[size_t(i)] : std::string();
        // Slots beyond the end of the list are set to an empty name, so a short last page does not
        // keep names from the page before. Their -info and -invalid variables are not reset, so a
        // script must look at the name first.
        SetStringVariable(slot, name);
        if (!name.empty()) {
            SetStringVariable(slot + "-info", name + "-info");
            // Becomes 1 as soon as ShopPurchaseProblems reports something against buying the item.
            SetIntVariable(slot + "-invalid", ShopPurchaseProblems(ItemKind(kind), name, garden).empty() ? 0 : 1);
        }
        if (kind == int(ItemKind::animal)) {
            int count = !name.empty() && garden ? garden->CountAnimals(name) : 0;
            if (!name.empty()) SetIntVariable(slot + "-count", count);
            // Set for empty slots as well, so that no sell button is left over from another page.
            SetIntVariable(slot + "-sellable", count > 0 ? 1 : 0);
        }
    }
    const std::string templ = GetAttribute("page-template");
    SetIntVariable("pages", page.pages);
    // Neither neighbour is clamped: page 1 gives a previous page of 0. The first-page and
    // last-page flags below tell the script when a link leads nowhere.
    SetStringVariable("prev-page", plat::FormatTemplate(templ, {page.page - 1}));
    SetStringVariable("next-page", plat::FormatTemplate(templ, {page.page + 1}));
    SetIntVariable("first-page", page.page == 1 ? 1 : 0);
    SetIntVariable("last-page", page.page == page.pages ? 1 : 0);
}

void Toolbar::ClearLayer() {
    ScriptButton kept = ClearLayerKeepingActive(GetWidgetAttribute("id"), mButtonsByWidgetId, mLastButtonId);
    // Leaves the surviving button for StartScript to adopt once the new page is built. When
    // nothing was kept, a button carried by an earlier step of the same run stays.
    if (kept.widget) mCarriedButton = kept;
}

// ---- Script words

bool Toolbar::StepIsAvailableOnly() {
    static const std::pair<const char*, ItemKind> kConditions[] = {
        {"plant-unavailable", ItemKind::plant},
        {"animal-unavailable", ItemKind::animal},
        {"decor-unavailable", ItemKind::decor},
    };
    // A step with one of these attributes is meant for an item that cannot be bought. If the
    // purchase check finds no problem with a named item, the step is to be skipped.
    for (const auto& [attribute, kind] : kConditions) {
        if (!HasAttribute(attribute)) continue;
        if (ShopPurchaseProblems(kind, GetAttribute(attribute), GetCurrentGarden()).empty()) return true;
    }
    return false;
}

// Performs the toolbar's own script words. Every path returns false, so none of them makes the
// script wait; an emptied tag marks a word as dealt with, and an unknown word keeps its tag.
bool Toolbar::HandleCustomTag(std::string& tag) {
    if (StepIsAvailableOnly()) {
        tag.clear();
        return false;
    }
    ActiveGarden* garden = GetCurrentGarden();
    ProfileState* profile = GetCurrentProfile();
    if (tag == "add-button") {
        AddScriptButton();
    } else if (tag == "remove-button") {
        if (ScriptButton* button = FindButton(GetAttribute("id"))) {
            // button points into mButtonsById, so the widget is fetched before the erasing. Both
            // records are gone before Close reports the removal.
            ToolbarButton* widget = button->widget;
            mButtonsByWidgetId.erase(widget->mId);
            mButtonsById.erase(GetAttribute("id"));
            widget->Close();
        }
    } else if (tag == "disable-button") {
        // Changes only the images; SetDisabled belongs to the separate word "disable".
        if (ScriptButton* button = FindButton(GetAttribute("id"))) button->widget->ShowUnavailable(mGreyIcons);
    } else if (tag == "disable") {
        if (ScriptButton* button = FindButton(GetAttribute("id"))) button->widget->SetDisabled(true);
    } else if (tag == "do") {
        // The action may replace this screen: copies outlive the step.
        std::string action = GetAttribute("action");
        std::string parameter = GetAttribute("parameter");
        DoAction(action, parameter, GetWidgetAttribute("object"));
    } else if (tag == "meter") {
        AddMeter();
    } else if (tag == "highlight-meter") {
        if (Meter* meter = FindMeter(GetAttribute("value"))) meter->SetHighlight(GetDoubleAttribute("increment"));
    } else if (tag == "get-cash") {
        const int* money = mMenu ? mMenu->GetShownMoney() : nullptr;
        // Published once and reused by later steps. The "cash" variable receives the handle and
        // not the amount, and 0 when there is no money to show.
        if (!mCashHandle && money) mCashHandle = gLiveIntegers.Publish(money);
        SetIntVariable("cash", mCashHandle);
    } else if (tag == "get-garden-info") {
        if (garden) garden->PublishInfo(this);
    } else if (tag == "get-plant-info") {
        const PlantDef& def = gPlantDefs.At(GetAttribute("name"));
        SetStringVariable("price", plat::FormatTemplate(LookupString("item_price"), {FormatMoney(def.mCost)}));
        SetIntVariable("size", def.mSize);
    } else if (tag == "get-animal-info") {
        const AnimalDef& def = gAnimalDefs.At(GetAttribute("name"));
        // Stays 1 while the garden holds fewer than the limit: with a limit of 2, one animal gives
        // 1 and two give 0. No garden gives 0.
        SetIntVariable("unique", garden && garden->CountAnimals(def.mName) < def.mLimit ? 1 : 0);
        SetStringVariable("price", plat::FormatTemplate(LookupString("item_price"), {FormatMoney(def.mCost)}));
        SetIntVariable("size", def.mSize);
    } else if (tag == "get-decor-info") {
        const std::string name = GetAttribute("name");
        const DecorDef& def = gDecorDefs.At(name);
        SetIntVariable("unique", garden && !garden->HasBoughtDecor(name) ? 1 : 0);
        SetStringVariable("price", plat::FormatTemplate(LookupString("item_price"), {FormatMoney(def.mCost)}));
        SetIntVariable("size", def.mSize);
    } else if (tag == "get-button-center") {
        ScriptButton* button = FindButton(GetAttribute("id"));
        // The horizontal middle, so a button at 100 that is 60 wide gives 130; an unknown id gives
        // 0.
        SetIntVariable(StepAttributeAsWritten(*this, "name"), button ? button->widget->mX + button->widget->mWidth / 2 : 0);
    } else if (tag == "get-garden-name") {
        const int index = GetIntAttribute("index");
        const bool inList = mMenu && index >= 0 && index < int(mMenu->mGardens.size());
        // The index is checked against the menu's list first; outside it the name is empty.
        SetStringVariable("garden-name", inList ? mMenu->GetGarden(index)->mName + "_sandbox" : std::string());
        SetIntVariable("current-garden", mMenu && index == mMenu->mCurrentIndex ? 1 : 0);
    } else if (tag == "get-available-flowers") {
        BuildShopPage(int(ItemKind::plant));
    } else if (tag == "get-available-animals") {
        BuildShopPage(int(ItemKind::animal));
    } else if (tag == "get-available-decor") {
        BuildShopPage(int(ItemKind::decor));
    } else if (tag == "clear-layer") {
        ClearLayer();
    } else if (tag == "save-animation-name") {
        // Remembers the running script as the one Refresh starts again.
        if (const Script* script = GetCurrentScript()) mRefreshScript = script->mName;
    } else if (tag == "check-box-mode") {
        SetIntVariable(StepAttributeAsWritten(*this, "name"), profile && profile->unlockMode ? 1 : 0);
    } else {
        return false;
    }
    tag.clear();
    return false;
}
