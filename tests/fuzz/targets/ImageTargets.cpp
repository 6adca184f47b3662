// Every image decoder on its own, and the dispatcher by signature. A
// decoded image is always consistent: its pixels match its size.
#include "fuzz/FuzzTarget.h"

#include "platform/ImageCodecs.h"

namespace {

using Decoder = bool (*)(const uint8_t*, size_t, plat::ImageData&, std::string*);

void Decode(Decoder decode, const uint8_t* data, size_t size) {
    plat::ImageData image;
    std::string error;
    if (decode(data, size, image, &error)) {
        FuzzCheck(image.width > 0 && image.height > 0, "a decoded image has a size");
        FuzzCheck(int64_t(image.width) * image.height <= plat::kMaxImagePixels, "a decoded image is within bounds");
        FuzzCheck(image.pixels.size() == size_t(image.width) * size_t(image.height), "pixels match the size");
    }
}

} // namespace

TESS_FUZZ_TARGET(image_png) { Decode(plat::codec::DecodePng, data, size); }
TESS_FUZZ_TARGET(image_jpeg) { Decode(plat::codec::DecodeJpeg, data, size); }
TESS_FUZZ_TARGET(image_gif) { Decode(plat::codec::DecodeGif, data, size); }
TESS_FUZZ_TARGET(image_tga) { Decode(plat::codec::DecodeTga, data, size); }
TESS_FUZZ_TARGET(image_bmp) { Decode(plat::codec::DecodeBmp, data, size); }
TESS_FUZZ_TARGET(image_any) { Decode(plat::DecodeImage, data, size); }
