#pragma once
// The name-table lookups of the widget layer: constants, sounds, images,
// fonts and localized texts. Kept in a file of their own, apart from the
// image header.
#include <string>

class Font;
class Image;

class WidgetNames {
public:
    static double Double(const std::string& name);
    // 0 for a missing name.
    static int Sound(const std::string& name);
    static Image* ImageNamed(const std::string& name);
    static Font* FontNamed(const std::string& name);
    static std::string String(const std::string& key);
};
