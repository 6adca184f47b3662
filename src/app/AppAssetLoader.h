#pragma once
// The application's side of the data readers: images through the
// application's image loading, sounds through its sound manager, music
// through its music interface, fonts for its display, and its loading bar.
#include "data/AssetLoader.h"

class GameApp;

class AppAssetLoader : public AssetLoader {
public:
    explicit AppAssetLoader(GameApp* app) : mApp(app) {}

    Image* LoadImage(const std::string& path, bool commitBits, bool premultiply) override;
    void SetImageLayout(Image* image, int celColumns, int celRows, int textureFlags) override;
    void DeleteImage(Image* image) override;
    void ReadImagesAhead(const std::vector<std::string>& paths) override;
    void ReadSoundsAhead(const std::vector<std::string>& paths) override;
    void EndReadAhead() override;
    int GetFreeSoundId() override;
    bool LoadSoundAt(int id, const std::string& path) override;
    void ReleaseSound(int id) override;
    bool LoadMusic(int id, const std::string& path) override;
    void UnloadMusic(int id) override;
    bool IsMusicPlaying(int id) override;
    Font* CreateImageFont(const std::string& descriptorPath) override;
    Font* CreateSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                        bool shadow) override;
    void SetFontStyle(Font* font, int lineSpacingOffset, const Color& color) override;
    Font* DuplicateFont(Font* font) override;
    void DeleteFont(Font* font) override;
    void AdvanceLoadingProgress() override;
    int RandomInt(int n) override;

private:
    GameApp* mApp;
};
