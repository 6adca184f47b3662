// PNG through libpng, read from and written to memory.
#include "platform/ImageCodecs.h"
#include "platform/HeapUse.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes a row's filter in place; prior is the row above unfiltered (null
// for the first). False for an unknown filter.
bool Unfilter(int filter, uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
    switch (filter) {
    case 0: return true;
    case 1:
        for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prior)
            for (size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < length; ++i) {
            int left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
            row[i] = uint8_t(row[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i) {
            int left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
            int corner = prior && i >= bpp ? prior[i - bpp] : 0;
            row[i] = uint8_t(row[i] + Paeth(left, up, corner));
        }
        return true;
    default: return false;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

// The image data is inflated in one piece straight into the pixels' buffer
// and turned into our words there. Whatever this refuses libpng reads, with
// its own error texts.
bool DecodePlainPng(const uint8_t* data, size_t size, ImageData& out) {
    if (!kLittleEndian || size < 8 + 25) return false;
    const uint8_t* ihdr = data + 8;
    if (Big32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
    uint32_t width = Big32(ihdr + 8), height = Big32(ihdr + 12);
    int depth = ihdr[16], colorType = ihdr[17];
    if (depth != 8 || (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) || ihdr[18] != 0 ||
        ihdr[19] != 0 || ihdr[20] != 0 || !CheckImageSize(width, height, nullptr))
        return false;
    // The chunks: image data gathered (one chunk needs no copy), the rest refused.
    std::vector<uint8_t> gathered;
    const uint8_t* deflated = nullptr;
    size_t deflatedSize = 0;
    int idatChunks = 0;
    bool ended = false;
    for (size_t pos = 8; !ended;) {
        if (size - pos < 12) return false;
        uint32_t length = Big32(data + pos);
        if (length > size - pos - 12) return false;
        const uint8_t* type = data + pos + 4;
        if (uint32_t(libdeflate_crc32(0, type, size_t(length) + 4)) != Big32(type + 4 + length)) return false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (++idatChunks == 2) gathered.assign(deflated, deflated + deflatedSize);
            if (idatChunks >= 2) gathered.insert(gathered.end(), type + 4, type + 4 + length);
            deflated = type + 4;
            deflatedSize = idatChunks >= 2 ? gathered.size() : length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (length != 0) return false;
            ended = true;
        } else if (pos != 8) {
            return false;
        }
        pos += size_t(length) + 12;
    }
    if (idatChunks >= 2) deflated = gathered.data();
    if (idatChunks == 0) return false;

    const size_t channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    const size_t stride = size_t(width) * channels + 1, rawSize = stride * height, pixels = size_t(width) * height;
    // Deflate packs at most 1032 bytes into one.
    if (rawSize / 1032 > deflatedSize) return false;
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor;
    if (!decompressor) decompressor.reset(libdeflate_alloc_decompressor());
    if (!decompressor) return false;

    // The rows are turned into words in place, front to back, each row only
    // after the next one has been unfiltered against it. RGBA rows are
    // inflated from the start of the buffer: row y's words start y + 1 bytes
    // before its filtered bytes. RGB rows grow by a byte a pixel, so they are
    // inflated height * (width - 1) bytes in, which keeps every row's words
    // behind the bytes still to be read. Room is kept for the guard word.
    const size_t offset = channels == 4 ? 0 : size_t(height) * (width - 1);
    std::vector<uint32_t> words;
    words.reserve(std::max(pixels, (offset + rawSize + 3) / 4) + 1);
    BackPagesNow(words.data(), words.capacity() * 4);
    words.resize(words.capacity());
    uint8_t* raw = reinterpret_cast<uint8_t*>(words.data()) + offset;
    size_t used = 0;
    if (libdeflate_zlib_decompress_ex(decompressor.get(), deflated, deflatedSize, raw, rawSize, &used, nullptr) !=
            LIBDEFLATE_SUCCESS ||
        used != deflatedSize)
        return false;
    const size_t rowBytes = stride - 1;
    auto move = [&](size_t y) {
        const uint8_t* from = raw + y * stride + 1;
        uint32_t* to = words.data() + y * width;
        if (channels == 4) {
            // R and B trade places; a block is read before the one behind it is written.
            size_t x = 0;
#ifdef __SSE2__
            const __m128i alphaGreen = _mm_set1_epi32(int(0xFF00FF00u));
            for (; x + 4 <= width; x += 4) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
                __m128i redBlue = _mm_andnot_si128(alphaGreen, v);
                redBlue = _mm_or_si128(_mm_srli_epi32(redBlue, 16), _mm_slli_epi32(redBlue, 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_and_si128(alphaGreen, v), redBlue));
            }
#endif
            for (; x < width; ++x) {
                uint32_t v;
                std::memcpy(&v, from + 4 * x, 4);
                to[x] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
            }
        } else {
            for (size_t x = 0; x < width; ++x)
                to[x] = Argb(255, from[3 * x], from[3 * x + 1], from[3 * x + 2]);
        }
    };
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = raw + y * stride;
        if (!Unfilter(row[0], row + 1, y ? row + 1 - stride : nullptr, rowBytes, channels)) return false;
        if (y) move(y - 1);
    }
    move(height - 1);
    words.resize(pixels);
    out.width = int(width);
    out.height = int(height);
    out.pixels = std::move(words);
    return true;
}

bool IsPng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool DecodePng(const uint8_t* data, size_t size, ImageData& out, std::string* error) {
    if (DecodePlainPng(data, size, out)) return true;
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
