#pragma once
// The shop tutorial: runs a "shop-<mode>-tutorial-<level>" script that
// shows popups, points at toolbar buttons, lets only chosen buttons work
// and waits for the player to do the taught thing. Made by MainMenu with a
// TutorialToolbar; the toolbar's "start-tutorial" step begins it.
#include "anim/AnimationWidget.h"
#include "garden/ShopTutorialInterface.h"
#include "garden/TutorialWait.h"

#include <string>

class Garden;
class MainMenu;
class TutorialGarden;
class TutorialToolbar;

class Tutorial : public AnimationWidget, public ShopTutorialInterface {
public:
    int mWaitKind = -1;
    TutorialToolbar* mToolbar;
    MainMenu* mMenu;
    AnimationWidget* mPopup = nullptr;
    std::string mScriptName;

    Tutorial(const std::string& scriptName, TutorialToolbar* toolbar, MainMenu* menu);
    ~Tutorial() override;

    // Records the script as seen, saves, and starts it.
    void Begin();

    void ToolbarScriptStarted(const std::string& script);
    void ButtonClicked(const std::string& id);
    void PlantAdded(const std::string& name) override;
    void AnimalAdded(const std::string& name) override;
    void DecorAdded(const std::string& name) override;
    void GardensSwitched();

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    bool HandleCustomTag(std::string& tag) override;
    void ScriptFinished() override;
    void AnimationRemoved(int widgetId) override;
    void AnimationSignal(int widgetId, const std::string& message) override;
    void BeforeMouseDown(int clickCount) override;

    bool IsWaitingFor(int kind) const;

private:
    bool Wait(int kind);
    void Resume();
    // Resumes when waiting for kind and the step's attribute equals value.
    void ResumeIfMatching(int kind, const char* attribute, const std::string& value);
    void ClosePopup();
    TutorialGarden* GetGarden() const;
    void Unlink();
    bool mListening = false;
    // The garden that reports its new items to the tutorial.
    TutorialGarden* mGarden = nullptr;
    // The garden whose mouse input the tutorial took away.
    Garden* mBlockedGarden = nullptr;
};
