#pragma once
// A sprite that runs one script and closes itself when the script ends.
#include "anim/Animation.h"
#include "widgets/DynamicWidget.h"

#include <string>

class AnimationWidget : public Animation<DynamicWidget> {
public:
    AnimationWidget(const std::string& scriptName, int x, int y);

    void ScriptFinished() override;
};
