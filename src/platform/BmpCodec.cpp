// BMP: 1-, 4- and 8-bit palettised (8 and 4 bits also run-length encoded),
// 16 and 32 bits (plain or with bit masks) and 24 bits, rows bottom-up or
// top-down; written as 32 bits, bottom-up, alpha copied.
#include "platform/ImageCodecs.h"

#include <algorithm>
#include <bit>

namespace plat::codec {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

// One colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // A zero mask leaves max at 0, and Get then returns its fallback before dividing.
    explicit Channel(uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        // An unbroken run of ones is one less than a power of two, so max & (max + 1) is 0: 0x3e0
        // gives shift 5 and max 31. Binary 1011 has a gap, and its two low ones give max 3.
        max = m >> shift;
        // Only the low run of ones counts for a mask with gaps.
        max = (max & (max + 1)) == 0 ? max : (1u << std::countr_one(max)) - 1;
    }
    uint32_t Get(uint32_t v, uint32_t missing) const {
        if (mask == 0) return missing;
        // Widened to 64 bits because a mask can span all 32. A 5-bit value of 16 becomes 16 * 255
        // / 31 = 131, and 31 becomes 255.
        return uint32_t(uint64_t((v >> shift) & max) * 255 / max);
    }
};

// Run-length encoded indexes (4 or 8 bits a pixel), rows bottom-up. Pixels
// a delta or an early end skips stay transparent.
bool DecodeRle(const uint8_t* d, size_t size, size_t at, int bits, int64_t width, int64_t height,
               const uint32_t* palette, uint32_t* pixels, std::string* error) {
    int64_t x = 0, y = 0;
    // Pixels beyond the right edge are dropped but still advance x, so an overlong run does not
    // spill into the next row. y counts from the bottom: in a 10-row image, y 0 is stored in row
    // 9.
    auto Put = [&](int index) {
        if (x < width && y < height) pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)] = palette[index];
        ++x;
    };
    while (y < height) {
        if (at + 2 > size) return Fail(error, "BMP: truncated file");
        int count = d[at], value = d[at + 1];
        at += 2;
        // A non-zero count repeats the value. After a zero count, value 0 ends the row, 1 ends the
        // image, 2 moves the position, and 3 or more announces that many literal pixels.
        if (count > 0) {
            // A 4-bit run alternates the two halves of the byte: count 5 with value 0x12 gives 1,
            // 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) Put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 15));
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > size) return Fail(error, "BMP: truncated file");
            // Both offsets are unsigned bytes, so the position moves right and up and cannot
            // become negative.
            x += d[at];
            y += d[at + 1];
            at += 2;
        } else {
            // Five literal 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the position then advances
            // by 4 to stay on a word boundary.
            size_t bytes = bits == 8 ? size_t(value) : size_t(value + 1) / 2;
            if (at + bytes > size) return Fail(error, "BMP: truncated file");
            for (int i = 0; i < value; ++i) {
                int b = d[at + size_t(bits == 8 ? i : i / 2)];
                Put(bits == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 15));
            }
            at += (bytes + 1) & ~size_t(1); // padded to a 16-bit word
        }
    }
    return true;
}

} // namespace

bool IsBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

