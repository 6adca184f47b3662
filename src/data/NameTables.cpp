/*
 * Defines the tables and the lock they share; a constructor argument is what a lookup of a missing
 * name inserts and returns.
 */
#include "data/NameTables.h"

std::recursive_mutex& NameTableMutex() {
    // Built on first use, so static initializers in other files may already lock it.
    static std::recursive_mutex mutex;
    return mutex;
}

NameTable<Image*> gImages(nullptr);
NameTable<Font*> gFonts(nullptr);
NameTable<int> gSounds(0);
NameTable<int> gMusic(0);
NameTable<int> gInts(0);
NameTable<double> gDoubles(0.0);
NameTable<Color> gColors(Color(0, 0, 0, 255));
NameTable<std::string> gStrings;
NameTable<int> gVoices(0);
NameTable<ImageRequest> gDynamicImages;

std::vector<std::string> gIntroImages;
std::vector<std::string> gIntroSounds;

std::string LookupString(const std::string& key) { return gStrings.Get(key); }
