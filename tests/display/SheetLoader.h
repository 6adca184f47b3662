#pragma once
// An asset loader that reads real images (font glyph sheets) and loads
// nothing else; shared by the font tests and the text benchmark.
#include <string>

#include "data/AssetLoader.h"
#include "display/Image.h"
#include "platform/ImageFile.h"

// Loads real images for the font sheets; nothing else.
class SheetLoader : public AssetLoader {
public:
    int loads = 0;
    Image* LoadImage(const std::string& path, bool, bool premultiply) override {
        plat::ImageData data;
        if (!plat::ReadImage(path, data, true)) return nullptr;
        ++loads;
        auto* image = new Image();
        image->SetBits(data.pixels.data(), data.width, data.height, true, premultiply);
        return image;
    }
    void SetImageLayout(Image* image, int cols, int rows, int flags) override {
        image->mCelCols = cols;
        image->mCelRows = rows;
        image->mTextureFlags = uint32_t(flags);
    }
    void DeleteImage(Image* image) override { delete image; }
    int GetFreeSoundId() override { return -1; }
    bool LoadSoundAt(int, const std::string&) override { return false; }
    void ReleaseSound(int) override {}
    bool LoadMusic(int, const std::string&) override { return false; }
    void UnloadMusic(int) override {}
    bool IsMusicPlaying(int) override { return false; }
    Font* CreateImageFont(const std::string&) override { return nullptr; }
    Font* CreateSysFont(const std::string&, int, bool, bool, bool, bool) override { return nullptr; }
    void SetFontStyle(Font*, int, const Color&) override {}
    Font* DuplicateFont(Font*) override { return nullptr; }
    void DeleteFont(Font*) override {}
    void AdvanceLoadingProgress() override {}
    int RandomInt(int) override { return 0; }
};
