#pragma once
#include "display/TextureFlags.h"

#include <cstdint>
#include <string>

// What an image element of assets.xml asks for.
struct ImageRequest {
    std::string mPath; // folder + "/" + name, without extension
    int mCelColumns = 1;
    int mCelRows = 1;
    uint32_t mTextureFlags = 0;
    bool mPremultiply = true;
};