bool DecodeBmp(const uint8_t* d, size_t size, ImageData& out, std::string* error) {
    // 12 is the smallest header accepted, so the reads up to byte 25 below stay within the data.
    if (size < kFileHeaderSize + 12) return Fail(error, "BMP: truncated file");
    const size_t offBits = Get32(d + 10);
    const size_t header = Get32(d + 14);
    int64_t width, height;
    int bits;
    uint32_t compression = 0, colorsUsed = 0;
    size_t paletteEntry;
    // The short header has unsigned 16-bit sizes, no compression field and palette entries of
    // three bytes.
    if (header == 12) {
        width = Get16(d + 18);
        height = Get16(d + 20);
        bits = int(Get16(d + 24));
        paletteEntry = 3;
    } else if (header >= kInfoHeaderSize) {
        if (size < kFileHeaderSize + kInfoHeaderSize) return Fail(error, "BMP: truncated file");
        width = int32_t(Get32(d + 18));
        // The sign matters: a negative height marks rows stored top-down. Held in 64 bits, even
        // the lowest 32-bit value can be negated.
        height = int32_t(Get32(d + 22));
        bits = int(Get16(d + 28));
        compression = Get32(d + 30);
        colorsUsed = Get32(d + 46);
        paletteEntry = 4;
    } else {
        return Fail(error, "BMP: unsupported header");
    }
    const bool topDown = height < 0;
    height = topDown ? -height : height;

    // Masks follow the 40-byte header (or sit at the same place inside a larger one).
    const size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
    Channel red(0xff0000), green(0xff00), blue(0xff), alpha(0xff000000);
    // Without masks, 16-bit pixels have five bits a colour and no alpha.
    if (bits == 16) red = Channel(0x7c00), green = Channel(0x3e0), blue = Channel(0x1f), alpha = Channel(0);
    bool alphaMayBeUnused = bits == 32; // a plain 32-bit file often leaves the fourth byte 0
    const bool rle = compression == 1 || compression == 2;
    if (compression == 3 || compression == 6) {
        if (bits != 16 && bits != 32) return Fail(error, "BMP: unsupported bit masks");
        // An alpha mask is read for compression 6 or when the header is long enough to contain
        // one.
        bool hasAlphaMask = compression == 6 || header >= 56;
        if (size < masksAt + (hasAlphaMask ? 16 : 12)) return Fail(error, "BMP: truncated file");
        red = Channel(Get32(d + masksAt));
        green = Channel(Get32(d + masksAt + 4));
        blue = Channel(Get32(d + masksAt + 8));
        alpha = Channel(hasAlphaMask ? Get32(d + masksAt + 12) : 0);
        alphaMayBeUnused = false;
    } else if (rle) {
        if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4))
            return Fail(error, "BMP: run-length encoding does not match the bit depth");
        if (topDown) return Fail(error, "BMP: a run-length encoded file cannot be top-down");
    } else if (compression != 0) {
        return Fail(error, "BMP: compressed files are not supported");
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "BMP: unsupported bit depth " + std::to_string(bits));
    if (!CheckImageSize(width, height, error)) return false;
    // Rows are padded to four bytes: 5 pixels of 24 bits fill 15 bytes and take a stride of 16.
    // The last row may lack its padding, so the length check counts just rowBytes for it.
    const int64_t stride = (width * bits + 31) / 32 * 4;
    const int64_t rowBytes = (width * bits + 7) / 8;
    // Tested first, so that the subtraction below cannot wrap around.
    if (offBits > size) return Fail(error, "BMP: truncated file");
    // Run-length data takes at least two bytes a row (its end of line) and
    // two bytes for every 255 pixels (one full run).
    const int64_t least = rle ? std::max(2 * height, (width * height + 254) / 255 * 2) : stride * (height - 1) + rowBytes;
    // Done before AllocateImage, so a short file that claims a large size is refused without
    // taking the memory.
    if (int64_t(size - offBits) < least)
        return Fail(error, "BMP: the file is too short for a " + std::to_string(width) + " x " + std::to_string(height) +
                               " image");

    uint32_t palette[256];
    // Indexes without a stored colour come out opaque black, and 256 entries cover any 8-bit
    // index.
    std::fill(std::begin(palette), std::end(palette), Argb(255, 0, 0, 0));
    if (bits <= 8) {
        size_t at = kFileHeaderSize + header;
        size_t most = size_t(1) << bits;
        // Zero means a full palette, and a larger count is cut to what the depth can address: 16
        // for 4 bits.
        size_t count = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
        // Stopping at offBits keeps pixel data from being read as colours, and keeps the reads
        // inside the file.
        for (size_t i = 0; i < count && at + paletteEntry <= offBits; ++i, at += paletteEntry)
            palette[i] = Argb(255, d[at + 2], d[at + 1], d[at]);
    }
    if (!AllocateImage(width, height, out, error)) return false;
    if (rle) return DecodeRle(d, size, offBits, bits, width, height, palette, out.pixels.data(), error);
    bool anyAlpha = false;
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* src = d + offBits + size_t(r * stride);
        // For a bottom-up file of 10 rows, the first stored row goes to row 9.
        uint32_t* row = out.pixels.data() + size_t(topDown ? r : height - 1 - r) * size_t(width);
        for (int64_t x = 0; x < width; ++x) {
            if (bits == 1) {
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
                row[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
            } else if (bits == 4) {
                row[x] = palette[x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 15];
            } else if (bits == 8) {
                row[x] = palette[src[x]];
            } else if (bits == 24) {
                const uint8_t* p = src + x * 3;
                // Stored as blue, green, red.
                row[x] = Argb(255, p[2], p[1], p[0]);
            } else {
                uint32_t v = bits == 16 ? uint32_t(Get16(src + x * 2)) : Get32(src + x * 4);
                // Without an alpha mask each pixel is opaque.
                uint32_t a = alpha.Get(v, 255);
                anyAlpha = anyAlpha || a != 0;
                row[x] = Argb(a, red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
            }
        }
    }
    // One pixel with non-zero alpha is enough to keep the alpha as stored; if all are 0, the image
    // is made opaque instead of invisible.
    if (alphaMayBeUnused && !anyAlpha)
        for (uint32_t& p : out.pixels) p |= 0xff000000;
    return true;
}

void EncodeBmp(const ImageData& image, std::vector<uint8_t>& out) {
    const uint32_t imageBytes = uint32_t(image.width) * uint32_t(image.height) * 4;
    const uint32_t offBits = uint32_t(kFileHeaderSize + kInfoHeaderSize);
    out.clear();
    out.reserve(offBits + imageBytes);
    out.push_back('B');
    out.push_back('M');
    // The whole file's size: a 2 x 2 image has 16 bytes of pixels after 54 of headers, 70 in all.
    Put32(out, offBits + imageBytes);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, uint32_t(kInfoHeaderSize));
    Put32(out, uint32_t(image.width));
    Put32(out, uint32_t(image.height)); // positive: bottom-up
    // One plane, then 32 bits a pixel.
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // no compression
    Put32(out, imageBytes);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    // No palette: zero colours used and zero important.
    Put32(out, 0);
    Put32(out, 0);
    // The last row goes first, to match the positive height. Four-byte pixels need no row padding.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint32_t* row = image.pixels.data() + size_t(y) * size_t(image.width);
        for (int x = 0; x < image.width; ++x) Put32(out, row[x]); // B, G, R, A
    }
}

} // namespace plat::codec
