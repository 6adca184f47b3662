/*
 * Looks names up in the shared tables of constants, sounds, images and fonts and turns a miss into
 * 0 or null, so callers need no separate found flag; texts go straight to LookupString.
 */
#include "widgets/WidgetNames.h"

#include "data/NameTables.h"

double WidgetNames::Double(const std::string& name) {
    double value = 0;
    return gDoubles.Find(name, value) ? value : 0;
}

int WidgetNames::Sound(const std::string& name) {
    int id = 0;
    return gSounds.Find(name, id) ? id : 0;
}

Image* WidgetNames::ImageNamed(const std::string& name) {
    Image* image = nullptr;
    return gImages.Find(name, image) ? image : nullptr;
}

Font* WidgetNames::FontNamed(const std::string& name) {
    Font* font = nullptr;
    return gFonts.Find(name, font) ? font : nullptr;
}

std::string WidgetNames::String(const std::string& key) {
    return LookupString(key);
}
