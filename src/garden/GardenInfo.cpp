/*
 * Adds the script word "meter" to the base widget's script handling and turns its attributes into
 * a Meter in the current layer.
 */
#include "garden/GardenInfo.h"

#include "garden/Meter.h"

GardenInfo::GardenInfo(int x, int y) : AnimationWidget("garden_info", x, y) {}

bool GardenInfo::HandleCustomTag(std::string& tag) {
    if (tag == "meter") {
        auto* meter = new Meter(GetIntAttribute("x"), GetIntAttribute("y"), GetImageAttribute("bronze-image"),
                                GetImageAttribute("silver-image"), GetImageAttribute("gold-image"),
                                GetIntAttribute("value"), GetIntAttribute("bronze"), GetIntAttribute("silver"),
                                GetIntAttribute("gold"));
        if (mCurrentLayer) mCurrentLayer->AddWidget(meter);
        // The word is emptied once handled; the return value is false either way.
        tag.clear();
    }
    return false;
}
