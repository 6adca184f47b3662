#pragma once
// The reader of assets.xml and the release of what it loaded.
#include "data/ImageRequest.h"
#include "data/Parser.h"

#include <string>
#include <vector>

class AssetLoader;
class Image;

class Assets : public Parser {
public:
    // countOnly: the first pass (loads the intro and persistent groups and
    // counts the game group); otherwise the loading pass of the game group.
    explicit Assets(bool countOnly, AssetLoader* loader = nullptr);

    void StartElement(const std::string& name) override;

    bool mCountOnly;
    int mCount = 0;
    int mGroup = 0; // 0 intro, 1 persistent, 2 game

private:
    struct ListedItem {
        std::string mKind, mName, mPath;
        ImageRequest mRequest;
        int mGroup = 0;
    };
    // Loads what the reading listed for this pass.
    void LoadListed();
    void LoadItem(const std::string& kind, const std::string& name, const std::string& path,
                  const ImageRequest& request);

    AssetLoader* mLoader;
    std::vector<ListedItem> mListed;
};

// Loads the file of an image request with its cels and texture flags; null
// when the file cannot be read.
Image* LoadRequestedImage(const ImageRequest& request, AssetLoader* loader = nullptr);
// gImages[name], loading path (one cel, premultiplied) into it first when it
// holds no image; a failed load stores none.
Image* GetOrLoadImage(const std::string& name, const std::string& path, AssetLoader* loader = nullptr);
// Deletes the intro group's images and sounds and their names.
void FreeIntroAssets(AssetLoader* loader = nullptr);
// Deletes every image, releases every sound and unloads every music track.
void FreeAllAssets(AssetLoader* loader = nullptr);
// A music track whose name contains text and which is not playing, chosen
// at random; -1 when there is none.
int PickRandomMusic(const std::string& text, AssetLoader* loader = nullptr);
