#pragma once
// Sets entries of the name tables for a test (apart from the image header,
// whose texture flags clash with the asset request's).
#include <string>

class Font;

void SetTestDouble(const std::string& name, double value);
void SetTestSound(const std::string& name, int id);
void SetTestFont(const std::string& name, Font* font);
