#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/FontLayer.h"
#include "platform/DescParser.h"

class AppBase;

// A parsed bitmap-font descriptor: its layers, character map and default
// point size. Shared, counted, by a bitmap font and its copies.
class FontData : public plat::DescParser {
public:
    // Shows a descriptor error to the player; the application sets it to
    // its error box. Errors are shown only while the data has an app.
    using ErrorBoxFn = void (*)(AppBase* app, const std::string& text);
    static ErrorBoxFn sErrorBox;

    FontData();
    ~FontData() override;

    void AddRef() { ++mRefCount; }
    // Deletes the data when the last user lets go.
    void Release();

    // Reads the descriptor at a game path; a second call does nothing once
    // the data has loaded.
    void Load(AppBase* app, const std::string& path);

    bool HandleCommand(const plat::ListDataElement& params) override;
    // Reports a descriptor error; always false.
    virtual bool Error(const std::string& message);
    bool LookupLayer(const plat::DataElement* param, FontLayer** out);
    // Gives the layer the image at a game path (fileText is the name the
    // descriptor wrote); false leaves the layer without an image. The image
    // is shared through gImages under its resolved path, so sheets of the
    // same name in different folders stay apart. Without an asset loader
    // (descriptor checks with no display) the image is read for its size only.
    virtual bool LoadLayerImage(FontLayer* layer, const std::string& fileText, const std::string& path);

    // The glyph code of a text byte: the byte below 0x80, 0xFF00 + the byte
    // from 0x80 on.
    static int GlyphCode(char c) { return uint16_t(int16_t(static_cast<signed char>(c))); }

    bool mLoaded = false;
    std::atomic<int> mRefCount{0};
    AppBase* mApp = nullptr;
    int mDefaultPointSize = 0;
    std::array<uint8_t, 256> mCharMap;
    std::list<std::unique_ptr<FontLayer>> mLayerList;
    std::map<std::string, FontLayer*> mLayerMap;
    std::string mSourceFile;
    std::string mErrorHeader;
    // Every error text reported, in order, whether or not it was shown.
    std::vector<std::string> mErrors;

private:
    FontLayer* AddLayer(const std::string& name, std::unique_ptr<FontLayer> layer);
};
