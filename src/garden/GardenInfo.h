#pragma once
// The scripted panel of one garden in the garden chooser: runs the script
// "garden_info", whose variables the garden fills (PublishInfo), and makes
// trophy meters with the script word "meter".
#include "anim/AnimationWidget.h"

class GardenInfo : public AnimationWidget {
public:
    GardenInfo(int x, int y);

    bool HandleCustomTag(std::string& tag) override;
};
