#pragma once
// The name tables, for tests whose files also include the display's image
// header (the two headers cannot share a file yet).
#include <string>

class Font;

void SetNamedFont(const std::string& name, Font* font);
void SetNamedString(const std::string& name, const std::string& text);
void SetNamedInt(const std::string& name, int value);
void EraseNamed(const std::string& name);
