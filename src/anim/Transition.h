#pragma once
// A full-screen scripted menu over a picture of the screen as it was when
// the transition was made; the script moves, fades or scales the picture
// (widget "screenshot") and the menu closes when the script ends.
#include "anim/Animation.h"
#include "widgets/Menu.h"

#include <string>

class Transition : public Animation<Menu> {
public:
    explicit Transition(const std::string& scriptName);

    void AddedToManager(WidgetManager* manager) override;
    void ScriptFinished() override;
};
