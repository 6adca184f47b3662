#pragma once
// The help popup: a dialog picture sliding in from below whose pages are
// drawn by a script. The script adds buttons that play scripts when hovered
// and, when pressed, start another page's script or close the popup, and
// may wait for the end of the slide. Opened by the garden toolbar's "help"
// and by the puzzle screen, each naming the script.
#include "anim/Animation.h"
#include "garden/ScriptButton.h"
#include "widgets/PopupMenu.h"

#include <map>
#include <string>

class HelpMenu : public Animation<PopupMenu> {
public:
    // The wait of "wait-for-popup", ended by the end of the slide.
    static constexpr int kWaitForPopup = 6;

    int mLastButtonId = -1;
    ScriptButton mCarriedButton;
    std::map<std::string, ScriptButton> mButtonsById;
    std::map<int, ScriptButton> mButtonsByWidgetId;
    bool mArrived = false;

    explicit HelpMenu(const std::string& scriptName);
    ~HelpMenu() override;

    void RunButton(const ScriptButton& button);
    void DoAction(const std::string& action, const std::string& parameter, Widget* object);

    void DisableMouse() override;
    void EnableMouse() override;
    void StartScript(Script& script) override;
    void StartScriptByName(const std::string& name) override;
    bool HandleCustomTag(std::string& tag) override;
    void WidgetRemoved(int widgetId) override;
    using Animation<PopupMenu>::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;

private:
    void AddScriptButton();
    void RemoveScriptButton();
    void ClearLayer();
    void AdoptTwin(ScriptButton carried);
};
