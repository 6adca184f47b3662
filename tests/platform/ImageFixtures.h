/*
 * Builds the bytes of a whole image file from pixels the caller already knows, so a decoder's
 * output can be compared with its input. MakeTga and MakeBmp take ImageData, such as the output of
 * Pattern, and put its top-first ARGB pixels into the file's own row and channel order. MakePng
 * and MakeGif instead take samples or palette indexes already laid out by the caller. Each call
 * fills its own buffer and shares no state, and the sizes given must match the pixel data.
 */
#pragma once
// Small image files built in memory for the image reader tests: TGA and BMP
// laid out by hand, PNG and GIF through their libraries.
#include "platform/ImageCodecs.h"
#include "platform/ImageFile.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace imagetest {

using plat::codec::Argb;
using plat::codec::Put16;
using plat::codec::Put32;
// Pixels are packed as 0xAARRGGBB, so 0x80102030 splits into 0x80, 0x10, 0x20 and 0x30.
inline uint32_t A(uint32_t p) { return p >> 24; }
inline uint32_t R(uint32_t p) { return (p >> 16) & 0xff; }
inline uint32_t G(uint32_t p) { return (p >> 8) & 0xff; }
inline uint32_t B(uint32_t p) { return p & 0xff; }

// A w x h picture with distinct pixels, a uniform row (for run-length
// packets) and, when asked, varied alpha.
inline plat::ImageData Pattern(int w, int h, bool alpha, bool grey = false) {
    plat::ImageData img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The odd factors 37 and 53 keep red distinct along a row and green distinct between
            // rows for up to 256 of each. At x=2, y=3 the pixel is 107, 166, 174.
            uint32_t r = uint32_t(x * 37 + y * 11) & 0xff, g = uint32_t(y * 53 + 7) & 0xff, b = uint32_t(x * y * 29) & 0xff;
            if (y == 1) r = g = b = 200;
            if (grey) g = b = r;
            // Alpha varies in row 1 too (17, 78, 139 and so on), so that row is only a true run
            // when alpha is off.
            uint32_t a = alpha ? uint32_t((x * 61 + y * 17) & 0xff) : 255;
            img.pixels.push_back(Argb(a, r, g, b));
        }
    return img;
}

// TGA of type 2, 3, 10 or 11; descriptor bit 5 = rows from the top, bit 4 =
// columns from the right. Grey files take the red channel.
inline std::vector<uint8_t> MakeTga(const plat::ImageData& img, int type, int bits, int descriptor) {
    // A non-empty ID moves the pixels from offset 18 to 21, which a reader finds only by honouring
    // the length byte.
    const std::string id = "tga";
    std::vector<uint8_t> out = {uint8_t(id.size()), 0, uint8_t(type)};
    // Zeroes the colour map fields and the origin, so that width lands at offset 12.
    out.resize(12, 0);
    Put16(out, uint32_t(img.width));
    Put16(out, uint32_t(img.height));
    out.push_back(uint8_t(bits));
    // The low four descriptor bits give the alpha depth, 8 for 32-bit pixels.
    out.push_back(uint8_t(descriptor | (bits == 32 ? 8 : 0)));
    out.insert(out.end(), id.begin(), id.end());
    // Pixels in file order. Packets are built from this list, so runs are found in the stored
    // direction; with descriptor 0 and height 3, row 2 comes first.
    std::vector<uint32_t> order;
    for (int r = 0; r < img.height; ++r) {
        int y = (descriptor & 0x20) ? r : img.height - 1 - r;
        for (int c = 0; c < img.width; ++c) {
            int x = (descriptor & 0x10) ? img.width - 1 - c : c;
            order.push_back(img.pixels[size_t(y * img.width + x)]);
        }
    }
    auto put = [&](uint32_t p) {
        if (bits == 8) {
            out.push_back(uint8_t(R(p)));
            return;
        }
        out.push_back(uint8_t(B(p)));
        out.push_back(uint8_t(G(p)));
        out.push_back(uint8_t(R(p)));
        if (bits == 32) out.push_back(uint8_t(A(p)));
    };
    if (type == 2 || type == 3) {
        for (uint32_t p : order) put(p);
        return out;
    }
    // Run packets for repeats, raw packets otherwise; packets cross rows.
    for (size_t i = 0; i < order.size();) {
        // Whole ARGB values are compared, so pixels differing only in alpha break a run even at 24
        // or 8 bits.
        size_t run = 1;
        while (i + run < order.size() && run < 128 && order[i + run] == order[i]) ++run;
        if (run >= 2) {
            // The high bit marks a run and the low seven hold the count less one: 5 pixels give
            // 0x84, and the limit of 128 gives 0xff.
            out.push_back(uint8_t(0x80 | (run - 1)));
            put(order[i]);
            i += run;
            continue;
        }
        // Grows until two neighbours match. For A B C C it stops at n=3, and the step back leaves
        // A B raw and C C as a run. The same step back applies at the 128 limit, giving 127
        // pixels. n stays at least 1, so the loop advances.
        size_t n = 1;
        while (i + n < order.size() && n < 128 && order[i + n] != order[i + n - 1]) ++n;
        if (i + n < order.size() && n > 1) --n; // leave the start of the next run
        out.push_back(uint8_t(n - 1));
        for (size_t k = 0; k < n; ++k) put(order[i + k]);
        i += n;
    }
    return out;
}

