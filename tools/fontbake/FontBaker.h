#pragma once
#include <string>
#include <vector>

// A colour with channels as fractions 0 to 1.
struct BakeColor {
    double r = 1, g = 1, b = 1, a = 1;
};

struct BakeOptions {
    std::string facePath;
    int points = 0;
    std::string name;    // file names: name.txt, name_face.png, name_outline.png
    std::string outDir;
    BakeColor fill;
    double outlineWidth = 0;  // pixels; 0 for no outline layer
    BakeColor outline{0, 0, 0, 1};
    bool shadow = false;
    int shadowDx = 1, shadowDy = 1;
    BakeColor shadowColor{0, 0, 0, 0.5};
    int spacing = 0;
    // Further descriptors over the same sheets, in other colours.
    struct Variant {
        std::string name;
        BakeColor fill;
        BakeColor outline;
    };
    std::vector<Variant> variants;
};

// Renders a face into glyph sheets (a face layer, and an outline layer when
// asked for) and writes the descriptors that map them.
class FontBaker {
public:
    explicit FontBaker(BakeOptions options) : mOptions(std::move(options)) {}
    bool Bake(std::string& error);

private:
    BakeOptions mOptions;
};
