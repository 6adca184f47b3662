#pragma once
// The reader of fonts.xml: bitmap fonts from descriptor files and system
// fonts, into gFonts.
#include "data/Parser.h"

class AssetLoader;
class Font;

class Fonts : public Parser {
public:
    explicit Fonts(bool countOnly, AssetLoader* loader = nullptr);
    void StartElement(const std::string& name) override;

    bool mCountOnly;
    int mCount = 0;

private:
    AssetLoader* mLoader;
};

// Deletes every font of gFonts (the default font is a copy of its own).
void FreeAllFonts(AssetLoader* loader = nullptr);
