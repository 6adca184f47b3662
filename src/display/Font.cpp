#include "display/Font.h"

int Font::StringWidth(const std::string&) { return 0; }

int Font::CharWidthKerned(char c, char) { return CharWidth(c); }

void Font::DrawString(Graphics*, int, int, const std::string&, const Color&, const FRect&) {}
