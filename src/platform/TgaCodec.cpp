// TGA: true colour (types 2 and 10) in 24 or 32 bits and grey (types 3 and
// 11) in 8 bits, plain or run-length encoded, in either row order.
#include "platform/ImageCodecs.h"

#include <algorithm>

namespace plat::codec {
namespace {

constexpr size_t kHeaderSize = 18;

struct TgaHeader {
    size_t idLength;
    int colorMapType;
    int type;
    size_t colorMapBytes;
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
    h.width = Get16(d + 12);
    h.height = Get16(d + 14);
    h.bits = d[16];
    h.descriptor = d[17];
    return h;
}

bool Supported(const TgaHeader& h) {
    if (h.colorMapType > 1) return false;
    if (h.type == 2 || h.type == 10) return h.bits == 24 || h.bits == 32;
    if (h.type == 3 || h.type == 11) return h.bits == 8;
    return false;
}

uint32_t ReadPixel(const uint8_t* p, int bytes) {
    switch (bytes) {
    case 1: return Argb(255, p[0], p[0], p[0]);
    case 3: return Argb(255, p[2], p[1], p[0]);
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
    const int bytes = h.bits / 8;
    const bool rle = h.type >= 9;
    const int64_t count = h.width * h.height;
    // The least the pixel data can take: every pixel, or one full run
    // packet per 128 pixels.
    int64_t least = rle ? (count + 127) / 128 * (1 + bytes) : count * bytes;
    if (int64_t(size - pos) < least) return Fail(error, "TGA: truncated file");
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
