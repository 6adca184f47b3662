// GIF through giflib: the first frame, with its transparent colour.
#include "platform/ImageCodecs.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat::codec {
namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int OnRead(GifFileType* gif, GifByteType* out, int n) {
    auto* in = static_cast<Input*>(gif->UserData);
    size_t count = std::min(size_t(n < 0 ? 0 : n), in->size - in->pos);
    std::memcpy(out, in->data + in->pos, count);
    in->pos += count;
    return int(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

bool GifFail(std::string* error, int code) {
    const char* text = GifErrorString(code);
    return Fail(error, std::string("GIF: ") + (text ? text : "malformed file"));
}

// Reads the frame's rows (interlaced files store every 8th row first, then
// the rest in three more passes) into the canvas.
bool ReadFrame(GifFileType* gif, const ColorMapObject* map, int transparent, ImageData& out, std::string* error) {
    const GifImageDesc& desc = gif->Image;
    std::vector<GifPixelType> line(size_t(desc.Width));
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int start = desc.Interlace ? kStart[pass] : 0;
        int step = desc.Interlace ? kStep[pass] : 1;
        for (int y = start; y < desc.Height; y += step) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return GifFail(error, gif->Error);
            uint32_t* row = out.pixels.data() + size_t(desc.Top + y) * out.width + desc.Left;
            for (int x = 0; x < desc.Width; ++x) {
                int index = line[size_t(x)];
                if (index == transparent || index >= map->ColorCount) continue; // stays transparent
                const GifColorType& c = map->Colors[index];
                row[x] = Argb(255, c.Red, c.Green, c.Blue);
            }
        }
    }
    return true;
}

} // namespace

bool IsGif(const uint8_t* data, size_t size) { return size >= 6 && std::memcmp(data, "GIF8", 4) == 0; }

bool DecodeGif(const uint8_t* data, size_t size, ImageData& out, std::string* error) {
    Input input{data, size, 0};
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, OnRead, &code));
    if (!gif) return GifFail(error, code);
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return GifFail(error, gif->Error);
        if (type == TERMINATE_RECORD_TYPE) return Fail(error, "GIF: no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int extCode = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &extCode, &ext) == GIF_ERROR) return GifFail(error, gif->Error);
            // Graphic control: flags, delay (2 bytes), transparent index.
            if (extCode == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            while (ext)
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return GifFail(error, gif->Error);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return Fail(error, "GIF: malformed file");
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return GifFail(error, gif->Error);
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0)
            return Fail(error, "GIF: bad frame size");
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || !map->Colors) return Fail(error, "GIF: no colour table");
        // The canvas is the logical screen, grown to hold the frame if it lies outside.
        int64_t width = std::max<int64_t>(gif->SWidth, int64_t(desc.Left) + desc.Width);
        int64_t height = std::max<int64_t>(gif->SHeight, int64_t(desc.Top) + desc.Height);
        // An LZW code of 12 bits stands for at most 4096 pixels: a file too
        // short to fill the canvas its header claims is refused before the
        // canvas is allocated.
        if (!CheckImageSize(width, height, error)) return false;
        if (uint64_t(width) * uint64_t(height) > uint64_t(size) * 8 / 12 * 4096 + 4096)
            return Fail(error, "GIF: the file is too short for a " + std::to_string(width) + " x " +
                                   std::to_string(height) + " image");
        if (!AllocateImage(width, height, out, error)) return false;
        return ReadFrame(gif.get(), map, transparent, out, error);
    }
}

} // namespace plat::codec
