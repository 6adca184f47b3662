/*
 * Plays a tutorial script that pauses until the player does what a step asks. A waiting step
 * records its kind through Wait, and the toolbar and garden report events here, which resume the
 * script only if kind and attribute both match. Popups go through a longer exchange, in which the
 * popup signals that it is ready, a click starts its closing script and its removal resumes the
 * tutorial. The links to toolbar and garden run both ways and are undone by Unlink.
 */
#include "garden/Tutorial.h"

#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "garden/StepAttribute.h"
#include "garden/ToolbarButton.h"
#include "garden/TutorialGarden.h"
#include "garden/TutorialToolbar.h"
#include "widgets/MenuHost.h"
#include "widgets/ModalFlags.h"
#include "widgets/WidgetManager.h"

Tutorial::Tutorial(const std::string& scriptName, TutorialToolbar* toolbar, MainMenu* menu)
    : AnimationWidget(std::string(), 0, 0), mToolbar(toolbar), mMenu(menu), mScriptName(scriptName) {
    if (mToolbar) mToolbar->mTutorial = this;
    mGarden = GetGarden();
    if (mGarden) mGarden->mTutorial = this;
}

Tutorial::~Tutorial() { Unlink(); }

// The toolbar and garden stop reporting to the tutorial once it leaves;
// they may be deleted before it.
void Tutorial::Unlink() {
    // The comparison keeps a link that by now belongs to another tutorial. Since both pointers are
    // nulled below, a second call does nothing.
    if (mToolbar && mToolbar->mTutorial == this) mToolbar->mTutorial = nullptr;
    if (mGarden && mGarden->mTutorial == this) mGarden->mTutorial = nullptr;
    mToolbar = nullptr;
    mGarden = nullptr;
}

TutorialGarden* Tutorial::GetGarden() const {
    // Null when the garden on screen is not a TutorialGarden, so callers have to test it.
    return mMenu ? dynamic_cast<TutorialGarden*>(mMenu->GetCurrentGarden()) : nullptr;
}

void Tutorial::Begin() {
    if (ProfileState* profile = GetCurrentProfile()) {
        // Recorded and saved before the script starts, so a tutorial broken off halfway still
        // counts as begun.
        profile->tutorials.insert(mScriptName);
        SaveProfiles();
    }
    StartScriptByName(mScriptName);
}

// ---- Waiting and resuming

bool Tutorial::Wait(int kind) {
    mWaitKind = kind;
    mWaitState = kTutorialWaitState;
    // HandleCustomTag passes this true on with the tag left as it is. The step remains the current
    // one, and ResumeIfMatching relies on that to read its attributes.
    return true;
}

bool Tutorial::IsWaitingFor(int kind) const { return mWaitState == kTutorialWaitState && mWaitKind == kind; }

void Tutorial::Resume() {
    // Cleared before Run, because the script may reach its next waiting step inside that call and
    // set a new wait.
    mWaitState = WAIT_NONE;
    mWaitKind = -1;
    Run(true);
}

// Compares an event with the waiting step: a "click-button" step with id "shop" goes on only at
// ButtonClicked("shop"). A null attribute accepts any event of the right kind.
void Tutorial::ResumeIfMatching(int kind, const char* attribute, const std::string& value) {
    if (!IsWaitingFor(kind)) return;
    if (attribute && GetAttribute(attribute) != value) return;
    Resume();
}

void Tutorial::ToolbarScriptStarted(const std::string& script) {
    ResumeIfMatching(TUTORIAL_WAIT_TOOLBAR, "load", script);
}

void Tutorial::ButtonClicked(const std::string& id) { ResumeIfMatching(TUTORIAL_WAIT_BUTTON, "id", id); }

void Tutorial::PlantAdded(const std::string& name) { ResumeIfMatching(TUTORIAL_WAIT_PLANT, "name", name); }

void Tutorial::AnimalAdded(const std::string& name) { ResumeIfMatching(TUTORIAL_WAIT_ANIMAL, "name", name); }

void Tutorial::DecorAdded(const std::string& name) { ResumeIfMatching(TUTORIAL_WAIT_DECOR, "name", name); }

void Tutorial::GardensSwitched() { ResumeIfMatching(TUTORIAL_WAIT_SWITCH, nullptr, {}); }

// ---- Lifetime

void Tutorial::AddedToManager(WidgetManager* manager) {
    AnimationWidget::AddedToManager(manager);
    manager->AddClickListener(this);
    mListening = true;
    // Remembered by pointer, since the flag has to be taken off this same garden in
    // ScriptFinished.
    mBlockedGarden = mMenu ? mMenu->GetCurrentGarden() : nullptr;
    if (mBlockedGarden) mBlockedGarden->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE;
}

void Tutorial::RemovedFromManager(WidgetManager* manager) {
    if (mListening) manager->RemoveClickListener(this);
    mListening = false;
    Unlink();
    AnimationWidget::RemovedFromManager(manager);
}

void Tutorial::ScriptFinished() {
    // The garden that was shown when the tutorial came, even after a switch.
    if (mBlockedGarden) mBlockedGarden->mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_ALLOW_MOUSE;
    mBlockedGarden = nullptr;
    // Comes before Close and empties mPopup, so the popup's removal cannot resume the finished
    // script.
    ClosePopup();
    Close();
}

void Tutorial::ClosePopup() {
    if (!mPopup) return;
    AnimationWidget* popup = mPopup;
    // Emptied before Close, so that AnimationRemoved does not recognise this popup and a closing
    // ordered here resumes nothing.
    mPopup = nullptr;
    popup->Close();
}

// ---- The popup protocol

