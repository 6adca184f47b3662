#pragma once
// What the loading steps need of the application.
#include <string>

class AssetLoader;

class LoadingHost {
public:
    virtual ~LoadingHost() = default;
    // Loads images, sounds, music and fonts and counts loading steps.
    virtual AssetLoader* GetAssetLoader() = 0;
    // Applies the music and effects volumes again, so that what was just
    // loaded gets them.
    virtual void ReapplyVolumes() = 0;
    // The log file is named after the product.
    virtual std::string GetProductName() = 0;
};
