#pragma once
#include <cstdint>

// How an image is cut into textures and which formats it may use.
constexpr uint32_t TextureFlagMinSubdivide = 0x01;
constexpr uint32_t TextureFlagUse64x64 = 0x02;
constexpr uint32_t TextureFlagUse128x128 = 0x04;
constexpr uint32_t TextureFlagAllow4444 = 0x08;
constexpr uint32_t TextureFlagKeep8888 = 0x10;
constexpr uint32_t TextureFlagRenderTarget = 0x20;
constexpr uint32_t TextureFlagSurfaceIsTexture = 0x40;