// BMP with a 40-byte header: 8 (palette of the image's colours), 24 or 32
// bits; masked 32-bit files store red in the low byte.
inline std::vector<uint8_t> MakeBmp(const plat::ImageData& img, int bits, bool topDown, bool masked = false) {
    std::vector<uint32_t> palette;
    // Keyed by the full ARGB value and holding byte indexes, so an 8-bit image may have at most
    // 256 distinct pixels.
    std::map<uint32_t, uint8_t> index;
    if (bits == 8)
        for (uint32_t p : img.pixels)
            if (!index.count(p)) {
                index[p] = uint8_t(palette.size());
                palette.push_back(p);
            }
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits need 15 bytes and take 16.
    const uint32_t stride = (uint32_t(img.width) * uint32_t(bits) + 31) / 32 * 4;
    const uint32_t offBits = 14 + 40 + (masked ? 12 : 0) + uint32_t(palette.size()) * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, offBits + stride * uint32_t(img.height));
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, uint32_t(img.width));
    // A negative height marks rows stored from the top; 4 becomes 0xfffffffc.
    Put32(out, uint32_t(topDown ? -img.height : img.height));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, masked ? 3 : 0);
    Put32(out, stride * uint32_t(img.height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size()));
    Put32(out, 0);
    // Red, green and blue masks, which must agree with the pixel packing below and are meant for
    // 32 bits. No alpha mask is written.
    if (masked) {
        Put32(out, 0x000000ff);
        Put32(out, 0x0000ff00);
        Put32(out, 0x00ff0000);
    }
    for (uint32_t p : palette) Put32(out, p & 0xffffff);
    for (int r = 0; r < img.height; ++r) {
        int y = topDown ? r : img.height - 1 - r;
        size_t start = out.size();
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = img.pixels[size_t(y * img.width + x)];
            if (bits == 8) out.push_back(index[p]);
            else if (bits == 24) out.insert(out.end(), {uint8_t(B(p)), uint8_t(G(p)), uint8_t(R(p))});
            else if (masked) Put32(out, R(p) | G(p) << 8 | B(p) << 16);
            else Put32(out, p);
        }
        out.resize(start + stride, 0);
    }
    return out;
}

// A PNG of any colour type from packed rows (big-endian 16-bit samples).
struct PngRecipe {
    int width = 0, height = 0, colorType = 0, depth = 8;
    bool interlace = false;
    // Full rows of equal length without filter bytes, even when interlaced.
    std::vector<uint8_t> rows;
    std::vector<png_color> palette;
    // Alpha per palette entry, starting at index 0.
    std::vector<uint8_t> trns;
};

inline std::vector<uint8_t> MakePng(const PngRecipe& recipe) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on an error, which then reaches the test as an exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png fixture");
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(recipe.width), png_uint_32(recipe.height), recipe.depth, recipe.colorType,
                 recipe.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes the chunks that
    // precede the pixels.
    if (!recipe.palette.empty()) png_set_PLTE(png, info, recipe.palette.data(), int(recipe.palette.size()));
    if (!recipe.trns.empty()) png_set_tRNS(png, info, recipe.trns.data(), int(recipe.trns.size()), nullptr);
    png_write_info(png, info);
    // Row length comes from the data, so height must not be zero: 48 bytes over 2 rows gives 24.
    size_t rowBytes = recipe.rows.size() / size_t(recipe.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < recipe.height; ++y)
        rows.push_back(const_cast<png_bytep>(recipe.rows.data() + size_t(y) * rowBytes));
    // Runs the Adam7 passes itself when interlacing is on.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A GIF with a global palette and frames of palette indexes.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlace = false;
    // Palette index to show as transparent; a negative value writes no control extension.
    int transparent = -1;
    std::vector<uint8_t> indexes; // row by row from the top
};

inline std::vector<uint8_t> MakeGif(int screenW, int screenH, const std::vector<uint32_t>& colors,
                                    const std::vector<GifFrame>& frames) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
        v->insert(v->end(), data, data + n);
        return n;
    }, &err);
    // The map size must be a power of two, so there are 8 entries, the unused ones black. At most
    // 8 colours fit.
    std::vector<GifColorType> table(8);
    for (size_t i = 0; i < colors.size(); ++i)
        table[i] = {GifByteType(R(colors[i])), GifByteType(G(colors[i])), GifByteType(B(colors[i]))};
    ColorMapObject* map = GifMakeMapObject(8, table.data());
    // Graphics control extensions need GIF89a, and the version goes out with the screen
    // descriptor.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map);
    for (const GifFrame& f : frames) {
        if (f.transparent >= 0) {
            // Transparency flag, two delay bytes, then the index. It applies to the next image, so
            // it precedes the descriptor.
            const GifByteType control[4] = {1, 0, 0, GifByteType(f.transparent)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr);
        std::vector<int> order;
        // The library stores lines as they arrive, so interlacing means sending them in pass
        // order: height 5 gives 0, 4, 2, 1, 3.
        if (f.interlace) {
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass]) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order) {
            std::vector<GifPixelType> line(f.indexes.begin() + y * f.width, f.indexes.begin() + (y + 1) * f.width);
            EGifPutLine(gif, line.data(), f.width);
        }
    }
    // Closing writes the trailer, so it must come before out is returned.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

} // namespace imagetest
