#pragma once
// Image files: PNG, JPEG, GIF, TGA and BMP read into 32-bit ARGB;
// PNG, JPEG and BMP written.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Pixels row by row from the top, each 0xAARRGGBB with straight (not
// premultiplied) alpha.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Largest width x height accepted from a file; checked before allocating.
constexpr int64_t kMaxImagePixels = 8192LL * 8192LL;

// Decodes a file held in memory; the format is taken from its first bytes.
// False (and out left empty, error set) for a malformed or truncated file.
bool DecodeImage(const uint8_t* data, size_t size, ImageData& out, std::string* error = nullptr);
// Reads a game-relative file through the file layer and decodes it.
bool ReadImageFile(const std::string& gamePath, ImageData& out, std::string* error = nullptr);

// Writers take an absolute path; each writes a temporary file beside it and
// renames it into place. False when the file could not be written.
bool WritePNG(const std::string& path, const ImageData& image);
bool WriteJPEG(const std::string& path, const ImageData& image, int quality);
bool WriteBMP(const std::string& path, const ImageData& image);

} // namespace plat
