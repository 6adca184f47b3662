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

// Extensions tried, in this order, for an image name that has none.
inline constexpr const char* kImageExtensions[] = {".png", ".jpg", ".gif", ".tga", ".bmp"};

// Decodes a file held in memory; the format is taken from its first bytes
// (PNG, JPEG, GIF and BMP by signature; anything else is read as TGA when its
// header fits). Reads PNG of every kind, baseline and progressive JPEG, the
// first frame of a GIF with its transparent colour, TGA types 2 and 10 (24 or
// 32 bit) and 3 and 11 (8-bit grey), and BMP with 8-bit palettes, 24 or 32
// bits, bottom-up or top-down. False (and out left empty, error set) for a
// malformed or truncated file or one larger than kMaxImagePixels.
bool DecodeImage(const uint8_t* data, size_t size, ImageData& out, std::string* error = nullptr);
// Reads one game-relative file through the file layer and decodes it.
bool ReadImageFile(const std::string& gamePath, ImageData& out, std::string* error = nullptr);

// The game-relative file an image name stands for: the path itself when it
// names a file; otherwise, unless it already ends in one of kImageExtensions,
// the path with the first of kImageExtensions that names a file. Empty when
// there is none.
std::string FindImageFile(const std::string& gamePath);

// The name of the separate alpha image of an image: the file name with "_"
// in front and without its image extension, in the same folder
// ("images/tree" and "images/tree.jpg" both give "images/_tree").
std::string AlphaImageName(const std::string& gamePath);

// Reads an image by name (FindImageFile). With lookForAlpha, an alpha image
// (AlphaImageName, found the same way) of the same size replaces the alpha of
// every pixel with its grey level (its red channel); an alpha image that is
// missing, unreadable or of another size is left out.
bool ReadImage(const std::string& gamePath, ImageData& out, bool lookForAlpha, std::string* error = nullptr);

// Writers take an absolute path; each writes a temporary file beside it and
// renames it into place. False when the file could not be written or the
// image is empty or inconsistent. PNG keeps the alpha; JPEG drops it
// (quality 1 to 100); BMP is 32 bits per pixel, bottom-up, with a 54-byte
// header and the alpha copied.
bool WritePNG(const std::string& path, const ImageData& image);
bool WriteJPEG(const std::string& path, const ImageData& image, int quality);
bool WriteBMP(const std::string& path, const ImageData& image);

} // namespace plat
