// PNG through libpng, read from and written to memory.
#include "platform/ImageCodecs.h"

#include <png.h>

#include <cstring>
#include <memory>

namespace plat::codec {
namespace {

// Everything the callbacks and the code after setjmp change lives here, on
// the heap: nothing with a destructor is skipped by libpng's longjmp, and no
// local of the function that called setjmp changes after it.
struct PngState {
    bool ok = false;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::vector<uint8_t>* sink = nullptr;
    std::string message = "malformed file";
    std::vector<png_bytep> rows;
};

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    state->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t n) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (n > state->size - state->pos) png_error(png, "truncated file");
    std::memcpy(out, state->data + state->pos, n);
    state->pos += n;
}

void OnWrite(png_structp png, png_bytep data, size_t n) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    state->sink->insert(state->sink->end(), data, data + n);
}

void OnFlush(png_structp) {}

// Sets the transforms that turn any PNG into 8-bit pixels laid out in memory
// as our 0xAARRGGBB words.
void ReadBody(png_structp png, png_infop info, PngState& state, ImageData& out, std::string* error) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (!CheckImageSize(width, height, error)) return;
    // Deflate packs at most 1032 bytes into one: a file too short to hold
    // the rows its header claims is refused before they are allocated.
    int channels = png_get_channels(png, info);
    uint64_t rowBytes = (uint64_t(width) * uint64_t(channels) * uint64_t(depth) + 7) / 8 + 1;
    if (uint64_t(height) * rowBytes > uint64_t(state.size) * 1032) {
        Fail(error, "PNG: the file is too short for a " + std::to_string(width) + " x " + std::to_string(height) +
                        " image");
        return;
    }
    if (!AllocateImage(width, height, out, error)) return;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        hasAlpha = true;
    }
    if (depth == 16) png_set_strip_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (kLittleEndian) {
        png_set_bgr(png); // B, G, R, A in memory
        if (!hasAlpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else {
        if (!hasAlpha) png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
        else png_set_swap_alpha(png); // A, R, G, B in memory
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        Fail(error, "unsupported PNG layout");
        return;
    }
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + size_t(y) * width);
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    state.ok = true;
}

void WriteBody(png_structp png, png_infop info, const ImageData& image, PngState& state) {
    png_set_write_fn(png, &state, OnWrite, OnFlush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (kLittleEndian) png_set_bgr(png);
    else png_set_swap_alpha(png);
    state.rows.resize(size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        state.rows[size_t(y)] =
            reinterpret_cast<png_bytep>(const_cast<uint32_t*>(image.pixels.data() + size_t(y) * image.width));
    png_write_image(png, state.rows.data());
    png_write_end(png, nullptr);
}

} // namespace

bool IsPng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool DecodePng(const uint8_t* data, size_t size, ImageData& out, std::string* error) {
    auto state = std::make_unique<PngState>();
    state->data = data;
    state->size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.get(), OnError, OnWarning);
    if (!png) return Fail(error, "out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(error, "out of memory");
    }
    png_set_read_fn(png, state.get(), OnRead);
    // Chunks other than the image data stay small.
    png_set_chunk_malloc_max(png, 8 << 20);
    png_set_user_limits(png, png_uint_32(kMaxImagePixels), png_uint_32(kMaxImagePixels));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(error, "PNG: " + state->message);
    }
    ReadBody(png, info, *state, out, error);
    png_destroy_read_struct(&png, &info, nullptr);
    return state->ok;
}

bool EncodePng(const ImageData& image, std::vector<uint8_t>& out) {
    out.clear();
    auto state = std::make_unique<PngState>();
    state->sink = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state.get(), OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    WriteBody(png, info, image, *state);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace plat::codec
