#pragma once
#include <array>

#include "display/CharData.h"

// The 256 glyphs that share the high byte of their code.
struct GlyphPage {
    std::array<CharData, 256> mChars;
};