void Tutorial::AnimationRemoved(int widgetId) {
    if (!mPopup || mPopup->mId != widgetId) return;
    mPopup = nullptr;
    // The popup went away by itself, either after the click or while it was still waiting for one;
    // in both cases the "ok" step is over.
    if (IsWaitingFor(TUTORIAL_WAIT_POPUP_READY) || IsWaitingFor(TUTORIAL_WAIT_POPUP_CLOSING)) Resume();
}

// Moves the wait from POPUP_OK to POPUP_READY. Until this message comes, a click does not dismiss
// the popup.
void Tutorial::AnimationSignal(int widgetId, const std::string& message) {
    if (mPopup && mPopup->mId == widgetId && message == "waiting-for-popup" &&
        IsWaitingFor(TUTORIAL_WAIT_POPUP_OK))
        mWaitKind = TUTORIAL_WAIT_POPUP_READY;
}

void Tutorial::BeforeMouseDown(int clickCount) {
    // A click on a popup above the main screen is not meant for the tutorial.
    if (gMenuHost && mMenu && !mMenu->mIsActiveMenu) {
        AnimationWidget::BeforeMouseDown(clickCount);
        return;
    }
    if (IsWaitingFor(TUTORIAL_WAIT_POPUP_READY) && mPopup) {
        mPopup->StartScriptByName("tutorial_popup_done");
        // A further click during the closing matches neither branch, so the closing script is not
        // started twice; AnimationRemoved ends the wait.
        mWaitKind = TUTORIAL_WAIT_POPUP_CLOSING;
    } else if (IsWaitingFor(TUTORIAL_WAIT_CLICK)) {
        Resume();
    }
    AnimationWidget::BeforeMouseDown(clickCount);
}

// ---- Script words

bool Tutorial::HandleCustomTag(std::string& tag) {
    if (tag == "toolbar") {
        // "load" replaces the toolbar's script at once and "load-after" queues one; with both
        // given, "load" wins.
        if (mToolbar && HasAttribute("load")) mToolbar->StartScriptByName(GetAttribute("load"));
        else if (mToolbar && HasAttribute("load-after")) mToolbar->QueueScriptByName(GetAttribute("load-after"));
    } else if (tag == "wait-for-toolbar") {
        return Wait(TUTORIAL_WAIT_TOOLBAR);
    } else if (tag == "click") {
        return Wait(TUTORIAL_WAIT_CLICK);
    } else if (tag == "popup") {
        // There is one popup at a time, so the previous one goes first.
        ClosePopup();
        auto* popup = new AnimationWidget("tutorial_popup", GetIntAttribute("x"), GetIntAttribute("y"));
        // The variables are filled in before AddWidget, so they are there once the popup joins the
        // tutorial.
        popup->SetStringVariable("text", GetAttribute("text"));
        popup->SetStringVariable("textbox", GetAttribute("textbox"));
        popup->SetStringVariable("width", GetAttribute("width"));
        popup->SetStringVariable("text-offset", GetAttribute("text-offset"));
        popup->SetStringVariable("padding-bottom", GetAttribute("padding-bottom"));
        mPopup = popup;
        AddWidget(popup);
    } else if (tag == "remove-popup") {
        ClosePopup();
    } else if (tag == "ok") {
        // Without a popup nothing could end the wait, so the step is passed over.
        if (mPopup) {
            // The popup may say it waits while its script starts.
            Wait(TUTORIAL_WAIT_POPUP_OK);
            mPopup->StartScriptByName("tutorial_popup_ok");
            return true;
        }
    } else if (tag == "popup-done") {
        if (mPopup) mPopup->StartScriptByName("tutorial_popup_done");
    } else if (tag == "disable-buttons") {
        if (mToolbar) mToolbar->SetAllButtonsDisabled(true);
    } else if (tag == "enable-buttons") {
        if (mToolbar) mToolbar->SetAllButtonsDisabled(false);
    } else if (tag == "disable-button" || tag == "enable-button") {
        if (mToolbar) mToolbar->SetButtonDisabled(GetAttribute("id"), tag == "disable-button");
    } else if (tag == "click-button") {
        // The wait ends when the toolbar reports a click on this same id through ButtonClicked.
        if (mToolbar) mToolbar->RequireClick(GetAttribute("id"));
        return Wait(TUTORIAL_WAIT_BUTTON);
    } else if (tag == "analyze-button") {
        ToolbarButton* button = mToolbar ? mToolbar->FindButtonWidget(GetAttribute("id")) : nullptr;
        // Both attributes name variables to write: a button at 100 that is 60 wide stores 130 as
        // its centre. Without the button both get 0.
        SetIntVariable(StepAttributeAsWritten(*this, "center-x"), button ? button->mX + button->mWidth / 2 : 0);
        SetIntVariable(StepAttributeAsWritten(*this, "top"), button ? button->mY : 0);
    } else if (tag == "add-plant") {
        return Wait(TUTORIAL_WAIT_PLANT);
    } else if (tag == "add-animal") {
        return Wait(TUTORIAL_WAIT_ANIMAL);
    } else if (tag == "add-decor") {
        return Wait(TUTORIAL_WAIT_DECOR);
    } else if (tag == "switch-gardens") {
        return Wait(TUTORIAL_WAIT_SWITCH);
    } else if (tag == "enable" || tag == "disable") {
        // Asks for the garden shown now, which after a switch may differ from mGarden.
        if (TutorialGarden* garden = GetGarden()) garden->SetBlocked(GetAttribute("feature"), tag == "disable");
    } else if (tag == "enable-all") {
        if (mToolbar) mToolbar->SetAllButtonsDisabled(false);
        if (TutorialGarden* garden = GetGarden()) garden->UnblockAll();
    } else {
        return false;
    }
    // Words that do not wait end here, with the tag emptied to mark them as dealt with.
    tag.clear();
    return false;
}
