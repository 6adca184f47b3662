// TGA: colour-mapped (types 1 and 9) with 8-bit indexes into a 15-, 16-, 24-
// or 32-bit map, true colour (types 2 and 10) in 15, 16, 24 or 32 bits and
// grey (types 3 and 11) in 8 bits, plain or run-length encoded, in either row
// order.
#include "platform/ImageCodecs.h"

#include <algorithm>
#include <vector>

namespace plat::codec {
namespace {

constexpr size_t kHeaderSize = 18;

struct TgaHeader {
    size_t idLength;
    int colorMapType;
    int type;
    size_t colorMapBytes;
    int colorMapFirst;
    int colorMapLength;
    int colorMapBits;
    int64_t width;
    int64_t height;
    int bits;
    int descriptor;
};

TgaHeader ReadHeader(const uint8_t* d) {
    TgaHeader h;
    h.idLength = d[0];
    h.colorMapType = d[1];
    h.type = d[2];
    h.colorMapBytes = d[1] ? size_t(Get16(d + 5)) * ((d[7] + 7) / 8) : 0;
    h.colorMapFirst = Get16(d + 3);
    h.colorMapLength = d[1] ? Get16(d + 5) : 0;
    h.colorMapBits = d[7];
    h.width = Get16(d + 12);
    h.height = Get16(d + 14);
    h.bits = d[16];
    h.descriptor = d[17];
    return h;
}

bool ColourBits(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool Supported(const TgaHeader& h) {
    if (h.colorMapType > 1) return false;
    if (h.type == 1 || h.type == 9)
        return h.colorMapType == 1 && h.bits == 8 && ColourBits(h.colorMapBits) && h.colorMapLength > 0;
    if (h.type == 2 || h.type == 10) return ColourBits(h.bits);
    if (h.type == 3 || h.type == 11) return h.bits == 8;
    return false;
}

// One colour of `bits` bits; in 16 bits the top bit is alpha only when the
// descriptor gives the image one alpha bit.
uint32_t ReadColour(const uint8_t* p, int bits, bool alphaBit) {
    switch (bits) {
    case 8: return Argb(255, p[0], p[0], p[0]);
    case 15:
    case 16: {
        int v = p[0] | p[1] << 8;
        auto five = [](int c) { return (c << 3) | (c >> 2); };
        int a = bits == 16 && alphaBit ? ((v & 0x8000) ? 255 : 0) : 255;
        return Argb(a, five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
    }
    case 24: return Argb(255, p[2], p[1], p[0]);
    default: return Argb(p[3], p[2], p[1], p[0]);
    }
}

} // namespace

bool IsTga(const uint8_t* data, size_t size) {
    return size >= kHeaderSize && Supported(ReadHeader(data));
}

bool DecodeTga(const uint8_t* data, size_t size, ImageData& out, std::string* error) {
    if (size < kHeaderSize) return Fail(error, "TGA: truncated file");
    TgaHeader h = ReadHeader(data);
    if (!Supported(h)) return Fail(error, "TGA: unsupported type");
    size_t pos = kHeaderSize + h.idLength + h.colorMapBytes;
    if (pos > size) return Fail(error, "TGA: truncated file");
    const bool alphaBit = (h.descriptor & 0x0f) == 1;
    const bool mapped = h.type == 1 || h.type == 9;
    std::vector<uint32_t> map;
    if (mapped) {
        const size_t entry = size_t((h.colorMapBits + 7) / 8);
        const uint8_t* at = data + kHeaderSize + h.idLength;
        for (int i = 0; i < h.colorMapLength; ++i) map.push_back(ReadColour(at + size_t(i) * entry, h.colorMapBits, alphaBit));
    }
    // An index outside the map shows as transparent black.
    auto ReadPixel = [&](const uint8_t* p, int) -> uint32_t {
        if (!mapped) return ReadColour(p, h.bits, alphaBit);
        int index = p[0] - h.colorMapFirst;
        return index >= 0 && index < int(map.size()) ? map[size_t(index)] : 0;
    };
    const int bytes = (h.bits + 7) / 8;
    const bool rle = h.type >= 9;
    const int64_t count = h.width * h.height;
    // The least the pixel data can take: every pixel, or one full run
    // packet per 128 pixels.
    int64_t least = rle ? (count + 127) / 128 * (1 + bytes) : count * bytes;
    if (int64_t(size - pos) < least)
        return Fail(error, "TGA: the file is too short for a " + std::to_string(h.width) + " x " +
                               std::to_string(h.height) + " image");
    if (!AllocateImage(h.width, h.height, out, error)) return false;

    // Pixels in file order first.
    uint32_t* px = out.pixels.data();
    if (!rle) {
        for (int64_t i = 0; i < count; ++i, pos += size_t(bytes)) px[i] = ReadPixel(data + pos, bytes);
    } else {
        for (int64_t i = 0; i < count;) {
            if (pos >= size) return Fail(error, "TGA: truncated file");
            int packet = data[pos++];
            int64_t n = std::min<int64_t>((packet & 0x7f) + 1, count - i);
            bool run = packet & 0x80;
            size_t need = run ? size_t(bytes) : size_t(n) * size_t(bytes);
            if (need > size - pos) return Fail(error, "TGA: truncated file");
            for (int64_t k = 0; k < n; ++k) px[i + k] = ReadPixel(data + pos + (run ? 0 : size_t(k) * bytes), bytes);
            pos += need;
            i += n;
        }
    }
    // Bit 5 of the descriptor: rows from the top; bit 4: columns from the right.
    const size_t w = size_t(h.width);
    if (!(h.descriptor & 0x20))
        for (size_t top = 0, bottom = size_t(h.height) - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(px + top * w, px + top * w + w, px + bottom * w);
    if (h.descriptor & 0x10)
        for (size_t y = 0; y < size_t(h.height); ++y) std::reverse(px + y * w, px + y * w + w);
    return true;
}

} // namespace plat::codec
