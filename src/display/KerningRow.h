#pragma once
#include <array>
#include <cstdint>

// Kerning offsets of one glyph against the 256 characters of one page,
// indexed by the low byte of the following character.
struct KerningRow {
    std::array<int8_t, 256> mOffsets{};
};
