#pragma once
// What the asset, constant and font readers need of the application: image,
// sound, music and font loading, the loading bar and the shared random
// generator. The application object implements it; tests use a fake.
#include <string>
#include <vector>

class Image;
class Font;
class Color;

class AssetLoader {
public:
    virtual ~AssetLoader() = default;

    // Reads an image file (the loader tries its extensions) into a new image;
    // null when it cannot be read.
    virtual Image* LoadImage(const std::string& path, bool commitBits, bool premultiply) = 0;
    // Cel columns and rows (both at least 1) and texture flags of a loaded image.
    virtual void SetImageLayout(Image* image, int celColumns, int celRows, int textureFlags) = 0;
    virtual void DeleteImage(Image* image) = 0;
    // The image paths LoadImage is about to be asked for, in that order: a
    // loader may start reading them on other threads. EndReadAhead drops
    // whatever of them was not asked for.
    virtual void ReadImagesAhead(const std::vector<std::string>& paths) { (void)paths; }
    // The same for the sound paths LoadSoundAt is about to be given.
    virtual void ReadSoundsAhead(const std::vector<std::string>& paths) { (void)paths; }
    virtual void EndReadAhead() {}

    // The lowest free sound id, never 0; -1 when none is free.
    virtual int GetFreeSoundId() = 0;
    // Loads a sound file (path without extension) at the id.
    virtual bool LoadSoundAt(int id, const std::string& path) = 0;
    virtual void ReleaseSound(int id) = 0;

    // Loads music (path ending in ".ogg") under the id.
    virtual bool LoadMusic(int id, const std::string& path) = 0;
    virtual void UnloadMusic(int id) = 0;
    virtual bool IsMusicPlaying(int id) = 0;

    // A bitmap font from a descriptor file.
    virtual Font* CreateImageFont(const std::string& descriptorPath) = 0;
    // A system font; shadow draws a black copy one pixel down and right.
    virtual Font* CreateSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                                bool shadow) = 0;
    virtual void SetFontStyle(Font* font, int lineSpacingOffset, const Color& color) = 0;
    // An independent copy of the font.
    virtual Font* DuplicateFont(Font* font) = 0;
    virtual void DeleteFont(Font* font) = 0;

    // One step of the loading bar.
    virtual void AdvanceLoadingProgress() = 0;
    // A uniform int in [0, n) from the shared generator; 0 when n <= 0.
    virtual int RandomInt(int n) = 0;
};

// The loader the readers use when none is passed to them (may be null:
// then nothing loads and every load counts as failed).
void SetAssetLoader(AssetLoader* loader);
AssetLoader* GetAssetLoader();
