#pragma once
// The process-wide name tables filled by the data-file readers.
#include "data/ImageRequest.h"
#include "data/NameTable.h"
#include "display/Color.h"

#include <string>
#include <vector>

class Image;
class Font;

extern NameTable<Image*> gImages; // missing: none
extern NameTable<Font*> gFonts; // missing: none; "" is the default font
extern NameTable<int> gSounds; // sound id, -1 when loading failed; missing: 0
extern NameTable<int> gMusic; // music id, -1 when loading failed; missing: 0
extern NameTable<int> gInts;
extern NameTable<double> gDoubles;
extern NameTable<Color> gColors; // missing: opaque black
extern NameTable<std::string> gStrings; // localized texts
extern NameTable<int> gVoices; // nothing fills it
extern NameTable<ImageRequest> gDynamicImages;

// Names of the intro group, freed when play begins (main thread only).
extern std::vector<std::string> gIntroImages;
extern std::vector<std::string> gIntroSounds;

// gStrings[key]: the localized text, empty (and inserted) when missing.
std::string LookupString(const std::string& key);
