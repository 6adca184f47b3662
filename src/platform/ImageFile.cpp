/*
 * Turns image names into pixels and pixels into files. A read finds the file a name stands for,
 * loads its bytes, picks a decoder from them and may then merge a second picture in as alpha. The
 * size check and allocation that decoders share are here too, with the limit tested before memory
 * is taken. Writers encode fully in memory before the file is written.
 */
#include "platform/ImageFile.h"

#include "platform/AtomicFile.h"

#include "platform/FileSystem.h"
#include "platform/ImageCodecs.h"

#include <strings.h>

namespace plat {
namespace codec {

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool CheckImageSize(int64_t width, int64_t height, std::string* error) {
    if (width <= 0 || height <= 0)
        return Fail(error, "bad image size " + std::to_string(width) + " x " + std::to_string(height));
    // Testing each side alone first keeps the product in range: both are then at most 2^26, so
    // width * height is at most 2^52 and fits in int64_t.
    if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels)
        return Fail(error, "image too large: " + std::to_string(width) + " x " + std::to_string(height));
    return true;
}

bool AllocateImage(int64_t width, int64_t height, ImageData& out, std::string* error) {
    if (!CheckImageSize(width, height, error)) return false;
    out.width = int(width);
    out.height = int(height);
    // Room for the guard word an image adds when it takes the pixels over.
    out.pixels.reserve(size_t(width * height) + 1);
    // The capacity is already reserved, so this fills without allocating again. The zeros matter:
    // the GIF decoder skips transparent pixels and leaves them as they are here.
    out.pixels.assign(size_t(width * height), 0);
    return true;
}

} // namespace codec

namespace {

// The JPEG encoder finds its rows from width and height alone, so the pixel count has to match
// them before it runs.
bool Consistent(const ImageData& image) {
    return image.width > 0 && image.height > 0 && int64_t(image.width) * image.height <= kMaxImagePixels &&
           image.pixels.size() == size_t(image.width) * size_t(image.height);
}

// The offset of the file name within a game path.
size_t NameStart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// The length of a known image extension ending the path, or 0.
size_t ImageExtensionLength(const std::string& path) {
    size_t dot = path.rfind('.');
    // A dot ahead of the file name belongs to a folder: "maps.png/tree" has no extension.
    if (dot == std::string::npos || dot < NameStart(path)) return 0;
    // The whole tail from the last dot is compared, ignoring case: "a.PNG" gives 4, "a.png.bak"
    // gives 0.
    for (const char* ext : kImageExtensions)
        if (strcasecmp(path.c_str() + dot, ext) == 0) return path.size() - dot;
    return 0;
}

} // namespace

bool DecodeImage(const uint8_t* data, size_t size, ImageData& out, std::string* error) {
    using namespace codec;
    out = ImageData();
    bool ok;
    // TGA comes last because it has no signature at its start; tested earlier, it could claim a
    // file of another format.
    if (IsPng(data, size)) ok = DecodePng(data, size, out, error);
    else if (IsJpeg(data, size)) ok = DecodeJpeg(data, size, out, error);
    else if (IsGif(data, size)) ok = DecodeGif(data, size, out, error);
    else if (IsBmp(data, size)) ok = DecodeBmp(data, size, out, error);
    else if (IsTga(data, size)) ok = DecodeTga(data, size, out, error);
    else ok = Fail(error, "unknown image format");
    // A decoder can fail after filling some rows, so the partial picture is dropped here.
    if (!ok) out = ImageData();
    return ok;
}

bool ReadImageFile(const std::string& gamePath, ImageData& out, std::string* error) {
    out = ImageData();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(gamePath, bytes)) return codec::Fail(error, "cannot read " + gamePath);
    if (!DecodeImage(bytes.data(), bytes.size(), out, error)) {
        if (error) *error = gamePath + ": " + *error;
        return false;
    }
    return true;
}

std::string FindImageFile(const std::string& gamePath) {
    if (FileExists(gamePath)) return gamePath;
    // A known extension is taken as final: a missing "tree.png" does not fall back to "tree.jpg".
    if (ImageExtensionLength(gamePath) > 0) return {};
    for (const char* ext : kImageExtensions) {
        std::string candidate = gamePath + ext;
        if (FileExists(candidate)) return candidate;
    }
    return {};
}

std::string AlphaImageName(const std::string& gamePath) {
    size_t start = NameStart(gamePath);
    // For "images/tree.jpg" the name starts at 7 and the extension is 4 long, so 15 - 7 - 4 = 4
    // characters remain: "tree".
    std::string stem = gamePath.substr(start, gamePath.size() - start - ImageExtensionLength(gamePath));
    return gamePath.substr(0, start) + "_" + stem;
}

bool ReadImage(const std::string& gamePath, ImageData& out, bool lookForAlpha, std::string* error) {
    out = ImageData();
    std::string file = FindImageFile(gamePath);
    if (file.empty()) return codec::Fail(error, "no image file for " + gamePath);
    if (!ReadImageFile(file, out, error)) return false;
    if (!lookForAlpha) return true;
    // The alpha name is built from the file found but loses its extension, so "tree.jpg" can pair
    // with "_tree.gif".
    std::string alphaFile = FindImageFile(AlphaImageName(file));
    ImageData alpha;
    if (alphaFile.empty() || !ReadImageFile(alphaFile, alpha) || alpha.width != out.width ||
        alpha.height != out.height)
        return true;
    // Red sits in bits 16 to 23, and a shift by 8 moves it into the alpha byte: 0xFF123456 with
    // alpha pixel 0xFF808080 becomes 0x80123456.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = (out.pixels[i] & 0x00ffffff) | (alpha.pixels[i] & 0x00ff0000) << 8;
    return true;
}

bool WritePNG(const std::string& path, const ImageData& image) {
    std::vector<uint8_t> bytes;
    // The order of the tests matters: an inconsistent image does not reach the encoder, and a
    // failed encoding writes no file.
    return Consistent(image) && codec::EncodePng(image, bytes) &&
           WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool WriteJPEG(const std::string& path, const ImageData& image, int quality) {
    std::vector<uint8_t> bytes;
    return Consistent(image) && codec::EncodeJpeg(image, quality, bytes) &&
           WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool WriteBMP(const std::string& path, const ImageData& image) {
    if (!Consistent(image)) return false;
    std::vector<uint8_t> bytes;
    codec::EncodeBmp(image, bytes);
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace plat
