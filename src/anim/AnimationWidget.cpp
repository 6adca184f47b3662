/*
 * Creates the widget without a picture and closes it after its script.
 */
#include "anim/AnimationWidget.h"

AnimationWidget::AnimationWidget(const std::string& scriptName, int x, int y)
    : Animation<DynamicWidget>(scriptName, 0, 0, nullptr, 1.0) {
    Move(x, y);
}

void AnimationWidget::ScriptFinished() { Close(); }
