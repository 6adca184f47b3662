#pragma once
// A full-screen scripted animation above everything, modal while attached.
#include "anim/AnimationWidget.h"

#include <string>

class OverlayAnimation : public AnimationWidget {
public:
    explicit OverlayAnimation(const std::string& scriptName);

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
};
