#pragma once
// The shop toolbar while the shop tutorial runs: buttons can be disabled all
// at once or one by one, the tutorial waits to see chosen buttons pressed,
// rebuilt pages keep the restrictions, and every script the toolbar starts
// or queues is reported to the tutorial. Its word "start-tutorial" begins
// the tutorial.
#include "garden/Toolbar.h"

#include <set>
#include <string>

class Tutorial;

class TutorialToolbar : public Toolbar {
public:
    Tutorial* mTutorial = nullptr;
    bool mAllDisabled = false;
    std::set<std::string> mEnabledIds;
    std::set<std::string> mClickTargets;

    explicit TutorialToolbar(InteractiveMenu* menu) : Toolbar(menu) {}

    void SetAllButtonsDisabled(bool disabled);
    void SetButtonDisabled(const std::string& id, bool disabled);
    void RequireClick(const std::string& id);
    // Null when no button has that id.
    ToolbarButton* FindButtonWidget(const std::string& id);

    void StartScript(Script& script) override;
    void StartScriptByName(const std::string& name) override;
    void QueueScript(Script& script) override;
    void QueueScriptByName(const std::string& name) override;
    bool HandleCustomTag(std::string& tag) override;
    void OnButtonAdded(const ScriptButton& button) override;
    void RunButton(const ScriptButton& button) override;
};
