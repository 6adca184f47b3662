/*
 * Gives fonts neutral defaults: zero string width, no drawing, and kerned widths that ignore the
 * previous character.
 */
#include "display/Font.h"

int Font::StringWidth(const std::string&) { return 0; }

int Font::CharWidthKerned(char c, char) { return CharWidth(c); }

void Font::CharWidthsKerned(const char* text, size_t count, int* widths) {
    for (size_t i = 0; i < count; ++i) widths[i] = CharWidthKerned(text[i], i ? text[i - 1] : 0);
}

void Font::DrawString(Graphics*, int, int, const std::string&, const Color&, const FRect&) {}
