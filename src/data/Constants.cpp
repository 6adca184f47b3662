/*
 * Turns each constants.xml element into a table entry under its "tag". Sound, voice and music
 * entries copy the id found in the name tables at that moment into gInts, so those tables must be
 * filled before this reader runs.
 */
#include "data/Constants.h"

#include "data/NameTables.h"

Constants::Constants() { Load("constants.xml"); }

void Constants::StartElement(const std::string& name) {
    const std::string& key = GetAttribute("tag");
    const std::string& value = GetAttribute("value");
    if (name == "int") {
        gInts.Set(key, ParseIntText(value));
    } else if (name == "double") {
        gDoubles.Set(key, ParseDoubleText(value));
    } else if (name == "color") {
        // Alpha defaults to 255, which is opaque.
        gColors.Set(key, Color(GetIntAttribute("red"), GetIntAttribute("green"), GetIntAttribute("blue"),
                               GetIntAttribute("alpha", 255)));
    } else if (name == "sound") {
        gInts.Set(key, gSounds.Get(value));
    } else if (name == "voice") {
        gInts.Set(key, gVoices.Get(value));
    } else if (name == "music") {
        gInts.Set(key, gMusic.Get(value));
    }
}
