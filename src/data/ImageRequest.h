#pragma once
#include <string>

// Texture flags an image element of assets.xml can ask for.
constexpr int TextureFlagMinSubdivide = 0x01;
constexpr int TextureFlagUse64x64 = 0x02;
constexpr int TextureFlagUse128x128 = 0x04;
constexpr int TextureFlagAllow4444 = 0x08;
constexpr int TextureFlagKeep8888 = 0x10;

// What an image element of assets.xml asks for.
struct ImageRequest {
    std::string mPath; // folder + "/" + name, without extension
    int mCelColumns = 1;
    int mCelRows = 1;
    int mTextureFlags = 0;
    bool mPremultiply = true;
};
