#pragma once
// The scripted shop toolbar of the garden main screen. Its look lives in
// the scripts "main_menu" and the pages it starts; this class adds the
// script words that make buttons, meters and shop pages, reacts to the
// mouse on its buttons, slides its panels and keeps a pressed button alive
// across a page rebuild. Made by MainMenu; actions run through DoAction.
#include "garden/ScriptButton.h"
#include "garden/ToolbarInterface.h"

#include <map>
#include <memory>
#include <string>

class ActiveGarden;
class Image;
class InteractiveMenu;
class Meter;
class Widget;

class Toolbar : public ToolbarInterface {
public:
    int mLastButtonId = -1;
    ScriptButton mCarriedButton;
    std::map<std::string, ScriptButton> mButtonsById;
    std::map<int, ScriptButton> mButtonsByWidgetId;
    // The meters by their value name; a meter goes with its page, so each
    // is kept with its liveness flag.
    struct MeterRef {
        Meter* meter = nullptr;
        std::shared_ptr<bool> alive;
    };
    std::map<std::string, MeterRef> mMeters;
    std::map<Image*, Image*> mGreyIcons;
    bool mPanelsHeld = false;
    std::string mRefreshScript;
    InteractiveMenu* mMenu;

    explicit Toolbar(InteractiveMenu* menu);
    ~Toolbar() override;

    // ToolbarInterface
    void Refresh() override;
    void ShowPanels(bool force) override;
    void HidePanels(bool hold) override;
    void ShowTop() override;
    void HideTop() override;

    virtual void OnButtonAdded(const ScriptButton& button);
    virtual void RunButton(const ScriptButton& button);
    // The action words: handed to the installed ToolbarActionHandler.
    virtual void DoAction(const std::string& action, const std::string& parameter, Widget* object);

    void AddedToManager(WidgetManager* manager) override;
    void StartScript(Script& script) override;
    void StartScriptByName(const std::string& name) override;
    bool HandleCustomTag(std::string& tag) override;
    void WidgetRemoved(int widgetId) override;
    void ScriptFinished() override {}
    void ButtonPress(int id) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;

    // The button of that id; null when none.
    ScriptButton* FindButton(const std::string& id);
    // The meter of that value name still on the toolbar; null when gone.
    Meter* FindMeter(const std::string& value);
    // The garden shown on the toolbar's screen; null without one.
    ActiveGarden* GetCurrentGarden() const;

private:
    bool StepIsAvailableOnly();
    void AddScriptButton();
    void AddMeter();
    void BuildShopPage(int kind);
    void ClearLayer();
    void MovePanel(const std::string& variable, double x, double y, double speed);
    void AdoptTwin(ScriptButton carried);
    int mCashHandle = 0;
};

// Money in the localized templates "money_template_integer" and
// "money_template_decimal", looked up once per run.
std::string FormatMoney(double amount);
