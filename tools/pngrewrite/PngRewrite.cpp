/*
 * Decodes a PNG from memory and encodes its stored rows again without filters, using libpng with
 * callbacks of its own. RewriteUnfiltered checks the signature, sets up a reader and a writer that
 * share one State, and copies the header, palette and transparency before the rows. OnRead and
 * OnWrite move the bytes, while OnError keeps the message and jumps back into RewriteUnfiltered,
 * which then clears the output and fails.
 */
#include "PngRewrite.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace pngrewrite {
namespace {

// Everything changed between setjmp and a longjmp lives here, on the heap.
struct State {
    const std::vector<uint8_t>* in = nullptr;
    size_t pos = 0;
    std::vector<uint8_t>* out = nullptr;
    std::string message = "malformed file";
};

void OnError(png_structp png, png_const_charp message) {
    // The text is copied into State before the jump. libpng does not allow an error handler to
    // return, so the jump must follow.
    static_cast<State*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep to, size_t n) {
    auto* state = static_cast<State*>(png_get_io_ptr(png));
    // Compares with what is left rather than adding n to pos, which could overflow; pos never
    // passes the size, so the subtraction cannot wrap. png_error does not return.
    if (n > state->in->size() - state->pos) png_error(png, "truncated file");
    std::memcpy(to, state->in->data() + state->pos, n);
    state->pos += n;
}

void OnWrite(png_structp png, png_bytep data, size_t n) {
    auto* state = static_cast<State*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + n);
}

void OnFlush(png_structp) {}

// The libpng destroy calls accept null members, so a reader or writer that was only partly set up
// can be dropped as well.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Writer() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

bool RewriteUnfiltered(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // The length is tested first because png_sig_cmp reads eight bytes.
    if (in.size() < 8 || png_sig_cmp(in.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    auto state = std::make_unique<State>();
    state->in = &in;
    state->out = &out;
    // Declared after state, so both are destroyed before the State their callbacks point to.
    Reader r;
    Writer w;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.get(), OnError, OnWarning);
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state.get(), OnError, OnWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!r.info || !w.info) {
        error = "out of memory";
        return false;
    }
    // Each structure has its own jump buffer. Both calls give 0 at first; an error on either side
    // returns here later with 1, and out is cleared because OnWrite may already have added bytes.
    if (setjmp(png_jmpbuf(r.png)) || setjmp(png_jmpbuf(w.png))) {
        error = state->message;
        out.clear();
        return false;
    }
    png_set_read_fn(r.png, state.get(), OnRead);
    // The rows as stored: no transform, interlaced passes put together.
    png_read_png(r.png, r.info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);

    png_set_write_fn(w.png, state.get(), OnWrite, OnFlush);
    png_set_IHDR(w.png, w.info, width, height, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_colorp palette = nullptr;
    int colors = 0;
    if (png_get_PLTE(r.png, r.info, &palette, &colors)) png_set_PLTE(w.png, w.info, palette, colors);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(r.png, r.info, &alphas, &alphaCount, &transparent))
        png_set_tRNS(w.png, w.info, alphas, alphaCount, transparent);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // All image data in one chunk, so a reader can inflate it where it lies.
    png_set_compression_buffer_size(w.png, std::max<size_t>(in.size(), 8192) * 2 + png_get_rowbytes(r.png, r.info) * height);
    // The writer only borrows these rows, so r must stay alive until png_write_png is done.
    png_set_rows(w.png, w.info, png_get_rows(r.png, r.info));
    png_write_png(w.png, w.info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace pngrewrite
