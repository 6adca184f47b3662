#pragma once
// The decoders and encoders behind ImageFile, one per format.
#include "platform/ImageFile.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::codec {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Sets the error text (when asked for) and gives false.
bool Fail(std::string* error, const std::string& text);
// Checks a size read from a file against kMaxImagePixels.
bool CheckImageSize(int64_t width, int64_t height, std::string* error);
// Checks a size read from a file and allocates out's pixels (zero-filled).
bool AllocateImage(int64_t width, int64_t height, ImageData& out, std::string* error);
// Little-endian fields of a file header.
inline uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
}
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

bool IsPng(const uint8_t* data, size_t size);
bool IsJpeg(const uint8_t* data, size_t size);
bool IsGif(const uint8_t* data, size_t size);
bool IsBmp(const uint8_t* data, size_t size);
bool IsTga(const uint8_t* data, size_t size);

// Each decoder leaves out filled on success; on failure the caller clears it.
bool DecodePng(const uint8_t* data, size_t size, ImageData& out, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, ImageData& out, std::string* error);
bool DecodeGif(const uint8_t* data, size_t size, ImageData& out, std::string* error);
bool DecodeTga(const uint8_t* data, size_t size, ImageData& out, std::string* error);
bool DecodeBmp(const uint8_t* data, size_t size, ImageData& out, std::string* error);

// The common PNG read without libpng (8-bit RGB or RGBA, not interlaced,
// only IHDR, IDAT and IEND, every checksum right); false, out untouched, for
// any other file. DecodePng tries it first.
bool DecodePlainPng(const uint8_t* data, size_t size, ImageData& out);

// Encoders take a consistent, non-empty image.
bool EncodePng(const ImageData& image, std::vector<uint8_t>& out);
bool EncodeJpeg(const ImageData& image, int quality, std::vector<uint8_t>& out);
void EncodeBmp(const ImageData& image, std::vector<uint8_t>& out);

} // namespace plat::codec
