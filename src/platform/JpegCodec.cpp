// JPEG through libjpeg (libjpeg-turbo's extended colour spaces), in memory.
#include "platform/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

namespace plat::codec {
namespace {

// Decoder memory beyond the output pixels (progressive files keep every
// coefficient); a file that needs more is refused.
constexpr long kMaxDecoderMemory = 256L << 20;

// Everything libjpeg and the code after setjmp change lives here, on the heap
// (see the PNG codec).
struct JpegState {
    // Shared by the decompress and compress structs, so both report through OnError and OnMessage.
    jpeg_error_mgr errors;
    jmp_buf jump;
    std::string message;
    // Set as the last step of ReadBody or WriteBody, so an early return or a jump leaves it false.
    bool ok = false;
    jpeg_decompress_struct in;
    jpeg_compress_struct outInfo;
    // Null with size 0 tells jpeg_mem_dest to allocate the output itself with malloc, hence
    // std::free in EncodeJpeg.
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    std::vector<uint8_t> row;
};

void OnError(j_common_ptr cinfo) {
    auto* state = static_cast<JpegState*>(cinfo->client_data);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    state->message = text;
    // libjpeg requires that error_exit does not return. Control resumes at the setjmp in
    // DecodeJpeg or EncodeJpeg.
    longjmp(state->jump, 1);
}

// A file that ends early is refused; libjpeg would fill the rest with grey.
void OnMessage(j_common_ptr cinfo, int level) {
    // Warnings come with a level below 0, trace messages with 0 or more. Just the early-end
    // warning becomes an error; after others decoding goes on, and nothing is printed.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnError(cinfo);
}

// Inverted samples already hold 255 for no ink; others are flipped to that form first. Each colour
// is then scaled by black: c = 200 and k = 128 give 200 * 128 / 255 = 100.
void ConvertCmykRow(const uint8_t* cmyk, uint32_t* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4) {
        uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[x] = Argb(255, c * k / 255, m * k / 255, y * k / 255);
    }
}

void ReadBody(JpegState& state, const uint8_t* data, size_t size, ImageData& out, std::string* error) {
    jpeg_decompress_struct& in = state.in;
    jpeg_create_decompress(&in);
    in.client_data = &state;
    // Has to follow jpeg_create_decompress, which sets up the memory manager behind mem.
    in.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&in, data, static_cast<unsigned long>(size));
    jpeg_read_header(&in, TRUE);
    if (!CheckImageSize(in.image_width, in.image_height, error)) return;
    // A sequential Huffman-coded file spends at least two bits on every
    // 8 x 8 block (its DC code and end of block): one too short for the
    // blocks its header claims is refused before the pixels are allocated.
    if (!in.progressive_mode && !in.arith_code) {
        uint64_t blocks = 0;
        for (int c = 0; c < in.num_components; ++c)
            blocks += uint64_t(in.comp_info[c].width_in_blocks) * in.comp_info[c].height_in_blocks;
        // Two bits a block means four blocks a byte. A 1000-byte file can hold at most 4000
        // blocks, so a grey 1024 x 1024 image, with 128 x 128 = 16384 blocks, is refused.
        if (blocks > uint64_t(size) * 4) {
            Fail(error, "JPEG: the file is too short for a " + std::to_string(in.image_width) + " x " +
                            std::to_string(in.image_height) + " image");
            return;
        }
    }
    if (!AllocateImage(in.image_width, in.image_height, out, error)) return;
    bool cmyk = in.jpeg_color_space == JCS_CMYK || in.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so both kinds go through ConvertCmykRow.
    // For the rest, the byte order is picked so that four bytes read as one uint32_t give
    // 0xAARRGGBB.
    in.out_color_space = cmyk ? JCS_CMYK : kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&in);
    // The row pointers below assume four bytes a pixel and the allocated size, so a mismatch must
    // stop before the first row is written.
    if (in.output_width != JDIMENSION(out.width) || in.output_height != JDIMENSION(out.height) ||
        in.output_components != 4) {
        Fail(error, "unsupported JPEG layout");
        return;
    }
    if (cmyk) state.row.resize(size_t(out.width) * 4);
    while (in.output_scanline < in.output_height) {
        // Worked out before the read, because jpeg_read_scanlines advances output_scanline.
        uint32_t* target = out.pixels.data() + size_t(in.output_scanline) * out.width;
        JSAMPROW row = cmyk ? state.row.data() : reinterpret_cast<JSAMPROW>(target);
        if (jpeg_read_scanlines(&in, &row, 1) != 1) {
            Fail(error, "JPEG: truncated file");
            return;
        }
        if (cmyk) ConvertCmykRow(state.row.data(), target, out.width, in.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&in);
    state.ok = true;
}

void WriteBody(JpegState& state, const ImageData& image, int quality) {
    jpeg_compress_struct& c = state.outInfo;
    jpeg_create_compress(&c);
    c.client_data = &state;
    jpeg_mem_dest(&c, &state.buffer, &state.bufferSize);
    c.image_width = JDIMENSION(image.width);
    c.image_height = JDIMENSION(image.height);
    c.input_components = 4;
    // The X formats make libjpeg ignore the alpha byte. Nothing is blended, so a transparent
    // pixel's colour is stored as it stands.
    c.in_color_space = kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&c);
    // TRUE holds the quantisation values to the 8-bit range baseline JPEG allows, even at low
    // quality.
    jpeg_set_quality(&c, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(image.pixels.data() + size_t(c.next_scanline) * image.width));
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Writes out what is still pending and stores the final buffer address and size in state, so
    // ok must not be set earlier.
    jpeg_finish_compress(&c);
    state.ok = true;
}

std::unique_ptr<JpegState> NewState() {
    // The state is zeroed as it is made, so destroying a libjpeg struct that was not fully set up
    // finds null pointers, not garbage.
    auto state = std::make_unique<JpegState>();
    state->in.err = jpeg_std_error(&state->errors);
    state->outInfo.err = &state->errors;
    state->errors.error_exit = OnError;
    state->errors.emit_message = OnMessage;
    return state;
}

} // namespace

bool IsJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

bool DecodeJpeg(const uint8_t* data, size_t size, ImageData& out, std::string* error) {
    auto state = NewState();
    // An error inside libjpeg lands here with a non-zero value. longjmp runs no destructors in the
    // frames it leaves, so whatever must be freed after a jump belongs in JpegState.
    if (setjmp(state->jump)) {
        jpeg_destroy_decompress(&state->in);
        return Fail(error, "JPEG: " + state->message);
    }
    ReadBody(*state, data, size, out, error);
    jpeg_destroy_decompress(&state->in);
    return state->ok;
}

bool EncodeJpeg(const ImageData& image, int quality, std::vector<uint8_t>& out) {
    out.clear();
    auto state = NewState();
    if (!setjmp(state->jump)) WriteBody(*state, image, quality);
    // Reached after a normal finish and after a jump alike. It frees libjpeg's working memory but
    // not the output buffer, which is still copied below.
    jpeg_destroy_compress(&state->outInfo);
    if (state->ok) out.assign(state->buffer, state->buffer + state->bufferSize);
    std::free(state->buffer);
    return state->ok;
}

} // namespace plat::codec
